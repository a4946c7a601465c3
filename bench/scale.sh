#!/usr/bin/env bash
# Range scans side by side: "ostrel-cli scan" against nmap -sn (and nmap -p for ports), arp-scan
# and fping, each run once in the same namespaces, with wall time, peak RSS and what it found.
#   bench/scale.sh PATH-TO-ostrel-cli [SCENARIO...]
# Scenarios (default all): lab24 (the test lab's /24 of tests/lab), live1000 and live50 (a /22
# with 1,000 or 50 live addresses), slash16 (an on-link /16 with 40 live addresses), ports (TCP
# port scans of a /24 with firewalled hosts, and of every port of one host; needs nft). Every
# packet stays in namespaces without a route out. Needs root, nmap, arp-scan, fping, /usr/bin/time
# (tools/setup); exit 77 when no lab can be made. A tool that runs past LIMIT seconds (default
# 400) is stopped and shown as such. FLAT_TOOLS and SLASH16_TOOLS pick the peer tools of the flat
# labs (default "nmap_sn nmap_sn_n arpscan fping_g"; the /16 without fping, which needs minutes).
set -euo pipefail
CLI=$(realpath "${1:?usage: bench/scale.sh PATH-TO-ostrel-cli [SCENARIO...]}")
shift
SCENARIOS=("$@")
[ ${#SCENARIOS[@]} -gt 0 ] || SCENARIOS=(lab24 live1000 live50 slash16 ports)
LIMIT=${LIMIT:-400}
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/flatlab.sh"
for program in nmap fping arp-scan /usr/bin/time; do
  command -v "$program" >/dev/null || { echo "bench: $program is missing (run tools/setup bench)" >&2; exit 77; }
done
[ "$(id -u)" -eq 0 ] || { echo "bench: needs root for network namespaces" >&2; exit 77; }
OUT=$(mktemp -d /tmp/ostrel-bench.XXXXXX)
PORTS=22,80,139,445,3389

# Runs a command under /usr/bin/time in namespace $NS; sets WALL (s) and RSS (MB).
measure() { # output-file command...
  local out=$1
  shift
  set +e
  /usr/bin/time -f "%e %M" -o "$OUT/time" timeout "$LIMIT" ip netns exec "$NS" "$@" \
    >"$out" 2>"$out.err"
  local code=$?
  set -e
  read -r WALL RSS_KB < <(tail -n 1 "$OUT/time")
  RSS=$((RSS_KB / 1024))
  [ "$code" -eq 124 ] && WALL=">$LIMIT (stopped)"
  return 0
}
row() { # tool found-live names macs extra
  printf '| %-44s | %10s | %7s | %5s | %5s | %5s | %s\n' "$1" "$WALL" "$RSS" "$2" "$3" "$4" "${5:-}"
}
header() { # title
  echo
  echo "### $1"
  echo
  printf '| %-44s | %10s | %7s | %5s | %5s | %5s | %s\n' tool "wall s" "RSS MB" live names MACs "open ports"
  printf '|%s|%s|%s|%s|%s|%s|%s\n' "$(printf -- '-%.0s' {1..46})" "-----------:" "--------:" \
    "------:" "------:" "------:" "---"
}

ostrel() { # label range option...
  local label=$1 range=$2
  shift 2
  measure "$OUT/o.out" "$CLI" scan "$range" "$@" --csv "$OUT/o.csv"
  local counts=(0 0 0) ports=""
  if [ -f "$OUT/o.csv" ]; then
    read -r -a counts < <(awk -F';' 'NR > 1 { live++; if ($6 != "") names++; if ($4 != "") macs++ }
      END { print live + 0, names + 0, macs + 0 }' "$OUT/o.csv")
    ports=$(awk -F';' 'NR > 1 && $25 != "" { n = split($25, p, ","); for (i = 1; i <= n; i++) print $2 ":" p[i] }' \
      "$OUT/o.csv" | sort -V | paste -sd' ')
    rm -f "$OUT/o.csv"
  fi
  row "ostrel-cli scan $label" "${counts[@]}" "$ports"
  OSTREL_PORTS=$ports
}
nmap_sn() { # range
  measure "$OUT/n.out" nmap -sn "$1"
  row "nmap -sn" $(awk '/^Nmap scan report for/ { live++; if ($0 ~ /\(/) names++ } /^MAC Address:/ { macs++ }
    END { print live + 0, names + 0, macs + 0 }' "$OUT/n.out")
}
# Without reverse names, for reference: nmap's name phase dominates its time in these labs.
nmap_sn_n() { # range
  measure "$OUT/n.out" nmap -sn -n "$1"
  row "nmap -sn -n" $(awk '/^Nmap scan report for/ { live++ } /^MAC Address:/ { macs++ }
    END { print live + 0, 0, macs + 0 }' "$OUT/n.out")
}
nmap_p() { # range
  measure "$OUT/n.out" nmap -p "$PORTS" "$1"
  local ports
  ports=$(awk '/^Nmap scan report for/ { host = $NF; gsub(/[()]/, "", host) }
    $2 == "open" { split($1, p, "/"); print host ":" p[1] }' "$OUT/n.out" | sort -V | paste -sd' ')
  row "nmap -p $PORTS" $(awk '/^Nmap scan report for/ { live++; if ($0 ~ /\(/) names++ } /^MAC Address:/ { macs++ }
    END { print live + 0, names + 0, macs + 0 }' "$OUT/n.out") "$ports"
  [ "$ports" = "$OSTREL_PORTS" ] && echo "| (same open ports as ostrel-cli)" || echo "| (open ports differ from ostrel-cli)"
}
arpscan() { # cidr
  measure "$OUT/a.out" arp-scan -q -I eth0 "$1"
  row "arp-scan" $(awk '$1 ~ /^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$/ && !seen[$1]++ { live++ }
    END { print live + 0, 0, live + 0 }' "$OUT/a.out")
}
fping_g() { # cidr
  measure "$OUT/f.out" fping -a -q -g "$1"
  row "fping -a -g" $(awk 'NF { live++ } END { print live + 0, 0, 0 }' "$OUT/f.out")
}

# nmap -p with any port list; the open ports as "address:port".
nmap_ports() { # port-list target
  measure "$OUT/n.out" nmap -p "$1" "$2"
  local ports
  ports=$(awk '/^Nmap scan report for/ { host = $NF; gsub(/[()]/, "", host) }
    $2 == "open" { split($1, p, "/"); print host ":" p[1] }' "$OUT/n.out" | sort -V | paste -sd' ')
  row "nmap -p$1 $2" $(awk '/^Nmap scan report for/ { live++ } /^MAC Address:/ { macs++ }
    END { print live + 0, 0, macs + 0 }' "$OUT/n.out") "$ports"
}
# The explorer's port scanner on one host.
ostrel_explore() { # host port-list
  measure "$OUT/e.out" "$CLI" explore "$1" ports --ports "$2" --format csv
  local ports
  ports=$(awk -F';' -v host="$1" 'NR > 1 { sub(/\r$/, ""); print host ":" $1 }' "$OUT/e.out" |
    sort -V | paste -sd' ')
  row "ostrel-cli explore $1 ports --ports $2" 1 0 0 "$ports"
}

# A /24 with 13 live hosts that listen on 22 and 80; the last three are firewalled (their closed
# ports never answer: nftables drops the RSTs they send). The issue's case for port scans.
ports_scenario() {
  local prefix="obp$$" i hosts=()
  for i in $(seq 2 14); do hosts+=("10.80.0.$i"); done
  flatlab_up "$prefix" 24 10.80.0.1 "${hosts[@]}"
  trap 'flatlab_down '"$prefix" EXIT
  local host port
  for host in "${hosts[@]}"; do
    for port in 22 80; do
      ip netns exec "$prefix-crowd" socat "TCP-LISTEN:$port,bind=$host,fork,reuseaddr" SYSTEM:true \
        </dev/null >/dev/null 2>&1 &
      echo $! >>"/tmp/$prefix.pids"
    done
  done
  ip netns exec "$prefix-crowd" nft -f - <<'NFT'
table inet bench {
  chain out {
    type filter hook output priority 0;
    ip saddr { 10.80.0.12, 10.80.0.13, 10.80.0.14 } tcp flags & rst == rst drop;
  }
}
NFT
  sleep 1
  NS=$prefix-scan
  header "ports (10.80.0.0/24, 13 hosts listening on 22 and 80, 3 of them firewalled)"
  ostrel "--ports $PORTS" 10.80.0.0/24 --ports "$PORTS"
  nmap_ports "$PORTS" 10.80.0.0/24
  ostrel "--ports 1-1024" 10.80.0.0/24 --ports 1-1024
  nmap_ports 1-1024 10.80.0.0/24
  ostrel_explore 10.80.0.14 1-65535
  nmap_ports - 10.80.0.14
  ostrel_explore 10.80.0.2 1-65535
  nmap_ports - 10.80.0.2
  flatlab_down "$prefix"
  trap - EXIT
}

machine() {
  echo "# $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)), load $(cut -d' ' -f1-3 /proc/loadavg), kernel $(uname -r)"
  echo "# ostrel-cli: $CLI"
}

lab24() {
  # The test lab (tests/lab/lab.sh) in a subshell, so that its teardown trap ends with it.
  (
    source "$HERE/../tests/lab/lab.sh"
    lab_main
    NS=$LAB_SCANNER
    lab_wait_for 30 ip netns exec "$NS" "$CLI" netbios 192.0.2.11 || echo "# nmbd did not answer within 30 s"
    header "lab /24 (192.0.2.0/24, $(lab_host_lines | grep -vc '^silent') hosts and a silent address)"
    ostrel "(defaults)" 192.0.2.0/24
    nmap_sn 192.0.2.0/24
    nmap_sn_n 192.0.2.0/24
    ostrel "--arp --netbios" 192.0.2.0/24 --arp --netbios
    ostrel "--ports $PORTS" 192.0.2.0/24 --ports "$PORTS"
    nmap_p 192.0.2.0/24
    ostrel "--no-sweep --ports $PORTS" 192.0.2.0/24 --no-sweep --ports "$PORTS"
    arpscan 192.0.2.0/24
    fping_g 192.0.2.0/24
  )
}

flat() { # title prefix bits cidr scanner live-address... ; extra tools follow in FLAT_TOOLS
  local title=$1 prefix=$2 bits=$3 cidr=$4 scanner=$5
  shift 5
  flatlab_up "$prefix" "$bits" "$scanner" "$@"
  trap 'flatlab_down '"$prefix" EXIT
  NS=$prefix-scan
  header "$title ($cidr, $# live addresses and the scanner)"
  ostrel "(defaults)" "$cidr"
  local tool
  for tool in $FLAT_TOOLS; do
    "$tool" "$cidr"
  done
  flatlab_down "$prefix"
  trap - EXIT
}

spread() { # a.b count step : count addresses of a.b.0.0/16 spread step apart, from .0.2 on
  local base=$1 count=$2 step=$3 i n
  for ((i = 0; i < count; i++)); do
    n=$((2 + i * step))
    echo "$base.$((n / 256)).$((n % 256))"
  done
}

machine
for scenario in "${SCENARIOS[@]}"; do
  case $scenario in
    lab24) lab24 ;;
    ports) ports_scenario ;;
    live1000)
      FLAT_TOOLS="${FLAT_TOOLS:-nmap_sn nmap_sn_n arpscan fping_g}" flat "/22 with 1,000 live" "obk$$" 22 10.78.0.0/22 \
        10.78.0.1 $(spread 10.78 1000 1) ;;
    live50)
      FLAT_TOOLS="${FLAT_TOOLS:-nmap_sn nmap_sn_n arpscan fping_g}" flat "/22 with 50 live" "obf$$" 22 10.79.0.0/22 \
        10.79.0.1 $(spread 10.79 50 20) ;;
    slash16)
      FLAT_TOOLS="${SLASH16_TOOLS:-nmap_sn nmap_sn_n arpscan}" flat "on-link /16" "obs$$" 16 10.77.0.0/16 \
        10.77.0.1 $(spread 10.77 40 1637) ;;
    *) echo "bench: unknown scenario '$scenario'" >&2; exit 2 ;;
  esac
done
rm -rf "$OUT"
