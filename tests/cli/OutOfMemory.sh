#!/usr/bin/env bash
# ostrel-cli under a small address-space limit opens a large device list: it must say that memory
# ran out (std::bad_alloc caught in Main.cpp) instead of dying with "terminate called ...".
#   OutOfMemory.sh PATH-TO-OSTREL-CLI
set -uo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 96 MiB of text, under the device-list size limit: reading and decoding it needs more than the
# 160 MiB the process may map.
{ printf 'IPv4;Name\r\n'; head -c $((96 << 20)) /dev/zero | tr '\0' 'x'; } > "$work/big.csv"
err=$( (ulimit -v $((160 << 10)); exec "$cli" open "$work/big.csv") 2>&1 >/dev/null)
code=$?
echo "exit code $code, stderr: $err"
[ "$code" -eq 2 ] || { echo "FAIL: expected exit code 2"; exit 1; }
grep -q "not enough memory" <<<"$err" || { echo "FAIL: no out-of-memory message"; exit 1; }
echo "PASS"
