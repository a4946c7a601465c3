#!/usr/bin/env bash
# A flat benchmark lab: a scanner namespace and a "crowd" namespace joined by one veth pair, the
# crowd holding many live addresses of one block (they all answer ARP and ICMP; a few listen on
# TCP ports). No namespace has a default route, so nothing leaves the lab. Sourced by scale.sh.
#   flatlab_up PREFIX CIDR SCANNER-ADDRESS LIVE-ADDRESS...   builds it
#   flatlab_down PREFIX                                        removes it
set -euo pipefail

flatlab_up() { # prefix cidr-bits scanner-address live-address...
  local prefix=$1 bits=$2 scanner=$3
  shift 3
  ip netns add "$prefix-scan"
  ip netns add "$prefix-crowd"
  ip -n "$prefix-scan" link set lo up
  ip -n "$prefix-crowd" link set lo up
  ip -n "$prefix-scan" link add eth0 type veth peer name eth0 netns "$prefix-crowd"
  ip -n "$prefix-scan" link set eth0 address 02:00:00:00:aa:01
  ip -n "$prefix-crowd" link set eth0 address 02:00:00:00:bb:01
  ip -n "$prefix-scan" addr add "$scanner/$bits" dev eth0
  # Name lookups in the scanner stay inside: nobody serves DNS on its loopback.
  mkdir -p "/etc/netns/$prefix-scan"
  echo "nameserver 127.0.0.1" >"/etc/netns/$prefix-scan/resolv.conf"
  local batch="$prefix.addrs" address
  for address in "$@"; do
    echo "addr add $address/$bits dev eth0"
  done >"/tmp/$batch"
  ip -n "$prefix-crowd" -batch "/tmp/$batch"
  rm -f "/tmp/$batch"
  ip -n "$prefix-scan" link set eth0 up
  ip -n "$prefix-crowd" link set eth0 up
}

flatlab_down() { # prefix
  set +e
  [ -f "/tmp/$1.pids" ] && xargs -r kill <"/tmp/$1.pids" 2>/dev/null
  rm -f "/tmp/$1.pids"
  rm -rf "/etc/netns/$1-scan"
  local ns
  for ns in "$1-scan" "$1-crowd"; do
    ip netns pids "$ns" 2>/dev/null | xargs -r kill -9 2>/dev/null
    ip netns del "$ns" 2>/dev/null
  done
  set -e
}
