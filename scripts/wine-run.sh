#!/usr/bin/env bash
# Runs a Windows program under Wine in the test run's prefix (scripts/wine-session.sh), for CTest
# and by hand: scripts/wine-run.sh build/windows/src/app/velkora.exe
set -euo pipefail
: "${WINEPREFIX:?run it inside scripts/wine-session.sh, or set WINEPREFIX}"
export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"
