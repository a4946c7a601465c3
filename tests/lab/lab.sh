#!/usr/bin/env bash
# Builds Ostrel's test LAN out of network namespaces, runs a command in its scanner namespace,
# and always tears everything down again.
#
#   tests/lab/lab.sh COMMAND [ARGS...]     e.g. tests/lab/lab.sh build/debug/src/cli/ostrel-cli ping 192.0.2.11
#   tests/lab/lab.sh bash                  an interactive shell inside the scanner namespace
#
# The LAN: one bridge namespace, one scanner namespace (192.0.2.1) and one namespace per host
# of lab-hosts.txt, joined by veth pairs to the bridge. No namespace has a default route, so no
# packet can leave the lab. Names carry a per-run prefix so that two runs never collide.
# Exit code 77 means "cannot build a lab here" (not root, no ip netns, a peer program missing).
# Inside the command, LAB_PREFIX, LAB_SCANNER (namespace) and LAB_DIR (scratch) are set, and
# lab_exec HOST CMD... runs a command in a host namespace (for scripts that source this file).
set -euo pipefail

LAB_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
LAB_HOSTS_FILE=$LAB_HERE/lab-hosts.txt
LAB_SUBNET_BITS=24
LAB_SCANNER_ADDRESS=192.0.2.1
LAB_SCANNER_MAC=02:00:00:00:00:01
# shellcheck source=roles/samba.sh
source "$LAB_HERE/roles/samba.sh"
source "$LAB_HERE/roles/snmp.sh"
source "$LAB_HERE/roles/wol.sh"

lab_skip() {
  echo "lab: SKIPPED - $*" >&2
  exit 77
}

lab_check_prerequisites() {
  [ "$(id -u)" -eq 0 ] || lab_skip "building network namespaces needs root (CI runs as root)"
  command -v ip >/dev/null || lab_skip "the ip command (iproute2) is missing"
  local program
  for program in nmbd dnsmasq socat; do
    command -v "$program" >/dev/null || lab_skip "$program is missing (run tools/setup)"
  done
  local probe="olprobe$$"
  ip netns add "$probe" 2>/dev/null || lab_skip "ip netns add is not allowed here"
  ip netns del "$probe"
}

lab_host_lines() { grep -v '^#' "$LAB_HOSTS_FILE" | awk 'NF >= 7'; }

lab_ns() { echo "${LAB_PREFIX}-$1"; }

lab_exec() {
  local host=$1
  shift
  ip netns exec "$(lab_ns "$host")" "$@"
}

lab_teardown() {
  set +e
  local pidfile
  for pidfile in "$LAB_DIR"/*.pid; do
    [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null
  done
  sleep 0.2
  for pidfile in "$LAB_DIR"/*.pid; do
    [ -f "$pidfile" ] && kill -9 "$(cat "$pidfile")" 2>/dev/null
  done
  local ns
  for ns in $(ip netns list | awk '{print $1}' | grep "^${LAB_PREFIX}-"); do
    # Anything still running inside (a listener that forked) ends with its namespace.
    ip netns pids "$ns" 2>/dev/null | xargs -r kill -9 2>/dev/null
    ip netns del "$ns"
  done
  rm -rf "/etc/netns/$(lab_ns scanner)"
  rm -rf "$LAB_DIR"
}

# Starts a program in the background inside a namespace and records its pid for teardown.
lab_start() {
  local host=$1 name=$2
  shift 2
  ip netns exec "$(lab_ns "$host")" "$@" </dev/null >"$LAB_DIR/$name.log" 2>&1 &
  echo $! >"$LAB_DIR/$name.pid"
}

lab_add_namespace() { # host address mac
  local host=$1 address=$2 mac=$3 ns
  ns=$(lab_ns "$host")
  ip netns add "$ns"
  ip -n "$ns" link set lo up
  ip -n "$(lab_ns br)" link add "v-$host" type veth peer name eth0 netns "$ns"
  ip -n "$(lab_ns br)" link set "v-$host" master br0 up
  if [ "$mac" != "-" ]; then
    ip -n "$ns" link set eth0 address "$mac"
  fi
  ip -n "$ns" addr add "$address/$LAB_SUBNET_BITS" dev eth0
  ip -n "$ns" link set eth0 up
}

lab_start_nmbd() { # address name/workgroup/user
  local address=$1 names=$2 dir="$LAB_DIR/nmbd"
  local name=${names%%/*} rest=${names#*/}
  local workgroup=${rest%%/*} alias=${rest#*/}
  mkdir -p "$dir"/{lock,state,cache,private,pid,ncalrpc}
  cat >"$dir/smb.conf" <<CONF
