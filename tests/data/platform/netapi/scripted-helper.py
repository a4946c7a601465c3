#!/usr/bin/env python3
"""A stand-in for ostrel-netapi-helper that answers from a script instead of a server.

Speaks the helper's pipe protocol (a 4-byte big-endian length, then one JSON object; requests
on descriptor 3, answers on descriptor 4). The answer to a request is the entry of ANSWERS for
its op and resume handle; an op it does not know gets status 50.
"""
import json
import os
import struct

NEVER = 2085923199  # what libnetapi reports for "never"
DOMAIN = {"revision": 1, "authority": 5, "subs": [21, 100, 200, 300]}

ANSWERS = {
    ("UserEnum", 0): {"status": 234, "resume": 5, "entries": [
        {"name": "alice", "full_name": "Alice A.", "comment": "first", "flags": 0x203,
         "last_logon": 1700000000, "last_logoff": NEVER, "acct_expires": NEVER,
         "num_logons": 4, "user_id": 1000}]},
    ("UserEnum", 5): {"status": 0, "resume": 0, "entries": [
        {"name": "bob", "flags": 0x201, "last_logon": 0, "last_logoff": 0,
         "acct_expires": 1800000000, "num_logons": 0, "user_id": 1001}]},
    ("UserModalsGet", 0): {"status": 0, "info": {"domain_name": "FILES", "domain_id": DOMAIN}},
    ("ShareEnum", 0): {"status": 0, "resume": 0},  # no entries: a broken answer
    ("GroupEnum", 0): {"status": 5, "message": "Access denied"},
    # Fields of the wrong type or out of range: read as their defaults, never trusted.
    ("ServerGetInfo", 0): {"status": 0, "info": {
        "name": 5, "platform_id": "500", "version_major": -1, "version_minor": 2 ** 40,
        "type": 3, "comment": ["x"]}},
    ("UserEnum", 9): {"status": 0, "resume": "x", "entries": [
        {"name": 7, "full_name": "Bob", "flags": "x", "user_id": -5,
         "sid": {"revision": 300, "authority": "x", "subs": [21, -2, 2 ** 33, "s", 7]}},
        "not an object"]},
    ("LocalGroupEnum", 0): {"status": 2 ** 40, "entries": []},
}


def read_exactly(fd, count):
    data = b""
    while len(data) < count:
        chunk = os.read(fd, count - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def main():
    while True:
        header = read_exactly(3, 4)
        if header is None:
            return
        request = json.loads(read_exactly(3, struct.unpack(">I", header)[0]))
        answer = ANSWERS.get((request.get("op"), request.get("resume", 0)), {"status": 50})
        body = json.dumps(answer).encode()
        os.write(4, struct.pack(">I", len(body)) + body)


main()
