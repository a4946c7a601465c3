#!/usr/bin/env bash
# Integration test of the network-management calls and the SMB2 OS probe against Samba:
# builds the lab (lab.sh), runs the lab test program and ostrel-cli server-info inside the
# scanner namespace and compares with the Samba host's known settings (roles/samba.sh).
#   tests/lab/samba-test.sh PATH-TO-ostrel-cli PATH-TO-ostrel_lab_samba_tests
# Exit 0 all checks passed, 1 a check failed, 77 skipped (no namespaces or no smbd here).
set -euo pipefail
CLI=$(realpath "${1:?usage: samba-test.sh PATH-TO-ostrel-cli PATH-TO-ostrel_lab_samba_tests}")
TESTS=$(realpath "${2:?usage: samba-test.sh PATH-TO-ostrel-cli PATH-TO-ostrel_lab_samba_tests}")
source "$(dirname "${BASH_SOURCE[0]}")/lab.sh"
command -v smbd >/dev/null || lab_skip "smbd is missing (run tools/setup)"
command -v jq >/dev/null || lab_skip "jq is missing"
lab_main

failures=0
ok() { echo "ok - $*"; }
fail() { failures=$((failures + 1)); echo "not ok - $*"; }
expect_eq() { # description actual expected
  if [ "$2" = "$3" ]; then ok "$1"; else fail "$1: got '$2', expected '$3'"; fi
}
in_lab() { ip netns exec "$LAB_SCANNER" "$@"; }

smb=192.0.2.60
lab_wait_for 30 in_lab bash -c "exec 3<>/dev/tcp/$smb/445" || fail "smbd listens within 30 s"

if in_lab "$TESTS" >"$LAB_DIR/gtest.log" 2>&1; then
  ok "lab test program"
else
  fail "lab test program"
  cat "$LAB_DIR/gtest.log"
fi

# Anonymous, as JSON.
json=$(in_lab "$CLI" server-info "$smb" --json 2>"$LAB_DIR/stderr") || fail "server-info exit code $?"
expect_eq "comment" "$(jq -r .server.comment <<<"$json")" "$LAB_SMB_COMMENT"
expect_eq "computer name" "$(jq -r .workstation.computer_name <<<"$json")" "$LAB_SMB_NETBIOS"
expect_eq "LAN group" "$(jq -r .workstation.lan_group <<<"$json")" "$LAB_SMB_WORKGROUP"
expect_eq "SMB2 NetBIOS name" "$(jq -r .smb2.netbios_computer <<<"$json")" "$LAB_SMB_NETBIOS"
remote=$(jq -r .time.elapsed_seconds <<<"$json")
skew=$(($(date +%s) - ${remote:-0}))
if [ "${skew#-}" -le 60 ]; then ok "remote time near now"; else fail "remote time off by $skew s"; fi

# With the user's password from the environment, as a table.
table=$(OSTREL_PASSWORD="$LAB_SMB_PASSWORD" in_lab "$CLI" server-info "$smb" --user "$LAB_SMB_USER" \
  --domain "$LAB_SMB_WORKGROUP" 2>"$LAB_DIR/stderr") || fail "server-info --user exit code $?"
expect_eq "table comment" "$(sed -n 's/^Comment  *//p' <<<"$table")" "$LAB_SMB_COMMENT"

# A wrong password is refused and named on standard error; no password never prompts here.
if OSTREL_PASSWORD=wrong in_lab "$CLI" server-info "$smb" --user "$LAB_SMB_USER" \
  >/dev/null 2>"$LAB_DIR/stderr"; then
  fail "a wrong password was accepted"
else
  grep -q "refused $LAB_SMB_USER: error 1003" "$LAB_DIR/stderr" && ok "wrong password refused" ||
    fail "wrong password: $(cat "$LAB_DIR/stderr")"
fi
code=0
in_lab setsid "$CLI" server-info "$smb" --user "$LAB_SMB_USER" </dev/null >/dev/null \
  2>"$LAB_DIR/stderr" || code=$?
expect_eq "no password, no terminal: bad input" "$code" "2"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
