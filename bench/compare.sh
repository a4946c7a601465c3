#!/usr/bin/env bash
# Side-by-side comparison of "ostrel-cli scan" with nmap -sn, fping -g and arp-scan on the test
# lab's /24 (tests/lab/lab.sh builds it; every tool runs inside the scanner namespace, so no
# packet leaves the lab). Prints each tool's wall time and what it found: live hosts, names
# and MACs.
#   bench/compare.sh PATH-TO-ostrel-cli [ROUNDS]
# Needs root and the lab's programs (tools/setup bench installs them); exit 77 when no lab can be made.
set -euo pipefail
CLI=$(realpath "${1:?usage: bench/compare.sh PATH-TO-ostrel-cli [ROUNDS]}")
ROUNDS=${2:-3}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/../tests/lab/lab.sh"
for program in nmap fping arp-scan; do
  command -v "$program" >/dev/null || lab_skip "$program is missing (run tools/setup bench)"
done
lab_main

RANGE_FIRST=192.0.2.1
RANGE_LAST=192.0.2.254
CIDR=192.0.2.0/24
in_lab() { ip netns exec "$LAB_SCANNER" "$@"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# nmbd registers its names a few seconds after it starts.
lab_wait_for 30 in_lab "$CLI" netbios 192.0.2.11 || echo "# nmbd did not answer within 30 s"

# Each runner writes its raw output to $LAB_DIR/<tool>.out and prints "live names macs" counts.
run_ostrel() { # name extra-options...
  local name=$1
  shift
  in_lab "$CLI" scan "$RANGE_FIRST" "$RANGE_LAST" --threads 255 --timeout 1000 "$@" \
    --csv "$LAB_DIR/$name.csv" >"$LAB_DIR/$name.out" 2>/dev/null || true
  awk -F';' 'NR > 1 { live++; if ($6 != "") names++; if ($4 != "") macs++ }
    END { print live + 0, names + 0, macs + 0 }' "$LAB_DIR/$name.csv"
}
run_nmap() {
  in_lab nmap -sn "$CIDR" >"$LAB_DIR/nmap.out" 2>&1 || true
  awk '/^Nmap scan report for/ { live++; if ($0 ~ /\(/) names++ } /^MAC Address:/ { macs++ }
    END { print live + 0, names + 0, macs + 0 }' "$LAB_DIR/nmap.out"
}
run_fping() {
  in_lab fping -a -q -g "$CIDR" -r 0 -t 1000 >"$LAB_DIR/fping.out" 2>/dev/null || true
  awk 'NF { live++ } END { print live + 0, 0, 0 }' "$LAB_DIR/fping.out"
}
run_arpscan() {
  in_lab arp-scan -q -I eth0 "$CIDR" >"$LAB_DIR/arp-scan.out" 2>/dev/null || true
  # Each address once: arp-scan also prints the duplicate answers of an address ("DUP").
  awk '$1 ~ /^192\.0\.2\.[0-9]+$/ && !seen[$1]++ { live++; macs++ }
    END { print live + 0, 0, macs + 0 }' "$LAB_DIR/arp-scan.out"
}

declare -A COMMANDS=(
  ["ostrel-cli scan (ICMP)"]="run_ostrel ostrel-icmp"
  ["ostrel-cli scan --arp --netbios"]="run_ostrel ostrel-arp --arp --netbios"
  ["ostrel-cli scan --arp --netbios --ports 22,80,139"]="run_ostrel ostrel-full --arp --netbios --ports 22,80,139"
  ["nmap -sn"]="run_nmap"
  ["fping -g"]="run_fping"
  ["arp-scan"]="run_arpscan"
)
ORDER=("ostrel-cli scan (ICMP)" "ostrel-cli scan --arp --netbios"
  "ostrel-cli scan --arp --netbios --ports 22,80,139" "nmap -sn"
  "fping -g" "arp-scan")

printf '# lab: %s hosts in %s, %s rounds each, median wall time\n' \
  "$(lab_host_lines | grep -vc '^silent')" "$CIDR" "$ROUNDS"
printf '%-52s %10s %6s %6s %6s\n' "tool" "wall ms" "live" "names" "MACs"
for tool in "${ORDER[@]}"; do
  times=()
  counts=""
  for ((round = 1; round <= ROUNDS; round++)); do
    start=$(now_ms)
    counts=$(${COMMANDS[$tool]})
    times+=($(($(now_ms) - start)))
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  read -r live names macs <<<"$counts"
  printf '%-52s %10s %6s %6s %6s\n' "$tool" "$median" "$live" "$names" "$macs"
done
echo "# raw outputs were in $LAB_DIR (removed with the lab)"
