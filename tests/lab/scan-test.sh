#!/usr/bin/env bash
# Integration test of the range scan: builds the lab (lab.sh), scans the lab's /24 with
# "ostrel-cli scan" inside the scanner namespace and compares the saved device file with the
# lab's known truth (lab-hosts.txt): live set, names, MACs, vendors and open ports.
#   tests/lab/scan-test.sh PATH-TO-ostrel-cli
# Exit 0 all checks passed, 1 a check failed, 77 skipped (no namespaces here).
set -euo pipefail
CLI=$(realpath "${1:?usage: scan-test.sh PATH-TO-ostrel-cli}")
source "$(dirname "${BASH_SOURCE[0]}")/lab.sh"
lab_main

failures=0
checks=0
ok() { checks=$((checks + 1)); echo "ok - $*"; }
fail() { checks=$((checks + 1)); failures=$((failures + 1)); echo "not ok - $*"; }
expect_eq() { # description actual expected
  if [ "$2" = "$3" ]; then ok "$1"; else fail "$1: got '$2', expected '$3'"; fi
}
mac_text() { echo "$1" | tr 'a-f:' 'A-F-'; }
vendor_of() { # the lab only uses VMware prefixes and locally administered addresses
  case "$1" in
    00:50:56:* | 00:0c:29:*) echo "VMware, Inc." ;;
    *) echo "" ;;
  esac
}

# nmbd registers its names a few seconds after it starts.
if ! lab_wait_for 30 ip netns exec "$LAB_SCANNER" "$CLI" netbios 192.0.2.11; then
  fail "nmbd answered node status within 30 s"
fi

port_list="22,53,80,139,443,8080"
csv="$LAB_DIR/scan.csv"
set +e
ip netns exec "$LAB_SCANNER" "$CLI" scan 192.0.2.1 192.0.2.254 --threads 255 --timeout 300 \
  --netbios --arp --ports "$port_list" --csv "$csv" >"$LAB_DIR/table" 2>"$LAB_DIR/stderr"
code=$?
set -e
expect_eq "scan: exit code" "$code" "0"
grep -q "^IP range scan finished (" "$LAB_DIR/stderr" && ok "scan: finished text" ||
  fail "scan: no finished text in $(cat "$LAB_DIR/stderr")"

# A device line of the saved file as "name=value" pairs by header name (the lab's values hold
# no ";", so the file needs no quoting).
device() { # address
  awk -F';' -v want="$1" 'NR == 1 { for (i = 1; i <= NF; i++) h[i] = $i; next }
    { sub(/\r$/, "") } $2 == want { for (i = 1; i <= NF; i++) print h[i] "=" $i }' "$csv"
}
value() { printf '%s\n' "$2" | sed -n "s/^$1=//p" | head -n 1; }

# The live set: every lab host but the silent address, the second address of multi and the
# scanner itself.
expected_live="192.0.2.1 192.0.2.26"
while read -r name address _; do
  [ "$name" = silent ] || expected_live+=" $address"
done < <(lab_host_lines)
expected_live=$(tr ' ' '\n' <<<"$expected_live" | sort -V | paste -sd' ')
actual_live=$(awk -F';' 'NR > 1 { print $2 }' "$csv" | sort -V | paste -sd' ')
expect_eq "scan: live set" "$actual_live" "$expected_live"

while read -r -u 3 name address mac icmp ports netbios dnsname; do
  [ "$name" = silent ] && continue
  line=$(device "$address")
  expect_eq "$name: MAC" "$(value MAC "$line")" "$(mac_text "$mac")"
  expect_eq "$name: vendor" "$(value NIC "$line")" "$(vendor_of "$mac")"
  if [ "$netbios" != "-" ]; then
    IFS=/ read -r nb_name nb_group nb_user <<<"$netbios"
    expect_eq "$name: NetBIOS name" "$(value Name "$line")" "$nb_name"
    expect_eq "$name: workgroup" "$(value Domain "$line")" "$nb_group"
    expect_eq "$name: user" "$(value User "$line")" "$nb_user"
  elif [ "$dnsname" != "-" ]; then
    expect_eq "$name: reverse name" "$(value Name "$line")" "$dnsname"
  else
    expect_eq "$name: no name" "$(value Name "$line")" ""
  fi
  expected_ports=""
  for port in ${port_list//,/ }; do
    case ",$ports," in *",$port,"*) expected_ports+="${expected_ports:+,}$port" ;; esac
  done
  expect_eq "$name: open ports" "$(value Ports "$line")" "$expected_ports"
  ping_time=$(value ICMP "$line")
  if [ "$icmp" = yes ]; then
    [ "${ping_time:--1}" -ge 0 ] && ok "$name: ping time $ping_time" || fail "$name: ping time '$ping_time'"
  else
    expect_eq "$name: no ping time" "$ping_time" "-1"
  fi
done 3< <(lab_host_lines)

# The second address of multi answers with multi's card.
multi_mac=$(lab_host_lines | awk '$1 == "multi" { print $3 }')
expect_eq "multi (second address): MAC" "$(value MAC "$(device 192.0.2.26)")" "$(mac_text "$multi_mac")"

# The table on stdout lists the same live hosts.
table_live=$(awk 'NR > 1 && $1 == "yes" { print $2 }' "$LAB_DIR/table" | sort -V | paste -sd' ')
expect_eq "table: live hosts" "$table_live" "$expected_live"

# The other target forms find the same hosts within their bounds.
targets_live() { # TARGET... : the live addresses that a scan of the targets lists
  ip netns exec "$LAB_SCANNER" "$CLI" scan "$@" --threads 64 --timeout 300 --arp 2>/dev/null |
    awk 'NR > 1 && $1 == "yes" { print $2 }' | sort -V | paste -sd' '
}
within() { # FIRST LAST : the expected live addresses from FIRST to LAST (last octets)
  tr ' ' '\n' <<<"$expected_live" | awk -F. -v a="$1" -v b="$2" '$4 >= a && $4 <= b' | paste -sd' '
}
expect_eq "targets: CIDR block" "$(targets_live 192.0.2.0/27)" "$(within 1 30)"
expect_eq "targets: range per part" "$(targets_live 192.0.2.12-16)" "$(within 12 16)"
expect_eq "targets: several with commas" "$(targets_live 192.0.2.11,192.0.2.13 192.0.2.26)" \
  "192.0.2.11 192.0.2.13 192.0.2.26"
expect_eq "targets: host name" "$(targets_live web.lab.test)" "192.0.2.12"
printf '# lab\n192.0.2.11 # nbhost\n192.0.2.14-192.0.2.15\n' >"$LAB_DIR/targets.txt"
expect_eq "targets: file" "$(targets_live -iL "$LAB_DIR/targets.txt")" "192.0.2.11 192.0.2.14 192.0.2.15"
set +e
ip netns exec "$LAB_SCANNER" "$CLI" scan 192.0.0.0/8 >/dev/null 2>"$LAB_DIR/stderr"
code=$?
set -e
expect_eq "targets: a /8 is refused" "$code" "2"
grep -q "holds 16777214 addresses" "$LAB_DIR/stderr" && ok "targets: /8 message" ||
  fail "targets: /8 message: $(cat "$LAB_DIR/stderr")"

echo "1..$checks"
[ "$failures" -eq 0 ] || { echo "lab: $failures of $checks checks failed"; exit 1; }
echo "lab: all $checks checks passed"
