#!/usr/bin/env bash
# Makes the Wine prefix the smoke suite runs in, once: a new prefix reports
# Windows 7, which Node refuses, so it is switched to Windows 10.
# Usage: make-wine-prefix.sh PREFIX
set -euo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all
unset DISPLAY
ready=$WINEPREFIX/.windows-10
[ -f "$ready" ] && exit 0
rm -rf "$WINEPREFIX"
# Wine's own messages are kept, and shown only if a step fails.
log=$(mktemp)
trap 'echo "making the wine prefix failed; Wine said:" >&2; cat "$log" >&2' ERR
wineboot --init >>"$log" 2>&1
winecfg /v win10 >>"$log" 2>&1
wineserver -w >>"$log" 2>&1
trap - ERR
rm -f "$log"
touch "$ready"
echo "wine prefix ready: $WINEPREFIX ($(wine --version))"
