#!/usr/bin/env bash
# Requests per second of the HTTP side, and the server's CPU time per request, measured with wrk
# on loopback: the floor (a request without the account, answered 401 before anything else) and
# code 5 (one material by its number, the call the material strip makes) at 1, 8, 32 and 128
# connections kept open ("keep"), and at 8, 32 and 128 clients that open a new connection for
# every call ("close": each request says Connection: close). Several server programs (e.g. the
# first build's and this one) run in alternating rounds on copies of the same database, so that
# a busy machine weighs on all alike; the summary gives each figure's median over the rounds and
# its ratio to the first program's figure of the same run.
# With one connection the figure depends mostly on where the kernel runs the client and the
# server's thread: on one CPU a request costs no wake-up of an idle CPU. So one connection is
# also measured with the server and wrk held on one CPU ("1 same") and on two ("1 apart"),
# which compares the programs at equal placement.
# Needs wrk (scripts/install-deps.sh --bench) and a database with materials
# (bench_seed_dataset <file>).
# Usage: bench/http_throughput.sh [-s seconds per figure, 5] [-r rounds, 3] <database>
#        <server program> [other server programs...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=5
rounds=3
while getopts "s:r:" opt; do
  case $opt in
    s) seconds=$OPTARG ;;
    r) rounds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
db=$1
shift
programs=("$@")

# The account, read from its one definition.
account=$(sed -n 's/.*ServerUser = "\(.*\)";/\1/p; s/.*ServerPassword = "\(.*\)";/\1/p' \
  "$here/../protocol/account.h" | paste -sd:)
authorization="Basic $(printf '%s' "$account" | base64 -w0)"

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cat >"$work/code5.lua" <<EOF
wrk.method = "POST"
wrk.path = "/TDM.DWServerEventsTAB_GERAL/Consulta"
wrk.headers["Authorization"] = "$authorization"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"Flag":5,"Filtro":"50000","Desativados":false,"Rotina":"bench","Usuario":"ADMIN"}'
EOF
# The same request without the account; both again on a new connection per call.
grep -v Authorization "$work/code5.lua" >"$work/floor.lua"
for script in code5 floor; do
  { cat "$work/$script.lua"; echo 'wrk.headers["Connection"] = "close"'; } >"$work/$script-close.lua"
done

# The placements measured: connections, keep or close, then the CPUs of the server and of wrk
# (none: free).
cpus=$(nproc)
configs=("1 keep" "8 keep" "32 keep" "128 keep" "8 close" "32 close" "128 close")
if [ "$cpus" -ge 2 ]; then
  configs+=("1 keep same $((cpus - 1)) $((cpus - 1))" "1 keep apart $((cpus - 1)) $((cpus - 2))")
fi

# The CPU time the server's process has used so far, in clock ticks.
cpuTicks() {
  awk '{print $14 + $15}' "/proc/$1/stat"
}

# One wrk run: port, script, connections[, wrk's CPU]; prints the requests per second and the
# server's CPU time per request in microseconds.
measure() {
  local port=$1 script=$2 connections=$3 cpu=${4:-}
  local threads=$((connections < 4 ? connections : 4))
  local pin=() before after
  [ -n "$cpu" ] && pin=(taskset -c "$cpu")
  before=$(cpuTicks "$pid")
  "${pin[@]}" wrk -t"$threads" -c"$connections" -d"${seconds}s" -s "$script" \
    "http://127.0.0.1:$port" >"$work/out" 2>&1 || true
  after=$(cpuTicks "$pid")
  awk -v ticks=$((after - before)) -v hz="$(getconf CLK_TCK)" '
    / requests in / {requests = $1}
    /^Requests\/sec/ {rate = $2}
    END {printf "%.0f %.1f\n", rate, requests ? ticks * 1e6 / hz / requests : 0}' "$work/out"
}

# A program's name: the folder above its build folder (the worktree), else its file name.
label() {
  local dir
  dir=$(dirname "$(realpath "$1")")
  if [ "$(basename "$dir")" = bin ] && [ "$(basename "$(dirname "$dir")")" != / ]; then
    basename "$(dirname "$(dirname "$dir")")"
  else
    basename "$1"
  fi
}

