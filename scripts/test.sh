#!/usr/bin/env bash
# Builds everything once and runs every test in parallel; then every test again under the
# address and undefined-behaviour sanitizers, the concurrency tests under the thread
# sanitizer, and the request fuzzer for a minute. Two lanes run side by side: plain then
# address sanitizer here, fuzzer then thread sanitizer beside them (their output follows
# when they end), so one lane's tests and single-threaded fuzzing leave no core idle. Fails
# when any stage fails; prints the time each stage took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

deps() {
  scripts/install-deps.sh --fuzz
}

plain() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVADRO_WERROR=ON
  cmake --build build -j"$jobs"
  ctest --test-dir build -j"$jobs" --output-on-failure --timeout 900
}

asan() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVADRO_SANITIZE=ON \
        -DKELVADRO_BENCH=OFF -DKELVADRO_WERROR=ON
  cmake --build build-asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan -j"$jobs" --output-on-failure --timeout 900
}

# Only what the tests with threads need: the server under many clients, the client's
# background look-up loads. Built alone, they compile only the layers they link.
tsan_tests=(server_tst_reliability client_tst_lookups client_tst_lookups_material)
tsan() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVADRO_TSAN=ON \
        -DKELVADRO_BENCH=OFF -DKELVADRO_WERROR=ON
  cmake --build build-tsan -j"$jobs" --target ServerKelvadro1 "${tsan_tests[@]}"
  local re
  re="^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
  # The tests start server processes from threaded programs; the child only execs.
  TSAN_OPTIONS=halt_on_error=1:die_after_fork=0:second_deadlock_stack=1 \
    ctest --test-dir build-tsan -j"$jobs" --output-on-failure --timeout 900 -R "$re"
}

fuzz() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKELVADRO_FUZZ=ON -DKELVADRO_CLIENT=OFF -DKELVADRO_TESTS=OFF -DKELVADRO_BENCH=OFF \
        -DKELVADRO_WERROR=ON
  cmake --build build-fuzz -j"$jobs" --target fuzz_request
  local corpus
  corpus=$(mktemp -d)
  # A finding leaves its crash-* file in the build folder to replay.
  (cd build-fuzz && bin/fuzz_request -max_total_time=60 -max_len=8192 "$corpus" "$root/fuzz/seeds")
  rm -rf "$corpus"
}

# A stage runs in a shell of its own, where any failing step stops it (a function called
# from a condition would carry on past one).
if [ "${1:-}" = --stage ]; then
  "$2"
  exit
fi

timings=$(mktemp)
lane_log=$(mktemp)
trap 'rm -f "$timings" "$lane_log"' EXIT

stage() {
  local name=$1 start=$SECONDS rc=0
  echo "=== stage: $name"
  bash "$root/scripts/test.sh" --stage "$name" || rc=$?
  local took=$((SECONDS - start)) result=""
  [ "$rc" -eq 0 ] || result="  FAILED (exit $rc)"
  printf '%-10s %4d s%s\n' "$name" "$took" "$result" >>"$timings"
  echo "=== stage: $name took $took s$result"
  return "$rc"
}

main_lane() {
  stage plain || return
  stage asan
}
side_lane() {
  stage fuzz || return
  stage tsan
}

start=$SECONDS
stage deps
side_lane >"$lane_log" 2>&1 &
side=$!
failed=0
main_lane || failed=1
wait "$side" || failed=1
echo "=== output of the fuzz and thread-sanitizer lane"
cat "$lane_log"
printf '%s\n' "=== stage times" "$(cat "$timings")" "$(printf '%-10s %4d s' total $((SECONDS - start)))"
exit "$failed"
