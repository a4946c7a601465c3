#!/usr/bin/env bash
# The GUI on an on-link /16: builds the flat lab of scale.sh (10.79.0.0/16, the scanner and 40
# live addresses), starts the program inside the scanner namespace on a private Xvfb display,
# types the range into the first address box and presses Enter. It samples the program's CPU
# time and resident set every second, takes screenshots while the scan runs and after it ended
# (the scan counts as ended once the program stays idle for three seconds), and prints the wall
# time, the peak RSS and where the screenshots are. Needs root, Xvfb and xdotool (tools/setup screenshot bench).
#   bench/gui-slash16.sh PATH-TO-ostrel [OUTPUT-DIR]
set -euo pipefail
APP=$(realpath "${1:?usage: bench/gui-slash16.sh PATH-TO-ostrel [OUTPUT-DIR]}")
OUT=$(realpath -m "${2:-build/gui-slash16}")
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/flatlab.sh"
[ "$(id -u)" -eq 0 ] || { echo "bench: needs root for network namespaces" >&2; exit 77; }
for program in Xvfb xdotool import; do
  command -v "$program" >/dev/null || { echo "bench: $program is missing (run tools/setup bench)" >&2; exit 77; }
done
mkdir -p "$OUT"
PREFIX="g16$$"
DISPLAY_NUMBER=:$((90 + $$ % 9))
HOME_DIR=$(mktemp -d /tmp/ostrel-gui16.XXXXXX)
spread() { # count step: addresses of 10.79.0.0/16 spread step apart, from .0.2 on
  local i n
  for ((i = 0; i < $1; i++)); do
    n=$((2 + i * $2))
    echo "10.79.$((n / 256)).$((n % 256))"
  done
}
cleanup() {
  set +e
  [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  flatlab_down "$PREFIX" >/dev/null 2>&1
  rm -rf "$HOME_DIR"
}
trap cleanup EXIT
flatlab_up "$PREFIX" 16 10.79.0.1 $(spread 40 1637)

Xvfb "$DISPLAY_NUMBER" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
sleep 1
export DISPLAY=$DISPLAY_NUMBER
ip netns exec "$PREFIX-scan" env HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR" \
  QT_QPA_PLATFORM=xcb "$APP" >"$OUT/ostrel.log" 2>&1 &
APP_PID=$!
window=""
for _ in $(seq 1 60); do
  window=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "bench: the program showed no window" >&2; exit 1; }
sleep 2
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
# The first address box has the focus when the program starts.
xdotool type --delay 20 "10.79.0.0/16"
xdotool key Return

cpu() { awk '{ print $14 + $15 }' "/proc/$APP_PID/stat"; }
rss_mb() { awk '/VmHWM/ { print int($2 / 1024) }' "/proc/$APP_PID/status"; }
started=$(date +%s.%N)
last=$(cpu)
idle=0
shot=0
for second in $(seq 1 600); do
  sleep 1
  now=$(cpu)
  if [ $((now - last)) -le 2 ] && [ "$second" -gt 5 ]; then
    idle=$((idle + 1))
  else
    idle=0
  fi
  last=$now
  if [ "$second" -eq 10 ] && [ $shot -eq 0 ]; then
    import -window root "$OUT/during.png"
    shot=1
  fi
  [ $idle -ge 3 ] && break
done
ended=$(date +%s.%N)
import -window root "$OUT/after.png"
awk -v a="$started" -v b="$ended" -v rss="$(rss_mb)" \
  'BEGIN { printf "wall %.1f s (the three idle seconds at the end left out), peak RSS %s MB\n", b - a - 3, rss }'
echo "screenshots: $OUT/during.png $OUT/after.png"
