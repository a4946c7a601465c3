#!/usr/bin/env bash
# Integration test of the Active Directory reader: builds the lab with a Samba AD domain
# controller (LAB_WITH_AD=1: provisioned in its namespace, TLS on, 300 computer objects) and runs
# "ostrel-cli ad" in the scanner namespace.
#   tests/lab/directory-test.sh PATH-TO-ostrel-cli
# Exit 0 all checks passed, 1 a check failed, 77 skipped (no namespaces, no Samba DC programs).
set -euo pipefail
CLI=$(realpath "${1:?usage: directory-test.sh PATH-TO-ostrel-cli}")
source "$(dirname "${BASH_SOURCE[0]}")/lab.sh"
for program in samba-tool samba ldapadd python3; do
  command -v "$program" >/dev/null || lab_skip "$program is missing (run tools/setup)"
done
export LAB_WITH_AD=1 LAB_AD_COMPUTERS=300
lab_main
[ "${LAB_AD_FAILED:-0}" = 0 ] || { echo "not ok - the domain controller did not start"; exit 1; }

failures=0
ok() { echo "ok - $*"; }
fail() { failures=$((failures + 1)); echo "not ok - $*"; }
expect_eq() { if [ "$2" = "$3" ]; then ok "$1"; else fail "$1: got '$2', expected '$3'"; fi; }
ad() { # env... -- args...: runs ostrel-cli ad in the scanner; OUT, ERR, CODE
  local envs=()
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  set +e
  OUT=$(ip netns exec "$LAB_SCANNER" env "${envs[@]}" "$CLI" ad "$@" 2>"$LAB_DIR/stderr" </dev/null)
  CODE=$?
  set -e
  ERR=$(tail -n 1 "$LAB_DIR/stderr")
}
common=(ad.lab.test --server dc1.ad.lab.test --ca-file "$LAB_AD_CA")

# Every computer object, read page by page over StartTLS with the lab CA trusted.
ad OSTREL_PASSWORD="$LAB_AD_PASSWORD" -- "${common[@]}" --user Administrator --json
expect_eq "exit code" "$CODE" "0"
count=$(python3 -c 'import json,sys; print(len(json.loads(sys.argv[1])))' "$OUT")
expect_eq "every computer object (300 made + the DC)" "$count" "301"
line=$(python3 -c 'import json,sys
print([c["Description"] + "|" + c["OS"] + "|" + c["Domain"] for c in json.loads(sys.argv[1]) if c["Name"] == "LABWS123"][0])' "$OUT")
expect_eq "a computer's description, OS and domain" "$line" "Lab workstation 123|Windows 10 Pro|AD"
dc=$(python3 -c 'import json,sys
print([c["DNSHostName"] + "|" + c["Addresses"] for c in json.loads(sys.argv[1]) if c["Name"] == "DC1"][0])' "$OUT")
expect_eq "the DC resolves" "$dc" "dc1.ad.lab.test|192.0.2.40"

# Without --server: the domain controller comes from the domain's SRV records.
ad OSTREL_PASSWORD="$LAB_AD_PASSWORD" -- ad.lab.test --ca-file "$LAB_AD_CA" --user Administrator --csv
expect_eq "DC from the SRV records: exit code ($ERR)" "$CODE" "0"

# LDAPS too, and the user in DOMAIN\user form.
ad OSTREL_PASSWORD="$LAB_AD_PASSWORD" -- ad.lab.test --server dc1.ad.lab.test --ca-file "$LAB_AD_CA" --user 'ADLAB\Administrator' --ldaps --csv
expect_eq "LDAPS: exit code ($ERR)" "$CODE" "0"
expect_eq "CSV: header and 301 lines" "$(printf '%s\n' "$OUT" | wc -l)" "302"

# --scan: the computers that resolve (the DC), as records, then scanned.
ad OSTREL_PASSWORD="$LAB_AD_PASSWORD" -- "${common[@]}" --user Administrator --scan --json
expect_eq "--scan: exit code" "$CODE" "0"
scanned=$(python3 -c 'import json,sys
print(" ".join(d["IPv4"] + "/" + d["MachineName"] + "/" + d["Domain"] + "/" + d["MAC"] for d in json.loads(sys.argv[1])))' "$OUT")
expect_eq "--scan: the DC scanned" "$scanned" "192.0.2.40/DC1/AD/02-00-00-00-00-28"

# --users and --groups: the domain's built-in accounts and groups with their fields.
ad OSTREL_PASSWORD="$LAB_AD_PASSWORD" -- "${common[@]}" --user Administrator --users --json
expect_eq "--users: exit code ($ERR)" "$CODE" "0"
admin=$(python3 -c 'import json,sys
u=[u for u in json.loads(sys.argv[1]) if u["Name"] == "Administrator"][0]
print(u["DN"] + "|" + str(u["SID"].startswith("S-1-5-21-") and u["SID"].endswith("-500")))' "$OUT")
expect_eq "--users: the administrator's DN and SID" "$admin" \
  "CN=Administrator,CN=Users,DC=ad,DC=lab,DC=test|True"
ad OSTREL_PASSWORD="$LAB_AD_PASSWORD" -- "${common[@]}" --user Administrator --groups --json
expect_eq "--groups: exit code ($ERR)" "$CODE" "0"
admins=$(python3 -c 'import json,sys
g=[g for g in json.loads(sys.argv[1]) if g["Name"] == "Domain Admins"][0]
print(g["SID"].endswith("-512"), "Administrator" in g["Members"].split(", "))' "$OUT")
expect_eq "--groups: Domain Admins and its member" "$admins" "True True"
ad -- "${common[@]}" --users --scan
expect_eq "--scan does not go with --users" "$CODE" "2"

# The errors the user sees, in plain words.
ad OSTREL_PASSWORD=wrong -- "${common[@]}" --user Administrator
expect_eq "wrong password" "$ERR" \
  "ostrel-cli ad: The domain controller dc1.ad.lab.test refused the user name or password"
ad OSTREL_PASSWORD="$LAB_AD_PASSWORD" -- ad.lab.test --server dc1.ad.lab.test --user Administrator
case "$ERR" in *"certificate of the domain controller dc1.ad.lab.test cannot be verified"*) ok "untrusted certificate refused" ;; *) fail "untrusted certificate: $ERR" ;; esac
ad OSTREL_PASSWORD=x -- ad.lab.test --server 192.0.2.17 --ca-file "$LAB_AD_CA" --user Administrator
case "$ERR" in *"The domain controller 192.0.2.17 cannot be reached"*) ok "unreachable DC" ;; *) fail "unreachable DC: $ERR" ;; esac
ad -- "${common[@]}" --user Administrator --password secret
expect_eq "password on the command line refused" "$CODE" "2"

[ "$failures" -eq 0 ] && echo "directory: all checks passed" || echo "directory: $failures failed"
[ "$failures" -eq 0 ]
