#!/usr/bin/env bash
# Integration test of the Wake-on-LAN broadcast: builds the lab (lab.sh) and runs the sender's
# tests in the scanner namespace against the listener on the host wol (roles/wol.sh).
#   tests/lab/wol-test.sh PATH-TO-ostrel-cli PATH-TO-ostrel_lab_wol_tests
# Exit 0 passed, 1 failed, 77 skipped (no namespaces or no python3 here).
set -euo pipefail
TESTS=$(realpath "${2:?usage: wol-test.sh PATH-TO-ostrel-cli PATH-TO-ostrel_lab_wol_tests}")
source "$(dirname "${BASH_SOURCE[0]}")/lab.sh"
command -v python3 >/dev/null || lab_skip "python3 is missing (run tools/setup)"
lab_main

wol=$(awk '$1 == "wol" { print $2 }' "$LAB_HOSTS_FILE")
# The listener is up once its socket is bound.
if ! lab_wait_for 10 sh -c "ip netns exec '$(lab_ns wol)' ss -lun | grep -q ':9 '"; then
  echo "lab: the wake listener on $wol did not start: $(cat "$LAB_DIR/wol-listener.log")" >&2
  exit 1
fi
set +e
ip netns exec "$LAB_SCANNER" env LAB_WOL_LOG="$LAB_DIR/$LAB_WOL_LOG_NAME" "$TESTS" \
  >"$LAB_DIR/wol-tests.log" 2>&1
code=$?
set -e
cat "$LAB_DIR/wol-tests.log"
if [ "$code" -eq 0 ] && grep -q '^\[  SKIPPED' "$LAB_DIR/wol-tests.log"; then
  echo "lab: the wake tests skipped inside the lab" >&2
  exit 1
fi
exit "$code"
