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

# nmbd registers its names a few seconds after it starts, and answers node status before that
# with a list that lacks them: wait until the answer names the user too.
nbhost_registered() {
  ip netns exec "$LAB_SCANNER" "$CLI" netbios 192.0.2.11 | grep -qx 'User=JSMITH'
}
if ! lab_wait_for 30 nbhost_registered; then
  fail "nmbd answered node status with its names within 30 s"
fi

# A device line of the saved file as "name=value" pairs by header name (the lab's values hold
# no ";", so the file needs no quoting).
device() { # address [file]
  awk -F';' -v want="$1" 'NR == 1 { for (i = 1; i <= NF; i++) h[i] = $i; next }
    { sub(/\r$/, "") } $2 == want { for (i = 1; i <= NF; i++) print h[i] "=" $i }' "${2:-$csv}"
}
value() { printf '%s\n' "$2" | sed -n "s/^$1=//p" | head -n 1; }
# The saved file without the columns that hold times, which differ from run to run.
facts() { # file
  awk -F';' 'NR == 1 { for (i = 1; i <= NF; i++) if ($i !~ /Time|ICMP|ARP|NB|PS|Elapsed|Date/) keep[i] = 1 }
    { sub(/\r$/, ""); line = ""; for (i = 1; i <= NF; i++) if (i in keep) line = line $i ";"; print line }' "$1"
}

# Scans the lab's /24 with the options and checks the saved device file against the known
# truth. The live set follows the options: without --arp a host that only answers ARP stays
# out, and without --netbios a NetBIOS host is known by its reverse name.
check_scan() { # label port-list option...
  local label=$1 port_list=$2
  shift 2
  local with_arp=no with_netbios=no option
  for option in "$@"; do
    [ "$option" = --arp ] && with_arp=yes
    [ "$option" = --netbios ] && with_netbios=yes
  done
  csv="$LAB_DIR/scan-$label.csv"
  local code started elapsed
  started=$(date +%s%N)
  set +e
  ip netns exec "$LAB_SCANNER" "$CLI" scan 192.0.2.1 192.0.2.254 --threads 255 --timeout 300 \
    --ports "$port_list" "$@" --csv "$csv" >"$LAB_DIR/table" 2>"$LAB_DIR/stderr"
  code=$?
  set -e
  elapsed=$((($(date +%s%N) - started) / 1000000))
  echo "# $label: $* --ports $port_list took $elapsed ms"
  expect_eq "$label: exit code" "$code" "0"
  grep -q "^IP range scan finished (" "$LAB_DIR/stderr" && ok "$label: finished text" ||
    fail "$label: no finished text in $(cat "$LAB_DIR/stderr")"

  # The live set: the scanner, the second address of multi and every lab host with a sign of
  # life under these options.
  local expected="192.0.2.1 192.0.2.26" name address mac icmp ports netbios dnsname port
  while read -r name address mac icmp ports netbios dnsname; do
    [ "$name" = silent ] && continue
    local open=no
    for port in ${port_list//,/ }; do
      case ",$ports," in *",$port,"*) open=yes ;; esac
    done
    if [ "$with_arp" = yes ] || [ "$icmp" = yes ] || [ "$open" = yes ] || [ "$dnsname" != "-" ] ||
      { [ "$with_netbios" = yes ] && [ "$netbios" != "-" ]; }; then
      expected+=" $address"
    fi
  done < <(lab_host_lines)
  expected_live=$(tr ' ' '\n' <<<"$expected" | sort -V | paste -sd' ')
  local actual_live
  actual_live=$(awk -F';' 'NR > 1 { print $2 }' "$csv" | sort -V | paste -sd' ')
  expect_eq "$label: live set" "$actual_live" "$expected_live"

  local line expected_ports ping_time
  while read -r -u 3 name address mac icmp ports netbios dnsname; do
    case " $expected_live " in *" $address "*) ;; *) continue ;; esac
    line=$(device "$address")
    expect_eq "$label: $name: MAC" "$(value MAC "$line")" "$(mac_text "$mac")"
    expect_eq "$label: $name: vendor" "$(value NIC "$line")" "$(vendor_of "$mac")"
    if [ "$netbios" != "-" ] && [ "$with_netbios" = yes ]; then
      IFS=/ read -r nb_name nb_group nb_user <<<"$netbios"
      expect_eq "$label: $name: NetBIOS name" "$(value Name "$line")" "$nb_name"
      expect_eq "$label: $name: workgroup" "$(value Domain "$line")" "$nb_group"
      expect_eq "$label: $name: user" "$(value User "$line")" "$nb_user"
    elif [ "$dnsname" != "-" ]; then
      expect_eq "$label: $name: reverse name" "$(value Name "$line")" "$dnsname"
    else
      expect_eq "$label: $name: no name" "$(value Name "$line")" ""
    fi
    expected_ports=""
    for port in ${port_list//,/ }; do
      case ",$ports," in *",$port,"*) expected_ports+="${expected_ports:+,}$port" ;; esac
    done
    expect_eq "$label: $name: open ports" "$(value Ports "$line")" "$expected_ports"
    ping_time=$(value ICMP "$line")
    if [ "$icmp" = yes ]; then
      [ "${ping_time:--1}" -ge 0 ] && ok "$label: $name: ping time $ping_time" ||
        fail "$label: $name: ping time '$ping_time'"
    else
      expect_eq "$label: $name: no ping time" "$ping_time" "-1"
    fi
  done 3< <(lab_host_lines)

  # The second address of multi answers with multi's card.
  local multi_mac
  multi_mac=$(lab_host_lines | awk '$1 == "multi" { print $3 }')
  expect_eq "$label: multi (second address): MAC" "$(value MAC "$(device 192.0.2.26)")" \
    "$(mac_text "$multi_mac")"

  # The table on stdout lists the same live hosts.
  local table_live
  table_live=$(awk 'NR > 1 && $1 == "yes" { print $2 }' "$LAB_DIR/table" | sort -V | paste -sd' ')
  expect_eq "$label: table: live hosts" "$table_live" "$expected_live"
}

# The shared sweeps (the default) and every host probed on its own find the same facts.
check_scan sweep "22,53,80,139,443,8080" --netbios --arp
check_scan single "22,53,80,139,443,8080" --netbios --arp --no-sweep
expect_eq "sweep and single: same device file but for times" \
  "$(facts "$LAB_DIR/scan-sweep.csv")" "$(facts "$LAB_DIR/scan-single.csv")"
check_scan ports "22,80,139,445,3389"
check_scan ports-single "22,80,139,445,3389" --no-sweep
expect_eq "ports and ports-single: same device file but for times" \
  "$(facts "$LAB_DIR/scan-ports.csv")" "$(facts "$LAB_DIR/scan-ports-single.csv")"
check_scan ports-netbios "22,80,139,445,3389" --netbios --arp --rate 200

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
