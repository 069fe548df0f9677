#!/usr/bin/env bash
# The heavy reports' answer time (bench_reports_documents, its "http s" column) served by
# several server programs (e.g. the first build's and this one) in alternating rounds, each on
# its own copy of the same database, so that a busy machine weighs on all alike. The summary
# gives each report's median over the rounds and its ratio to the first program's median.
# Usage: bench/reports_against.sh [-r rounds, 3] <bench_reports_documents> <database>
#        <server program> [other server programs...]
set -euo pipefail
rounds=3
while getopts "r:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
bench=$1
db=$2
shift 2
programs=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The benchmark starts the server program found beside it.
for i in "${!programs[@]}"; do
  mkdir "$work/$i"
  cp "$bench" "$work/$i/bench"
  cp "${programs[$i]}" "$work/$i/ServerKelvadro1"
  cp "$db" "$work/$i/db.fdb"
done

: >"$work/figures"
for round in $(seq "$rounds"); do
  for i in "${!programs[@]}"; do
    "$work/$i/bench" "$work/$i/db.fdb" |
      awk -v i="$i" -v round="$round" -v name="${programs[$i]}" '
        /^(stock|inventory|material|movements)/ {
          report = $0; sub(/ +[0-9].*/, "", report)
          print i "\t" report "\t" $(NF - 2) >> "'"$work/figures"'"
          printf "round %d  %-40s %-30s %s s\n", round, name, report, $(NF - 2)
        }'
  done
done

echo
printf '%-30s' report
for i in "${!programs[@]}"; do printf ' %9s' "server $i"; done
for i in "${!programs[@]}"; do if [ "$i" -gt 0 ]; then printf ' %9s' "$i / 0"; fi; done
echo
cut -f2 "$work/figures" | awk '!seen[$0]++' | while read -r report; do
  printf '%-30s' "$report"
  medians=()
  for i in "${!programs[@]}"; do
    medians[$i]=$(awk -F'\t' -v i="$i" -v r="$report" '
      $1 == i && $2 == r { a[++n] = $3 }
      END {
        for (k = 2; k <= n; k++)
          for (j = k; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        print n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
      }' "$work/figures")
    printf ' %9.3f' "${medians[$i]}"
  done
  for i in "${!programs[@]}"; do
    if [ "$i" -gt 0 ]; then
      printf ' %9.2f' "$(awk -v a="${medians[$i]}" -v b="${medians[0]}" 'BEGIN {print b ? a / b : 0}')"
    fi
  done
  echo
done
