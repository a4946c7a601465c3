#!/usr/bin/env python3
"""Writes the kernel's raw rtnetlink answers of this network namespace into FOLDER:
links.bin, addresses.bin, routes.bin, neighbours.bin (dumps) and link-INDEX.bin (one link).
Each file is every datagram of the answer, concatenated."""
import socket
import struct
import sys

RTM_GETLINK, RTM_GETADDR, RTM_GETROUTE, RTM_GETNEIGH = 18, 22, 26, 30
NLM_F_REQUEST, NLM_F_DUMP = 1, 0x300
NLMSG_DONE, NLMSG_ERROR = 3, 2


def request(kind, family, seq, flags, body):
    payload = body(family)
    return struct.pack("=LHHLL", 16 + len(payload), kind, flags, seq, 0) + payload


def run(message, seq):
    s = socket.socket(socket.AF_NETLINK, socket.SOCK_RAW, 0)
    s.sendto(message, (0, 0))
    out = b""
    while True:
        data = s.recv(65536)
        out += data
        at, finished = 0, False
        while at + 16 <= len(data):
            length, kind, flags, mseq, _ = struct.unpack_from("=LHHLL", data, at)
            if mseq == seq and (kind in (NLMSG_DONE, NLMSG_ERROR) or not flags & 2):
                finished = True
            at += (length + 3) & ~3
        if finished:
            return out


ifinfo = lambda family, index=0: struct.pack("=BxHiII", family, 0, index, 0, 0)
ifaddr = lambda family: struct.pack("=BBBBI", family, 0, 0, 0, 0)
rtmsg = lambda family: struct.pack("=BBBBBBBBI", family, 0, 0, 0, 0, 0, 0, 0, 0)
ndmsg = lambda family: struct.pack("=BxxxiHBB", family, 0, 0, 0, 0)

folder = sys.argv[1]
dumps = [("links", RTM_GETLINK, 0, ifinfo), ("addresses", RTM_GETADDR, 0, ifaddr),
         ("routes", RTM_GETROUTE, 0, rtmsg), ("neighbours", RTM_GETNEIGH, socket.AF_INET, ndmsg)]
for seq, (name, kind, family, body) in enumerate(dumps, start=1):
    with open(f"{folder}/{name}.bin", "wb") as f:
        f.write(run(request(kind, family, seq, NLM_F_REQUEST | NLM_F_DUMP, body), seq))
for index in sys.argv[2:]:
    message = request(RTM_GETLINK, 0, 9, NLM_F_REQUEST, lambda f: ifinfo(f, int(index)))
    with open(f"{folder}/link-{index}.bin", "wb") as f:
        f.write(run(message, 9))
