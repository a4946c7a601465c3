#!/usr/bin/env bash
# What the deep scan costs on the test lab's /24: "ostrel-cli scan" without and with --deep
# --snmp, side by side in one run (tests/lab/lab.sh builds the lab; the scanner runs inside its
# namespace, so no packet leaves the lab). The deep queries of different hosts wait side by side,
# so the deep scan should cost the plain scan plus about one deep-stage deadline, not one per host.
#   bench/deep-scan.sh PATH-TO-ostrel-cli [ROUNDS]
# Needs root and the lab's programs (tools/setup bench installs them); exit 77 when no lab can be made.
set -euo pipefail
CLI=$(realpath "${1:?usage: bench/deep-scan.sh PATH-TO-ostrel-cli [ROUNDS]}")
ROUNDS=${2:-3}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/../tests/lab/lab.sh"
lab_main

in_lab() { ip netns exec "$LAB_SCANNER" "$@"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The lab's agents need a moment after they start.
lab_wait_for 30 in_lab "$CLI" snmp "$(awk '$1 == "snmp" { print $2 }' "$LAB_HOSTS_FILE")" sysName \
  || echo "# snmpd did not answer within 30 s"

run_scan() { # name options...
  local name=$1
  shift
  in_lab "$CLI" scan 192.0.2.0/24 --threads 255 --timeout 1000 "$@" --csv "$LAB_DIR/$name.csv" \
    >/dev/null 2>&1 || true
  # the live rows
  awk -F';' 'NR > 1 { live++ } END { print live + 0 }' "$LAB_DIR/$name.csv"
}

declare -A COMMANDS=(
  ["ostrel-cli scan"]="run_scan plain"
  ["ostrel-cli scan --deep --snmp"]="run_scan deep --deep --snmp"
)
ORDER=("ostrel-cli scan" "ostrel-cli scan --deep --snmp")

printf '# lab /24, %s rounds each, median wall time\n' "$ROUNDS"
printf '%-34s %10s %6s\n' "command" "wall ms" "live"
for command in "${ORDER[@]}"; do
  times=()
  live=0
  for ((round = 1; round <= ROUNDS; round++)); do
    start=$(now_ms)
    live=$(${COMMANDS[$command]})
    times+=($(($(now_ms) - start)))
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  printf '%-34s %10s %6s\n' "$command" "$median" "$live"
done
in_lab "$CLI" scan 192.0.2.0/24 --threads 255 --deep --snmp 2>/dev/null | sed 's/^/# /'