: >"$work/figures"
for round in $(seq "$rounds"); do
  for i in "${!programs[@]}"; do
    program=${programs[$i]}
    cp "$db" "$work/db.fdb"
    # Made before the server starts, so that looking for its port never finds no file.
    : >"$work/server.out"
    "$program" --port 0 --bind 127.0.0.1 --db "$work/db.fdb" >"$work/server.out" 2>&1 &
    pid=$!
    port=""
    for _ in $(seq 300); do
      port=$(sed -n 's/.*ouvindo na porta \([0-9]*\).*/\1/p' "$work/server.out")
      [ -n "$port" ] && break
      sleep 0.1
    done
    if [ -z "$port" ]; then
      echo "$program did not start:" >&2
      cat "$work/server.out" >&2
      exit 1
    fi
    for config in "${configs[@]}"; do
      read -r c mode place serverCpu wrkCpu <<<"$config"
      name="$c $mode${place:+ $place}"
      suffix=""
      [ "$mode" = close ] && suffix=-close
      # Every thread of the server, and those it starts later, on the one CPU.
      [ -n "${serverCpu:-}" ] && taskset -a -p -c "$serverCpu" "$pid" >/dev/null
      read -r floor floorCpu < <(measure "$port" "$work/floor$suffix.lua" "$c" "${wrkCpu:-}")
      read -r code5 code5Cpu < <(measure "$port" "$work/code5$suffix.lua" "$c" "${wrkCpu:-}")
      [ -n "${serverCpu:-}" ] && taskset -a -p -c "0-$((cpus - 1))" "$pid" >/dev/null
      printf 'round %d  %-14s %-14s floor %7d/s %7.1f us CPU  code 5 %7d/s %7.1f us CPU\n' \
        "$round" "$(label "$program")" "$name" "$floor" "$floorCpu" "$code5" "$code5Cpu"
      echo "$i ${name// /_} $floor $code5 $floorCpu $code5Cpu" >>"$work/figures"
    done
    kill -TERM "$pid"
    wait "$pid" || true
    pid=""
  done
done

echo
echo "Requests per second (req/s) and the server's CPU time per request (us CPU), medians over the"
echo "rounds, and their ratios to the first program's (x1st)."
printf '%-14s %-14s %9s %9s %9s %9s | %6s %6s %6s %6s\n' server conns "floor/s" "code5/s" \
  "floor us" "code5 us" "req/s" "" "CPU" ""
printf '%-14s %-14s %9s %9s %9s %9s | %6s %6s %6s %6s\n' "" "" "" "" "CPU" "CPU" floor code5 \
  floor code5
for i in "${!programs[@]}"; do
  for config in "${configs[@]}"; do
    read -r c mode place _ <<<"$config"
    name="$c $mode${place:+ $place}"
    # Medians over the rounds of this program's four figures, then of the first program's.
    read -r -a m < <(awk -v i="$i" -v c="${name// /_}" '
      function median(a, n,   k, j, t) {
        for (k = 2; k <= n; k++)
          for (j = k; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
      }
      function column(p, k,   n, a, line, f) {
        n = 0
        for (line = 1; line <= lines; line++) {
          split(all[line], f, " ")
          if (f[1] == p && f[2] == c) a[++n] = f[k]
        }
        return median(a, n)
      }
      { all[++lines] = $0 }
      END {
        for (k = 3; k <= 6; k++) printf "%s ", column(i, k)
        for (k = 3; k <= 6; k++) printf "%s ", column(0, k)
        print ""
      }
    ' "$work/figures")
    ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", b ? a / b : 0}'; }
    printf '%-14s %-14s %9.0f %9.0f %9.1f %9.1f | %6s %6s %6s %6s\n' \
      "$(label "${programs[$i]}")" "$name" "${m[0]}" "${m[1]}" "${m[2]}" "${m[3]}" \
      "$(ratio "${m[0]}" "${m[4]}")" "$(ratio "${m[1]}" "${m[5]}")" \
      "$(ratio "${m[2]}" "${m[6]}")" "$(ratio "${m[3]}" "${m[7]}")"
  done
done
