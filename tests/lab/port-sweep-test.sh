#!/usr/bin/env bash
# Integration test of the TCP SYN sweep and the learned waits, in a small lab of its own:
#   open   192.0.2.12  listens on 22, 80, 443, 8080
#   fw     192.0.2.20  listens on 80; its closed ports never answer (outgoing RSTs dropped)
#   lossy  192.0.2.30  listens on 22, 80, 443, 3389, 8080; 5 % of what it sends is lost, with
#                      50 ms of delay where the kernel has netem (else nftables drops at random)
# Checks: the range scan finds the same open ports with the SYN sweep (as root, the default)
# and with connects (--no-sweep); no open port of the lossy host is lost; the explorer's port
# scanner covers all 65,535 ports of a firewalled host.
#   tests/lab/port-sweep-test.sh PATH-TO-ostrel-cli
# Exit 0 all checks passed, 1 a check failed, 77 skipped (no namespaces or nft here).
set -euo pipefail
CLI=$(realpath "${1:?usage: port-sweep-test.sh PATH-TO-ostrel-cli}")
source "$(dirname "${BASH_SOURCE[0]}")/lab.sh"

command -v nft >/dev/null || lab_skip "nft is missing (run tools/setup)"
lab_check_prerequisites
LAB_PREFIX="op$$$(printf '%04x' $((RANDOM % 65536)))"
LAB_DIR=$(mktemp -d "/tmp/ostrel-portlab.XXXXXX")
LAB_SCANNER=$(lab_ns scanner)
export LAB_PREFIX LAB_DIR LAB_SCANNER
trap lab_teardown EXIT
trap 'exit 130' INT TERM

failures=0
checks=0
ok() { checks=$((checks + 1)); echo "ok - $*"; }
fail() { checks=$((checks + 1)); failures=$((failures + 1)); echo "not ok - $*"; }
expect_eq() { # description actual expected
  if [ "$2" = "$3" ]; then ok "$1"; else fail "$1: got '$2', expected '$3'"; fi
}

listen() { # host address port...
  local host=$1 address=$2 port
  shift 2
  for port in "$@"; do
    lab_start "$host" "listen-$host-$port" socat "TCP-LISTEN:$port,bind=$address,fork,reuseaddr" \
      SYSTEM:true
  done
}

ip netns add "$(lab_ns br)"
ip -n "$(lab_ns br)" link add br0 type bridge
ip -n "$(lab_ns br)" link set br0 up
lab_add_namespace scanner 192.0.2.1 02:00:00:00:00:01
lab_add_namespace open 192.0.2.12 02:00:00:00:00:0c
lab_add_namespace fw 192.0.2.20 02:00:00:00:00:14
lab_add_namespace lossy 192.0.2.30 02:00:00:00:00:1e
listen open 192.0.2.12 22 80 443 8080
listen fw 192.0.2.20 80
listen lossy 192.0.2.30 22 80 443 3389 8080
lab_exec fw nft -f - <<'NFT'
table inet lab {
  chain out { type filter hook output priority 0; tcp flags & rst == rst drop; }
}
NFT
if lab_exec lossy tc qdisc add dev eth0 root netem delay 50ms loss 5% 2>/dev/null; then
  echo "# lossy: netem delay 50 ms, loss 5 %"
else
  lab_exec lossy nft -f - <<'NFT'
table inet lab {
  chain out { type filter hook output priority 0; numgen random mod 20 == 0 drop; }
}
NFT
  echo "# lossy: no netem in this kernel; nftables drops 5 % at random"
fi
listening() { lab_exec "$1" socat -u OPEN:/dev/null "TCP:$2:$3,connect-timeout=1"; }
lab_wait_for 10 listening open 192.0.2.12 8080 || fail "the listeners started"
lab_wait_for 10 listening lossy 192.0.2.30 8080 || fail "the lossy host's listeners started"

open_ports() { # csv address: the Ports column of the address's line
  awk -F';' -v want="$2" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "Ports") p = i; next }
    { sub(/\r$/, "") } $2 == want { print $p }' "$1"
}
timed() { # label command... : runs the command in the scanner namespace, prints its time
  local label=$1 started code
  shift
  started=$(date +%s%N)
  set +e
  ip netns exec "$LAB_SCANNER" timeout 200 "$CLI" "$@" >"$LAB_DIR/out" 2>"$LAB_DIR/err"
  code=$?
  set -e
  echo "# $label took $((($(date +%s%N) - started) / 1000000)) ms"
  return $code
}

# The range scan, with the SYN sweep and with connects: the same open ports, list order kept,
# ranges expanded.
list="22,80,443,3389,8000-8100"
for mode in sweep connect; do
  extra=()
  [ "$mode" = connect ] && extra=(--no-sweep)
  if timed "scan ($mode)" scan 192.0.2.1 192.0.2.25 --ports "$list" "${extra[@]}" \
    --csv "$LAB_DIR/$mode.csv"; then
    ok "scan ($mode): exit code"
  else
    fail "scan ($mode): exit code: $(cat "$LAB_DIR/err")"
  fi
  expect_eq "scan ($mode): open host" "$(open_ports "$LAB_DIR/$mode.csv" 192.0.2.12)" "22,80,443,8080"
  expect_eq "scan ($mode): firewalled host" "$(open_ports "$LAB_DIR/$mode.csv" 192.0.2.20)" "80"
done

# The lossy host: no open port is lost, run after run.
for run in 1 2 3; do
  if timed "ports on the lossy host, run $run" ports 192.0.2.30 "22,80,443,3389,8080,1-100"; then
    expect_eq "lossy, run $run: open ports" "$(sed -n 's/^TCPPorts=//p' "$LAB_DIR/out")" \
      "22,80,443,3389,8080,22,80"
  else
    fail "lossy, run $run: exit code: $(cat "$LAB_DIR/err")"
  fi
done

# The explorer's port scanner: every port of the firewalled host, and of the lossy one.
explored() { awk -F';' 'NR > 1 { sub(/\r$/, ""); print $1 }' "$LAB_DIR/out" | paste -sd,; }
if timed "explore ports 1-65535 (firewalled)" explore 192.0.2.20 ports --ports 1-65535 \
  --format csv; then
  expect_eq "explore: firewalled host" "$(explored)" "80"
else
  fail "explore: firewalled host: $(cat "$LAB_DIR/err")"
fi
if timed "explore ports 1-65535 (lossy)" explore 192.0.2.30 ports --ports - --format csv; then
  expect_eq "explore: lossy host" "$(explored)" "22,80,443,3389,8080"
else
  fail "explore: lossy host: $(cat "$LAB_DIR/err")"
fi

echo "1..$checks"
[ "$failures" -eq 0 ] || { echo "lab: $failures of $checks checks failed"; exit 1; }
echo "lab: all $checks checks passed"
