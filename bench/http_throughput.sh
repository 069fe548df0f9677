#!/usr/bin/env bash
# Requests per second of the HTTP side, measured with wrk on loopback: the floor (a request
# without the account, answered 401 before anything else) and code 5 (one material by its
# number, the call the material strip makes) at 1, 8 and 32 connections. Several server
# programs (e.g. the first build's and this one) run in alternating rounds on copies of the
# same database, so that a busy machine weighs on all alike; the summary gives each figure's
# median over the rounds and its ratio to the first program's figure of the same run.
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
# The same request without the account.
grep -v Authorization "$work/code5.lua" >"$work/floor.lua"

# The placements measured: connections, then the CPUs of the server and of wrk (none: free).
cpus=$(nproc)
configs=("1" "8" "32")
if [ "$cpus" -ge 2 ]; then
  configs+=("1 same $((cpus - 1)) $((cpus - 1))" "1 apart $((cpus - 1)) $((cpus - 2))")
fi

# Requests per second of one wrk run: port, script, connections[, wrk's CPU].
measure() {
  local port=$1 script=$2 connections=$3 cpu=${4:-}
  local threads=$((connections < 4 ? connections : 4))
  local pin=()
  [ -n "$cpu" ] && pin=(taskset -c "$cpu")
  "${pin[@]}" wrk -t"$threads" -c"$connections" -d"${seconds}s" -s "$script" \
    "http://127.0.0.1:$port" >"$work/out" 2>&1 || true
  awk '/^Requests\/sec/ {printf "%.0f", $2; found = 1} END {if (!found) print 0}' "$work/out"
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
      read -r c place serverCpu wrkCpu <<<"$config"
      name=$c${place:+ $place}
      # Every thread of the server, and those it starts later, on the one CPU.
      [ -n "${serverCpu:-}" ] && taskset -a -p -c "$serverCpu" "$pid" >/dev/null
      floor=$(measure "$port" "$work/floor.lua" "$c" "${wrkCpu:-}")
      code5=$(measure "$port" "$work/code5.lua" "$c" "${wrkCpu:-}")
      [ -n "${serverCpu:-}" ] && taskset -a -p -c "0-$((cpus - 1))" "$pid" >/dev/null
      printf 'round %d  %-14s %-8s conns  floor %7d/s  code 5 %7d/s\n' "$round" \
        "$(label "$program")" "$name" "$floor" "$code5"
      echo "$i ${name// /_} $floor $code5" >>"$work/figures"
    done
    kill -TERM "$pid"
    wait "$pid" || true
    pid=""
  done
done

echo
printf '%-14s %-8s %12s %12s %10s %10s\n' server conns "floor req/s" "code 5 req/s" \
  "floor x1st" "code5 x1st"
for i in "${!programs[@]}"; do
  for config in "${configs[@]}"; do
    read -r c place _ <<<"$config"
    c=$c${place:+_$place}
    # Medians over the rounds, this program's and the first program's.
    read -r floor code5 ref5 reff < <(awk -v i="$i" -v c="$c" '
      function median(a, n,   k, j, t) {
        for (k = 2; k <= n; k++)
          for (j = k; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
      }
      $2 == c && $1 == i { f[++nf] = $3; k5[++n5] = $4 }
      $2 == c && $1 == 0 { rf[++nrf] = $3; r5[++nr5] = $4 }
      END { print median(f, nf), median(k5, n5), median(r5, nr5), median(rf, nrf) }
    ' "$work/figures")
    printf '%-14s %-8s %12.0f %12.0f %10.2f %10.2f\n' "$(label "${programs[$i]}")" "${c//_/ }" "$floor" \
      "$code5" "$(awk -v a="$floor" -v b="$reff" 'BEGIN {print b ? a / b : 0}')" \
      "$(awk -v a="$code5" -v b="$ref5" 'BEGIN {print b ? a / b : 0}')"
  done
done
