#!/usr/bin/env bash
# Integration test of the host probes: builds the lab (lab.sh), runs ostrel-cli inside the
# scanner namespace against every host of lab-hosts.txt and compares with the known truth.
#   tests/lab/lab-test.sh PATH-TO-ostrel-cli
# Exit 0 all checks passed, 1 a check failed, 77 skipped (no namespaces here).
set -euo pipefail
CLI=$(realpath "${1:?usage: lab-test.sh PATH-TO-ostrel-cli}")
source "$(dirname "${BASH_SOURCE[0]}")/lab.sh"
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
# Runs ostrel-cli in the scanner namespace; OUT holds its output, ELAPSED its milliseconds.
scan() {
  local start
  start=$(now_ms)
  OUT=$(ip netns exec "$LAB_SCANNER" "$CLI" "$@" 2>"$LAB_DIR/stderr") || true
  ELAPSED=$(($(now_ms) - start))
}
field() { printf '%s\n' "$OUT" | sed -n "s/^$1=//p" | head -n 1; }
mac_text() { echo "$1" | tr 'a-f:' 'A-F-'; }

# nmbd registers its names a few seconds after it starts.
if ! lab_wait_for 30 ip netns exec "$LAB_SCANNER" "$CLI" netbios 192.0.2.11; then
  fail "nmbd answered node status within 30 s"
fi

port_list="22,53,80,139,443,8080"
while read -r -u 3 name address mac icmp ports netbios dnsname; do
  [ "$name" = silent ] && continue

  scan ping "$address" 2 300
  if [ "$icmp" = yes ]; then
    ping_time=$(field PingTime)
    if [ "${ping_time:--1}" -ge 0 ]; then ok "$name: ping answers ($ping_time ms)"; else fail "$name: ping gave $ping_time"; fi
  else
    expect_eq "$name: ping is ignored" "$(field PingTime)" "-1"
  fi

  scan arp "$address"
  expect_eq "$name: ARP gives the MAC" "$(field MACAddress)" "$(mac_text "$mac")"
  arp_time=$(field ARPTime)
  if [ "${arp_time:--1}" -ge 0 ]; then ok "$name: ARPTime $arp_time"; else fail "$name: ARPTime $arp_time"; fi

  expected_ports=""
  for port in ${port_list//,/ }; do
    case ",$ports," in *",$port,"*) expected_ports+="${expected_ports:+,}$port" ;; esac
  done
  scan ports "$address" "$port_list"
  expect_eq "$name: open TCP ports" "$(field TCPPorts)" "$expected_ports"
  expect_le "$name: refused ports answer at once" "$ELAPSED" 2000

  scan netbios "$address"
  if [ "$netbios" != "-" ]; then
    IFS=/ read -r nb_name nb_group nb_user <<<"$netbios"
    expect_eq "$name: NetBIOS machine name" "$(field Name)" "$nb_name"
    expect_eq "$name: NetBIOS workgroup" "$(field Domain)" "$nb_group"
    expect_eq "$name: NetBIOS user (alias)" "$(field User)" "$nb_user"
    # Samba reports an all-zero unit address, which is no MAC: the MAC then comes from ARP.
    expect_eq "$name: NetBIOS MAC of Samba is discarded" "$(field MACAddress)" ""
  else
    expect_eq "$name: no NetBIOS answer" "$(field Name)$(field MACAddress)" ""
    expect_le "$name: \"port unreachable\" ends the NetBIOS query at once" "$ELAPSED" 1000
  fi

  if [ "$dnsname" != "-" ]; then
    scan resolve "$address"
    expect_eq "$name: reverse name" "$(field Name)" "$dnsname"
    scan resolve "$dnsname"
    if [ "$name" = multi ]; then
      expect_eq "$name: every IPv4 address" "$(field IPv4Addresses | tr ',' '\n' | sort | paste -sd,)" \
        "192.0.2.16,192.0.2.26"
      case "$OUT" in
        *"Name:$dnsname IP4:192.0.2.16 IP6:FD00:77::16"* | *"Name:$dnsname IP4:192.0.2.26 IP6:FD00:77::16"*)
          ok "$name: IPv6 address attached to the entry of the same name" ;;
        *) fail "$name: IPv6 entry missing in: $OUT" ;;
      esac
    else
      expect_eq "$name: forward lookup" "$(field IPv4Addresses)" "$address"
    fi
  fi
