#!/usr/bin/env bash
# Checks the formatting, builds everything once and runs every test in parallel; then every
# test again under the address and undefined-behaviour sanitizers, the concurrency tests
# under the thread sanitizer, the request fuzzer for a minute and clang-tidy on the server
# and protocol. Two lanes run side by side: plain then address sanitizer here, fuzzer,
# clang-tidy and thread sanitizer beside them (their output follows when they end), so one
# lane's tests and single-threaded fuzzing leave no core idle. Fails when any stage fails;
# prints the time each stage took, then the end of each failed stage's log, so a record that
# keeps only the end of the output still shows the error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
# Each stage's whole output, also after the run (ignored by git as build*).
logs=$root/build-logs

# Line tables only (-g1): stack traces keep file and line, while compiling, linking and the
# build folders shrink. CI builds are for running tests, not for a debugger.
debug_info() {
  case $1 in
    Debug) echo "-DCMAKE_CXX_FLAGS_DEBUG=-g1" ;;
    RelWithDebInfo) echo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" ;;
  esac
}

# ctest in a build folder. When tests fail, why they failed (scripts/ctest-failures.awk)
# ends the stage's log: with parallel tests, a failure's output is far from the end.
run_tests() {
  local dir=$1
  shift
  ctest --test-dir "$dir" -j"$jobs" --output-on-failure --timeout 900 "$@" || {
    echo "=== failed tests of $dir"
    awk -f "$root/scripts/ctest-failures.awk" "$dir/Testing/Temporary/LastTest.log"
    return 1
  }
}

deps() {
  scripts/install-deps.sh --fuzz
}

# Every tracked C++ file as the repository's .clang-format writes it, and including from its
# include roots only: an include that climbs with "../" reaches a layer around the ones a
# library links.
format() {
  local rc=0 climbing
  climbing=$(git grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?\.\./' \
               -- '*.cpp' '*.h' '*.c' '*.cc' '*.hpp' || true)
  if [ -n "$climbing" ]; then
    echo "Includes that climb with \"../\" (name the file from its include root instead):"
    echo "$climbing"
    rc=1
  fi
  git ls-files -z -- '*.cpp' '*.h' '*.c' '*.cc' '*.hpp' |
    xargs -0 -n 50 -P "$jobs" clang-format --dry-run --Werror || rc=1
  return "$rc"
}

# The benchmarks print figures and are no tests: they are built here, so that they keep
# compiling, but not run. A Release build, as a packager makes it: the suite must hold for the
# program users run (the sanitizer stage below keeps the line tables).
plain() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DKELVADRO_TESTS=ON -DKELVADRO_BENCH=ON -DKELVADRO_WERROR=ON
  cmake --build build -j"$jobs"
  run_tests build
}

asan() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug "$(debug_info Debug)" \
        -DKELVADRO_SANITIZE=ON -DKELVADRO_TESTS=ON -DKELVADRO_BENCH=OFF -DKELVADRO_WERROR=ON
  cmake --build build-asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    run_tests build-asan
}

# Only what the tests with threads need: the server under many clients, the client's
# background look-up loads. Built alone, they compile only the layers they link (data and
# templates).
tsan_tests=(server_tst_reliability client_tst_lookups client_tst_lookups_material)
tsan() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "$(debug_info RelWithDebInfo)" -DKELVADRO_TSAN=ON -DKELVADRO_TESTS=ON -DKELVADRO_BENCH=OFF \
        -DKELVADRO_WERROR=ON
  cmake --build build-tsan -j"$jobs" --target ServerKelvadro1 "${tsan_tests[@]}"
  local re
  re="^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
  # The tests start server processes from threaded programs; the child only execs.
  TSAN_OPTIONS=halt_on_error=1:die_after_fork=0:second_deadlock_stack=1 \
    run_tests build-tsan -R "$re"
}

