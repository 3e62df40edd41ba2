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
# One server for the whole run, kept for 30 s after its last program ends:
# a program that starts while a server of 3 s' grace is shutting down can
# fail to connect ("wine client error"). A server already running answers
# status 2, which is what is wanted.
# A server, and the services its first program starts, keep the descriptors
# they were started with for as long as they run: started on the caller's
# pipes, they would hold them open, and the caller would read the end of
# the program's output only at the server's end. So a server started here
# starts on /dev/null, with its services, before the program runs.
if wineserver -p30 </dev/null >/dev/null 2>&1; then
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
fi
exec wine "$@"
