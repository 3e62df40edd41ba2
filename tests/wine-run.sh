#!/usr/bin/env bash
# Runs a Windows program under Wine, headless and quiet, in a prefix of its
# own under the build folder (QUORVANE_WINEPREFIX), made on first use.
set -euo pipefail
: "${QUORVANE_WINEPREFIX:?the Wine prefix to use}"
export WINEPREFIX="$QUORVANE_WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  if ! wineboot --init >"$WINEPREFIX.boot.log" 2>&1 </dev/null || ! wineserver --wait; then
    echo "wine-run: Wine cannot start on this machine; see $WINEPREFIX.boot.log" >&2
    exit 125
  fi
fi
exec wine "$@"