# The fuzz folder is clang and holds the server and protocol: its compilation database
# serves clang-tidy too, so it compiles file by file (no unity batches), which also keeps
# the server and protocol compiling without the includes a batch shares.
fuzz() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "$(debug_info RelWithDebInfo)" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_UNITY_BUILD=OFF \
        -DKELVADRO_FUZZ=ON -DKELVADRO_CLIENT=OFF -DKELVADRO_TESTS=OFF -DKELVADRO_BENCH=OFF \
        -DKELVADRO_WERROR=ON
  cmake --build build-fuzz -j"$jobs" --target fuzz_request
  local corpus
  corpus=$(mktemp -d)
  # A finding leaves its crash-* file in the build folder to replay.
  (cd build-fuzz && bin/fuzz_request -max_total_time=60 -max_len=8192 "$corpus" "$root/fuzz/seeds")
  rm -rf "$corpus"
}

# The checks of .clang-tidy (findings are errors) on every server and protocol source. The
# fuzz target compiles some of them a second time: each file is checked once, through a
# database holding only their first command.
tidy() {
  local db=build-fuzz/tidy
  mkdir -p "$db"
  python3 - "$root" build-fuzz/compile_commands.json "$db" <<'PY'
import json, os, sys
root, src, dst = sys.argv[1:]
seen, keep = set(), []
for e in json.load(open(src)):
    top = os.path.relpath(e["file"], root).split(os.sep)[0]
    if top in ("server", "protocol") and e["file"] not in seen:
        seen.add(e["file"])
        keep.append(e)
with open(os.path.join(dst, "compile_commands.json"), "w") as f:
    json.dump(keep, f, indent=1)
with open(os.path.join(dst, "files"), "w") as f:
    f.writelines(e["file"] + "\n" for e in keep)
PY
  xargs -n 1 -P "$jobs" clang-tidy -p "$db" --quiet <"$db/files" 2>&1 |
    sed -E '/^[0-9]+ warnings? generated\.$/d'
  echo "clang-tidy: $(wc -l <"$db/files") files without findings"
}

# A stage runs in a shell of its own, where any failing step stops it (a function called
# from a condition would carry on past one).
if [ "${1:-}" = --stage ]; then
  "$2"
  exit
fi

mkdir -p "$logs"
timings=$logs/times
failed_stages=$logs/failed
: >"$timings"
: >"$failed_stages"

# Runs a stage, its output to the terminal (or the lane's) and to build-logs/<stage>.log.
stage() {
  local name=$1 start=$SECONDS rc=0
  echo "=== stage: $name"
  bash "$root/scripts/test.sh" --stage "$name" 2>&1 | tee "$logs/$name.log" || rc=$?
  local took=$((SECONDS - start)) result=""
  if [ "$rc" -ne 0 ]; then
    result="  FAILED (exit $rc)"
    echo "$name" >>"$failed_stages"
  fi
  printf '%-10s %4d s%s\n' "$name" "$took" "$result" >>"$timings"
  echo "=== stage: $name took $took s$result"
  return "$rc"
}
# A stage not run because an earlier one of its lane failed.
skipped() {
  printf '%-10s        skipped\n' "$@" >>"$timings"
}

main_lane() {
  stage plain || { skipped asan; return 1; }
  stage asan
}
side_lane() {
  stage fuzz || { skipped tidy tsan; return 1; }
  stage tidy || { skipped tsan; return 1; }
  stage tsan
}

start=$SECONDS
failed=0
# Formatting first: seconds, and a red run before any build.
if stage deps && stage format; then
  side_lane >"$logs/side-lane.log" 2>&1 &
  side=$!
  main_lane || failed=1
  wait "$side" || failed=1
  echo "=== output of the fuzz, clang-tidy and thread-sanitizer lane"
  cat "$logs/side-lane.log"
else
  failed=1
  skipped plain asan fuzz tidy tsan
fi
echo "=== stage times"
cat "$timings"
printf '%-10s %4d s\n' total $((SECONDS - start))
if [ "$failed" -ne 0 ]; then
  while read -r name; do
    echo "=== last 80 lines of stage $name (whole log: build-logs/$name.log)"
    tail -n 80 "$logs/$name.log"
  done <"$failed_stages"
  echo "=== disk and memory"
  df -h .
  free -m
fi
exit "$failed"