[global]
  netbios name = $name
  workgroup = $workgroup
  netbios aliases = $alias
  interfaces = $address/$LAB_SUBNET_BITS
  bind interfaces only = yes
  lock directory = $dir/lock
  state directory = $dir/state
  cache directory = $dir/cache
  private dir = $dir/private
  pid directory = $dir/pid
  ncalrpc dir = $dir/ncalrpc
  log file = $dir/log.%m
  local master = no
  preferred master = no
  domain master = no
  wins support = no
CONF
  lab_start nbhost nmbd nmbd --foreground --no-process-group --debug-stdout -d 1 -s "$dir/smb.conf"
}

lab_start_dnsmasq() { # address
  local address=$1 records=() line name ip dnsname
  while read -r name ip _ _ _ _ dnsname _; do
    [ "$dnsname" = "-" ] && continue
    if [ "$name" = multi ]; then
      records+=("--host-record=$dnsname,$ip,fd00:77::16" "--host-record=$dnsname,192.0.2.26")
    else
      records+=("--host-record=$dnsname,$ip")
    fi
  done < <(lab_host_lines)
  lab_start dns dnsmasq dnsmasq --keep-in-foreground --conf-file=/dev/null --no-resolv \
    --no-hosts --bind-interfaces --listen-address="$address" --user=root --group=root \
    --pid-file="$LAB_DIR/dnsmasq.own-pid" --log-facility=- "${records[@]}"
}

lab_up() {
  mkdir -p "$LAB_DIR"
  ip netns add "$(lab_ns br)"
  ip -n "$(lab_ns br)" link add br0 type bridge
  ip -n "$(lab_ns br)" link set br0 up
  lab_add_namespace scanner "$LAB_SCANNER_ADDRESS" "$LAB_SCANNER_MAC"
  # ip netns exec bind-mounts this over /etc/resolv.conf inside the scanner namespace.
  mkdir -p "/etc/netns/$(lab_ns scanner)"
  echo "nameserver 192.0.2.13" >"/etc/netns/$(lab_ns scanner)/resolv.conf"
  printf 'options timeout:1 attempts:1\n' >>"/etc/netns/$(lab_ns scanner)/resolv.conf"

  local name address mac icmp ports netbios dnsname port
  while read -r -u 3 name address mac icmp ports netbios dnsname; do
    [ "$name" = silent ] && continue
    lab_add_namespace "$name" "$address" "$mac"
    if [ "$icmp" = no ]; then
      lab_exec "$name" sysctl -q -w net.ipv4.icmp_echo_ignore_all=1
    fi
    # dns, smb and smbhang listen on their ports through their own roles.
    if [ "$ports" != "-" ] && [[ ! $name =~ ^(dns|smb|smbhang)$ ]]; then
      for port in ${ports//,/ }; do
        lab_start "$name" "listen-$name-$port" socat "TCP-LISTEN:$port,bind=$address,fork,reuseaddr" \
          SYSTEM:true
      done
    fi
    if [ "$netbios" != "-" ]; then
      lab_start_nmbd "$address" "$netbios"
    fi
  done 3< <(lab_host_lines)
  lab_exec multi ip addr add 192.0.2.26/$LAB_SUBNET_BITS dev eth0
  lab_exec multi ip -6 addr add fd00:77::16/64 dev eth0 nodad
  lab_start_dnsmasq 192.0.2.13
  lab_start_samba_roles
  lab_start_snmp_roles
  lab_start_wol_roles
  source "$LAB_HERE/roles/nbhood.sh"
  source "$LAB_HERE/roles/addc.sh"
}

lab_wait_for() { # seconds command... : polls until the command succeeds
  local limit=$1 waited=0
  shift
  until "$@" >/dev/null 2>&1; do
    waited=$((waited + 1))
    [ "$waited" -le $((limit * 5)) ] || return 1
    sleep 0.2
  done
}

lab_main() {
  lab_check_prerequisites
  LAB_PREFIX="ol$$$(printf '%04x' $((RANDOM % 65536)))"
  LAB_DIR=$(mktemp -d "/tmp/ostrel-lab.XXXXXX")
  LAB_SCANNER=$(lab_ns scanner)
  export LAB_PREFIX LAB_DIR LAB_SCANNER
  trap lab_teardown EXIT
  trap 'exit 130' INT TERM
  lab_up
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  [ $# -ge 1 ] || { sed -n '2,12p' "$0"; exit 2; }
  lab_main
  set +e
  ip netns exec "$LAB_SCANNER" "$@"
  exit $?
fi
