#!/usr/bin/env bash
# Integration test of the network neighbourhood: builds the lab (lab.sh, whose nbhood role runs
# wsdd, avahi-daemon and an SSDP device beside nmbd) and runs "ostrel-cli neighborhood" in the
# scanner namespace on its lab interface.
#   tests/lab/neighborhood-test.sh PATH-TO-ostrel-cli
# Exit 0 all checks passed, 1 a check failed, 77 skipped (no namespaces, a peer program missing).
set -euo pipefail
CLI=$(realpath "${1:?usage: neighborhood-test.sh PATH-TO-ostrel-cli}")
source "$(dirname "${BASH_SOURCE[0]}")/lab.sh"
for program in wsdd avahi-daemon python3; do
  command -v "$program" >/dev/null || lab_skip "$program is missing (run tools/setup)"
done
lab_main

failures=0
ok() { echo "ok - $*"; }
fail() { failures=$((failures + 1)); echo "not ok - $*"; }
expect_eq() { if [ "$2" = "$3" ]; then ok "$1"; else fail "$1: got '$2', expected '$3'"; fi; }

# The line of one address in the table: "name|description|workgroup|sources".
run_table() { ip netns exec "$LAB_SCANNER" "$CLI" neighborhood --interface eth0 --json "$@"; }
entry() { # json address
  python3 -c 'import json,sys
for e in json.loads(sys.argv[1]):
    if sys.argv[2] in e["Addresses"]:
        print("|".join([e["Name"], e["Description"], e["Workgroup"], ",".join(e["Sources"])]))' "$1" "$2"
}

# The peers need a moment to start and register their names: ask until all four answer (at
# most 20 rounds of 3 s).
json="[]"
for _ in $(seq 1 20); do
  json=$(run_table 2>"$LAB_DIR/stderr") || true
  count=$(python3 -c 'import json,sys; print(len(json.loads(sys.argv[1])))' "$json" 2>/dev/null) ||
    count=0
  [ "$count" -ge 4 ] && break
  sleep 1
done

expect_eq "NetBIOS: nmbd's host" "$(entry "$json" 192.0.2.11)" "LABPC01||LABGROUP|netbios"
expect_eq "WS-Discovery: wsdd's host" "$(entry "$json" 192.0.2.31)" \
  "LABWSD|WSD Device LABWSD|LABGROUP|wsd"
expect_eq "mDNS: avahi's host and printer" "$(entry "$json" 192.0.2.32)" "labnas|Office Printer||mdns"
expect_eq "SSDP: the UPnP device" "$(entry "$json" 192.0.2.33)" "LABMEDIA|Lab media box||ssdp"
grep -q "^Performing Network Neighborhood scan...$" "$LAB_DIR/stderr" && ok "start text" ||
  fail "no start text in $(cat "$LAB_DIR/stderr")"

# --scan: the bare records, then the range scan over exactly those addresses.
set +e
scanned=$(ip netns exec "$LAB_SCANNER" "$CLI" neighborhood -i eth0 --scan --json 2>"$LAB_DIR/stderr")
code=$?
set -e
expect_eq "--scan: exit code" "$code" "0"
addresses=$(python3 -c 'import json,sys; print(" ".join(sorted(d["IPv4"] for d in json.loads(sys.argv[1]))))' "$scanned")
expect_eq "--scan: the neighbours' addresses only" "$addresses" "192.0.2.11 192.0.2.31 192.0.2.32 192.0.2.33"
machine=$(python3 -c 'import json,sys; print([d["MachineName"] + "/" + d["MAC"] for d in json.loads(sys.argv[1]) if d["IPv4"] == "192.0.2.31"][0])' "$scanned")
expect_eq "--scan: name from discovery, MAC from the scan" "$machine" "LABWSD/02-00-00-00-00-1F"
grep -q "^Network Neighborhood scan finished (" "$LAB_DIR/stderr" && ok "finish text" ||
  fail "no finish text in $(cat "$LAB_DIR/stderr")"

# Errors: an interface that does not exist, and none at all.
set +e
ip netns exec "$LAB_SCANNER" "$CLI" neighborhood -i nosuch0 >/dev/null 2>"$LAB_DIR/stderr"
code=$?
set -e
expect_eq "unknown interface: exit code" "$code" "2"
expect_eq "unknown interface: message" "$(cat "$LAB_DIR/stderr" | tail -n 1)" \
  "ostrel-cli neighborhood: Cannot find network neiborhood: there is no network interface 'nosuch0'"

[ "$failures" -eq 0 ] && echo "neighborhood: all checks passed" || echo "neighborhood: $failures failed"
[ "$failures" -eq 0 ]
