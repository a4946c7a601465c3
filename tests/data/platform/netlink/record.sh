#!/usr/bin/env bash
# Re-records the netlink fixtures of this folder from two throw-away network namespaces (root).
# The picture: "wan0" (veth, alias "uplink", MTU 1400) with 10.20.30.40/24, a secondary
# 10.20.30.41/24 and fd00::40/64, default routes via 10.20.30.1 and fd00::1, a static and a
# stale neighbour, a traffic burst over the pair; "lan0" (veth, no peer up: no carrier) with
# 192.168.77.5/16.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
a=olrec-a-$$
b=olrec-b-$$
cleanup() { ip netns del "$a" 2>/dev/null || true; ip netns del "$b" 2>/dev/null || true; }
trap cleanup EXIT
ip netns add "$a"
ip netns add "$b"
ip -n "$a" link set lo up
ip -n "$a" link add wan0 address 02:00:00:00:00:40 mtu 1400 type veth peer name peer0 netns "$b"
ip -n "$a" link add lan0 address 02:00:00:00:77:05 type veth peer name lan0p
ip -n "$a" link set wan0 alias uplink
ip -n "$a" addr add 10.20.30.40/24 dev wan0
ip -n "$a" addr add 10.20.30.41/24 dev wan0
ip -n "$a" -6 addr add fd00::40/64 dev wan0 nodad
ip -n "$a" addr add 192.168.77.5/16 dev lan0
ip -n "$a" link set wan0 up
ip -n "$a" link set lan0 up
ip -n "$b" link set peer0 mtu 1400 up
ip -n "$b" addr add 10.20.30.1/24 dev peer0
ip -n "$b" -6 addr add fd00::1/64 dev peer0 nodad
ip -n "$a" route add default via 10.20.30.1
ip -n "$a" -6 route add default via fd00::1 dev wan0
ip -n "$a" neigh add 10.20.30.1 lladdr 02:00:00:00:00:01 dev wan0 nud permanent
ip -n "$a" neigh add 10.20.30.7 lladdr 02:00:00:00:00:07 dev wan0 nud stale
ip netns exec "$b" python3 -c "import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); [s.sendto(b\"x\" * 1000, (\"10.20.30.40\", 9)) for _ in range(3)]"
wan=$(ip netns exec "$a" cat /sys/class/net/wan0/ifindex)
ip netns exec "$a" python3 "$here/dump-netlink.py" "$here" "$wan"
mv "$here/link-$wan.bin" "$here/link-wan0.bin"
echo "recorded; wan0 has index $wan"
