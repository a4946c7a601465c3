# Wake-on-LAN listener of the test lab, sourced by lab.sh. On the host named wol a listener takes
# every UDP datagram to port 9 (the wake port) and writes one line per datagram to
# $LAB_DIR/wol-listener.log: the destination address of its IP header, the sender's address and
# the payload in hexadecimal.

LAB_WOL_LOG_NAME=wol-listener.log

lab_start_wol_roles() {
  command -v python3 >/dev/null || {
    echo "lab: python3 is missing (run tools/setup): the wol host gets no listener" >&2
    return 0
  }
  local address
  address=$(awk '$1 == "wol" { print $2 }' "$LAB_HOSTS_FILE")
  [ -n "$address" ] || return 0
  : >"$LAB_DIR/$LAB_WOL_LOG_NAME"
  lab_start wol wol-listener python3 -u -c '
import socket, sys
IP_PKTINFO = getattr(socket, "IP_PKTINFO", 8)  # Linux value; older Pythons lack the name
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.setsockopt(socket.IPPROTO_IP, IP_PKTINFO, 1)
s.bind(("0.0.0.0", 9))
out = open(sys.argv[1], "a", buffering=1)
while True:
    data, ancillary, _flags, sender = s.recvmsg(4096, socket.CMSG_SPACE(12))
    destination = "?"
    for level, kind, value in ancillary:
        if level == socket.IPPROTO_IP and kind == IP_PKTINFO:
            destination = socket.inet_ntoa(value[8:12])
    out.write("%s %s %s\n" % (destination, sender[0], data.hex()))
' "$LAB_DIR/$LAB_WOL_LOG_NAME"
}
