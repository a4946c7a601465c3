# SNMP agents of the test lab, sourced by lab.sh. The host named snmp runs net-snmp's snmpd
# (read-only community "public", known system texts); the host named snmpdrop takes every SNMP
# datagram to any of its addresses and never answers (a black hole: only the wait ends a query).

# The system texts snmpd reports; tests/lab/snmp-test.sh compares against them.
LAB_SNMP_DESCR="Ostrel lab agent; net-snmp on Linux"
LAB_SNMP_NAME="snmphost.lab.test"
LAB_SNMP_CONTACT="Lab Admin <admin@lab.test>"
LAB_SNMP_LOCATION="Rack 7, shelf 2"
# Writes snmpd's configuration and runs it in the foreground on ADDRESS (for lab_start or for a
# namespace of one's own). Nothing outside DIR is written: no persistent state, no AgentX.
lab_snmpd_command() { # dir address
  local dir=$1 address=$2
  mkdir -p "$dir/persist"
  cat >"$dir/snmpd.conf" <<CONF
rocommunity public default
sysDescr $LAB_SNMP_DESCR
sysName $LAB_SNMP_NAME
sysContact $LAB_SNMP_CONTACT
sysLocation $LAB_SNMP_LOCATION
master no
dontLogTCPWrappersConnects yes
CONF
  LAB_SNMPD_ARGS=(env SNMP_PERSISTENT_DIR="$dir/persist" MIBS= MIBDIRS="$dir"
    snmpd -f -C -c "$dir/snmpd.conf" -Lo -p "$dir/snmpd.own-pid" "udp:$address:161")
}

lab_start_snmp_roles() {
  if ! command -v snmpd >/dev/null; then
    echo "lab: snmpd is missing (run tools/setup): the SNMP hosts get no agent" >&2
    return 0
  fi
  local name address _rest
  while read -r name address _rest; do
    case "$name" in
    snmp)
      lab_snmpd_command "$LAB_DIR/snmpd" "$address"
      lab_start snmp snmpd "${LAB_SNMPD_ARGS[@]}"
      ;;
    snmpdrop)
      lab_start snmpdrop snmp-blackhole socat -u UDP4-RECV:161 /dev/null
      ;;
    esac
  done < <(lab_host_lines)
}
