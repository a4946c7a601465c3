# Sourced by lab.sh at the end of lab_up: the peers of the network neighbourhood.
#   wsdhost  - wsdd answers WS-Discovery as the Windows computer LABWSD of LABGROUP
#   mdnshost - avahi-daemon publishes the host labnas.local with an SMB share and a printer
#   ssdphost - a small UPnP device "Lab media box (LABMEDIA)"
#   nbhost   - (started by lab.sh) nmbd answers the NetBIOS name service as LABPC01
# A missing peer program skips its host's role with a message; the host itself stays.

lab_role_nbhood_wsd() {
  if ! command -v wsdd >/dev/null; then
    echo "lab: wsdd is missing (run tools/setup): no WS-Discovery peer" >&2
    return 0
  fi
  lab_start wsdhost wsdd wsdd -i eth0 -4 -n LABWSD -w LABGROUP -s
}

lab_role_nbhood_mdns() {
  if ! command -v avahi-daemon >/dev/null; then
    echo "lab: avahi-daemon is missing (run tools/setup): no mDNS peer" >&2
    return 0
  fi
  local dir="$LAB_DIR/avahi"
  mkdir -p "$dir/services" "$dir/run"
  cat >"$dir/avahi-daemon.conf" <<CONF
[server]
host-name=labnas
domain-name=local
use-ipv4=yes
use-ipv6=no
allow-interfaces=eth0
enable-dbus=no
ratelimit-interval-usec=0
[publish]
publish-workstation=no
publish-hinfo=no
[reflector]
enable-reflector=no
CONF
  cat >"$dir/services/smb.service" <<'XML'
<?xml version="1.0" standalone='no'?>
<!DOCTYPE service-group SYSTEM "avahi-service.dtd">
<service-group>
  <name>labnas</name>
  <service><type>_smb._tcp</type><port>445</port></service>
</service-group>
XML
  cat >"$dir/services/printer.service" <<'XML'
<?xml version="1.0" standalone='no'?>
<!DOCTYPE service-group SYSTEM "avahi-service.dtd">
<service-group>
  <name>Office Printer</name>
  <service><type>_ipp._tcp</type><port>631</port><txt-record>ty=Lab Laser 9000</txt-record></service>
</service-group>
XML
  # The daemon keeps its pid file and reads its services at fixed paths: give it its own view
  # of them in a mount namespace of its own.
  lab_start mdnshost avahi unshare -m sh -c "
    mount --bind '$dir/run' /run && mkdir -p /run/avahi-daemon &&
    mount --bind '$dir/services' /etc/avahi/services &&
    exec avahi-daemon --no-drop-root --no-chroot --no-rlimits --no-proc-title -f '$dir/avahi-daemon.conf'"
}

lab_role_nbhood_ssdp() {
  lab_start ssdphost ssdp python3 "$LAB_HERE/roles/ssdp-responder.py" 192.0.2.33 \
    "Lab media box (LABMEDIA)"
}

lab_role_nbhood_wsd
lab_role_nbhood_mdns
lab_role_nbhood_ssdp
