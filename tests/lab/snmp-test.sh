#!/usr/bin/env bash
# Integration test of the SNMP query: builds the lab (lab.sh) and asks net-snmp's snmpd on the
# host snmp, a host without an agent and the black hole snmpdrop through "ostrel-cli snmp".
#   tests/lab/snmp-test.sh PATH-TO-ostrel-cli [PATH-TO-ostrel_lab_snmp_tests]
# Exit 0 all checks passed, 1 a check failed, 77 skipped (no namespaces or no snmpd here).
set -euo pipefail
CLI=$(realpath "${1:?usage: snmp-test.sh PATH-TO-ostrel-cli [PATH-TO-ostrel_lab_snmp_tests]}")
QUERY_TESTS=${2:+$(realpath "$2")}
source "$(dirname "${BASH_SOURCE[0]}")/lab.sh"
command -v snmpd >/dev/null || lab_skip "snmpd is missing (run tools/setup)"
lab_main

failures=0
checks=0
ok() { checks=$((checks + 1)); echo "ok - $*"; }
fail() { checks=$((checks + 1)); failures=$((failures + 1)); echo "not ok - $*"; }
expect_eq() { # description actual expected
  if [ "$2" = "$3" ]; then ok "$1"; else fail "$1: got '$2', expected '$3'"; fi
}
expect_le() { # description value limit
  if [ "$2" -le "$3" ]; then ok "$1 ($2 <= $3)"; else fail "$1: $2 > $3"; fi
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Runs ostrel-cli in the scanner namespace: OUT, ERR, CODE and ELAPSED (milliseconds).
run() {
  local start
  start=$(now_ms)
  set +e
  OUT=$(ip netns exec "$LAB_SCANNER" "$CLI" "$@" 2>"$LAB_DIR/stderr")
  CODE=$?
  set -e
  ELAPSED=$(($(now_ms) - start))
  ERR=$(cat "$LAB_DIR/stderr")
}
field() { printf '%s\n' "$OUT" | sed -n "s/^$1=//p" | head -n 1; }

agent=$(awk '$1 == "snmp" { print $2 }' "$LAB_HOSTS_FILE")
drop=$(awk '$1 == "snmpdrop" { print $2 }' "$LAB_HOSTS_FILE")
closed=$(awk '$1 == "web" { print $2 }' "$LAB_HOSTS_FILE")

if ! lab_wait_for 15 ip netns exec "$LAB_SCANNER" "$CLI" snmp "$agent" sysName --timeout 300; then
  fail "snmpd answered within 15 s: $(cat "$LAB_DIR/snmpd.log")"
fi

# The five objects of the deep scan, by OID, each in a get of its own.
run snmp "$agent" 1.3.6.1.2.1.1.1.0 1.3.6.1.2.1.1.5.0 1.3.6.1.2.1.1.3.0 1.3.6.1.2.1.1.4.0 \
  1.3.6.1.2.1.1.6.0
expect_eq "agent: exit code" "$CODE" "0"
expect_eq "agent: sysDescr, with its ';'" "$(field sysDescr)" "$LAB_SNMP_DESCR"
expect_eq "agent: sysName" "$(field sysName)" "$LAB_SNMP_NAME"
expect_eq "agent: sysContact" "$(field sysContact)" "$LAB_SNMP_CONTACT"
expect_eq "agent: sysLocation" "$(field sysLocation)" "$LAB_SNMP_LOCATION"
uptime=$(field sysUpTime)
if [[ "$uptime" =~ ^[0-9]+$ ]]; then ok "agent: sysUpTime in hundredths ($uptime)"; else fail "agent: sysUpTime '$uptime'"; fi

run snmp "$agent" --json
expect_eq "agent: JSON names the five objects" \
  "$(printf '%s' "$OUT" | grep -o '"name": "[a-zA-Z]*"' | paste -sd,)" \
  '"name": "sysDescr","name": "sysName","name": "sysUpTime","name": "sysContact","name": "sysLocation"'

run snmp "$agent" 1.3.6.1.2.1.1.99.0
expect_eq "agent: unknown object" "$CODE" "1"
case "$ERR" in *noSuchName*) ok "agent: says noSuchName" ;; *) fail "agent: no noSuchName in '$ERR'" ;; esac

# The community from the environment, and a wrong one (snmpd ignores it: the wait ends it).
OUT=$(OSTREL_SNMP_COMMUNITY=public ip netns exec "$LAB_SCANNER" "$CLI" snmp "$agent" sysName) || true
expect_eq "agent: community from the environment" "$(field sysName)" "$LAB_SNMP_NAME"
set +e
OUT=$(OSTREL_SNMP_COMMUNITY=wrong-secret ip netns exec "$LAB_SCANNER" "$CLI" snmp "$agent" \
  sysName --timeout 500 2>&1)
CODE=$?
set -e
expect_eq "agent: a wrong community gets nothing" "$CODE" "1"
case "$OUT" in *wrong-secret*) fail "the community was printed: $OUT" ;; *) ok "the community is not printed" ;; esac

run version
margin=$((ELAPSED + 500))

# No agent: "port unreachable" ends the query long before the 5000 ms wait.
run snmp "$closed" sysDescr
expect_eq "no agent: exit code" "$CODE" "1"
expect_le "no agent: fails at once" "$ELAPSED" $((1000 + margin))

# The black hole: the wait ends the query, not earlier.
run snmp "$drop" sysDescr --timeout 1000
expect_eq "black hole: exit code" "$CODE" "1"
if [ "$ELAPSED" -ge 1000 ]; then ok "black hole: waited the full 1000 ms ($ELAPSED)"; else fail "black hole: gave up after $ELAPSED ms"; fi
expect_le "black hole: the wait holds" "$ELAPSED" $((1000 + margin))

# Twenty queries of silent objects at once end together after about one wait, not twenty.
oids=()
for i in $(seq 1 20); do oids+=("1.3.6.1.2.1.1.9.1.3.$i"); done
run snmp "$drop" "${oids[@]}" --timeout 2000
expect_eq "20 silent queries: exit code" "$CODE" "1"
expect_eq "20 silent queries: every one ends" "$(printf '%s\n' "$ERR" | grep -c 'no answer within 2000 ms')" "20"
expect_le "20 silent queries: under two waits" "$ELAPSED" $((4000 + margin))

# The query object itself, as the deep scan uses it.
if [ -n "$QUERY_TESTS" ]; then
  if ip netns exec "$LAB_SCANNER" env LAB_SNMP_AGENT="$agent" LAB_SNMP_DROP="$drop" \
    LAB_SNMP_CLOSED="$closed" LAB_SNMP_DESCR="$LAB_SNMP_DESCR" LAB_SNMP_NAME="$LAB_SNMP_NAME" \
    LAB_SNMP_CONTACT="$LAB_SNMP_CONTACT" LAB_SNMP_LOCATION="$LAB_SNMP_LOCATION" \
    "$QUERY_TESTS" >"$LAB_DIR/query-tests.log" 2>&1 &&
    ! grep -q '^\[  SKIPPED' "$LAB_DIR/query-tests.log"; then
    ok "query object: $(grep '^\[  PASSED' "$LAB_DIR/query-tests.log")"
  else
    fail "query object: $(cat "$LAB_DIR/query-tests.log")"
  fi
fi

echo "1..$checks"
[ "$failures" -eq 0 ] || { echo "lab: $failures of $checks checks failed"; exit 1; }
echo "lab: all $checks checks passed"