done 3< <(lab_host_lines)

# The scanner itself: no ARP answer comes for our own address; the local adapters know it.
scan arp "$LAB_SCANNER_ADDRESS"
expect_eq "scanner: own MAC from the local adapters" "$(field MACAddress)" "$(mac_text "$LAB_SCANNER_MAC")"
expect_eq "scanner: own MAC counts as found at once" "$(field ARPTime)" "0"

# Nothing lives at the silent address: every probe gives up within its bound. The times are of
# the whole command, so each limit adds the time a trivial command takes (process start in the
# namespace, slower in sanitizer builds) and some slack.
scan version
margin=$((ELAPSED + 500))
scan ping 192.0.2.17 2 300
expect_eq "silent: ping" "$(field PingTime)" "-1"
expect_le "silent: ping within 2 x 300 ms" "$ELAPSED" $((600 + margin))
scan arp 192.0.2.17
expect_eq "silent: ARP" "$(field MACAddress)" ""
expect_le "silent: ARP within 1 s" "$ELAPSED" $((1000 + margin))
scan netbios 192.0.2.17
expect_eq "silent: NetBIOS" "$(field Name)" ""
expect_le "silent: NetBIOS within 1.5 s" "$ELAPSED" $((1500 + margin))
scan ports 192.0.2.17 80
expect_eq "silent: ports" "$(field TCPPorts)" ""
expect_le "silent: a port within 5 s" "$ELAPSED" $((5000 + margin))
scan resolve nosuchhost.lab.test
expect_eq "unknown name" "$(field IPv4Addresses)" ""

# Ping sockets where net.ipv4.ping_group_range allows them (per namespace).
ip netns exec "$LAB_SCANNER" sysctl -q -w net.ipv4.ping_group_range="0 2147483647"
scan ping 192.0.2.11 2 300
ping_time=$(field PingTime)
if [ "${ping_time:--1}" -ge 0 ]; then ok "ping socket: answer ($ping_time ms)"; else fail "ping socket: $ping_time"; fi
scan ping 192.0.2.14 1 300
expect_eq "ping socket: ignored echo" "$(field PingTime)" "-1"
ip netns exec "$LAB_SCANNER" sysctl -q -w net.ipv4.ping_group_range="1 0"

# Without rights: ping says how to enable ICMP, ARP falls back to the neighbour table.
if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$CLI"; then
  ip netns exec "$LAB_SCANNER" "$CLI" ping 192.0.2.12 1 300 >/dev/null # fills the neighbour table
  start=$(now_ms)
  OUT=$(ip netns exec "$LAB_SCANNER" setpriv --reuid=65534 --regid=65534 --clear-groups \
    --inh-caps=-all "$CLI" ping 192.0.2.12 1 300 2>"$LAB_DIR/stderr") || true
  expect_eq "unprivileged: ping" "$(field PingTime)" "-1"
  if grep -q "ping_group_range" "$LAB_DIR/stderr" && grep -q "setcap cap_net_raw+ep" "$LAB_DIR/stderr"; then
    ok "unprivileged: says how to enable ICMP"
  else
    fail "unprivileged: no ICMP hint in: $(cat "$LAB_DIR/stderr")"
  fi
  OUT=$(ip netns exec "$LAB_SCANNER" setpriv --reuid=65534 --regid=65534 --clear-groups \
    --inh-caps=-all "$CLI" arp 192.0.2.12 2>/dev/null) || true
  expect_eq "unprivileged: ARP from the neighbour table" "$(field MACAddress)" "00-0C-29-0C-00-0C"
else
  echo "# skipped the unprivileged checks: user nobody cannot run $CLI"
fi

echo "1..$checks"
[ "$failures" -eq 0 ] || { echo "lab: $failures of $checks checks failed"; exit 1; }
echo "lab: all $checks checks passed"
