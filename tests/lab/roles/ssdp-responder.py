#!/usr/bin/env python3
"""A small UPnP device for the test lab: answers SSDP M-SEARCH on one address and serves its
device description over HTTP. Runs inside a lab namespace only.

    ssdp-responder.py ADDRESS FRIENDLY_NAME
"""
import socket
import struct
import sys
import threading
from http.server import BaseHTTPRequestHandler, HTTPServer

ADDRESS = sys.argv[1]
FRIENDLY = sys.argv[2]
HTTP_PORT = 49152
GROUP = "239.255.255.250"
UUID = "uuid:6f1b7a2e-0000-4000-8000-0000000000aa"

DESCRIPTION = f"""<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0">
  <specVersion><major>1</major><minor>0</minor></specVersion>
  <device>
    <deviceType>urn:schemas-upnp-org:device:MediaRenderer:1</deviceType>
    <friendlyName>{FRIENDLY}</friendlyName>
    <manufacturer>Lab Devices</manufacturer>
    <modelName>LabBox 1</modelName>
    <UDN>{UUID}</UDN>
  </device>
</root>
""".encode()


class Description(BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path != "/description.xml":
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/xml")
        self.send_header("Content-Length", str(len(DESCRIPTION)))
        self.end_headers()
        self.wfile.write(DESCRIPTION)

    def log_message(self, *args):
        pass


def answer_searches():
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    udp.bind(("", 1900))
    membership = struct.pack("4s4s", socket.inet_aton(GROUP), socket.inet_aton(ADDRESS))
    udp.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, membership)
    while True:
        data, peer = udp.recvfrom(2048)
        text = data.decode("latin-1")
        if not text.startswith("M-SEARCH * HTTP/1.1") or '"ssdp:discover"' not in text:
            continue
        for target in ("upnp:rootdevice", "urn:schemas-upnp-org:device:MediaRenderer:1"):
            reply = ("HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nEXT:\r\n"
                     f"LOCATION: http://{ADDRESS}:{HTTP_PORT}/description.xml\r\n"
                     "SERVER: Linux/6.1 UPnP/1.0 LabBox/1.0\r\n"
                     f"ST: {target}\r\nUSN: {UUID}::{target}\r\n\r\n")
            udp.sendto(reply.encode(), peer)


threading.Thread(target=answer_searches, daemon=True).start()
HTTPServer((ADDRESS, HTTP_PORT), Description).serve_forever()
