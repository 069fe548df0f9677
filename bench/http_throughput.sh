#!/usr/bin/env bash
# Requests per second and median latency of the HTTP side, measured with wrk on loopback:
# the floor (a request without the account, answered 401 before anything else) and code 5
# (one material by its number, the call the material strip makes) at 1, 8 and 32 connections,
# each beside its floor of the same run. With two server programs, both run in turn on copies
# of the same database.
# Needs wrk (scripts/install-deps.sh --bench) and a database with materials
# (bench_seed_dataset <file>).
# Usage: bench/http_throughput.sh <database> <server program> [other server program]
#        [seconds per figure, default 5]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
db=$1
programs=("$2")
[ -n "${3:-}" ] && programs+=("$3")
seconds=${4:-5}

# The account, read from its one definition.
account=$(sed -n 's/.*ServerUser = "\(.*\)";/\1/p; s/.*ServerPassword = "\(.*\)";/\1/p' \
  "$here/../protocol/account.h" | paste -sd:)
authorization="Basic $(printf '%s' "$account" | base64 -w0)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/code5.lua" <<EOF
wrk.method = "POST"
wrk.path = "/TDM.DWServerEventsTAB_GERAL/Consulta"
wrk.headers["Authorization"] = "$authorization"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"Flag":5,"Filtro":"50000","Desativados":false,"Rotina":"bench","Usuario":"ADMIN"}'
EOF
# The same request without the account.
grep -v Authorization "$work/code5.lua" >"$work/floor.lua"

# "requests/s p50" of one wrk run.
measure() {
  local port=$1 script=$2 connections=$3
  local threads=$((connections < 4 ? connections : 4))
  wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency -s "$script" \
    "http://127.0.0.1:$port" >"$work/out" 2>&1 || true
  local rps p50
  rps=$(awk '/^Requests\/sec/ {printf "%.0f", $2}' "$work/out")
  p50=$(awk '$1 == "50%" {print $2}' "$work/out")
  echo "${rps:-0} ${p50:-?}"
}

# wrk prints latencies with their unit (us, ms, s): in microseconds.
micros() {
  awk -v t="$1" 'BEGIN {
    v = t + 0
    if (t ~ /us$/) print v; else if (t ~ /ms$/) print v * 1000; else if (t ~ /s$/) print v * 1e6
    else print 0 }'
}

printf '%-12s %5s %12s %10s %12s %10s %8s %8s\n' server conns "floor req/s" "floor p50" \
  "code 5 req/s" "code5 p50" "rps/flr" "p50/flr"
for program in "${programs[@]}"; do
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
  name=$(basename "$(dirname "$(dirname "$(dirname "$program")")")")
  for c in 1 8 32; do
    read -r frps fp50 < <(measure "$port" "$work/floor.lua" "$c")
    read -r crps cp50 < <(measure "$port" "$work/code5.lua" "$c")
    fus=$(micros "$fp50")
    cus=$(micros "$cp50")
    printf '%-12s %5d %12d %10s %12d %10s %8.2f %8.2f\n' "$name" "$c" "$frps" "$fp50" "$crps" \
      "$cp50" "$(awk -v a="$crps" -v b="$frps" 'BEGIN {print b ? a / b : 0}')" \
      "$(awk -v a="$cus" -v b="$fus" 'BEGIN {print b ? a / b : 0}')"
  done
  kill -TERM "$pid"
  wait "$pid" || true
done
