#!/usr/bin/env bash
# Runs a command inside a private Wine session: a Wine prefix, HOME and data folder in a new
# temporary folder, a private Xvfb display and a Wine virtual desktop on it. Everything it started
# is stopped by its id when the command ends, and the folder removed.
#   scripts/wine-session.sh ctest --preset windows
#   scripts/wine-session.sh scripts/wine-run.sh build/windows/src/app/velkora.exe
# The command sees WINEPREFIX, HOME, XDG_DATA_HOME, DISPLAY and VELKORA_WINE_DESKTOP_PID.
set -euo pipefail

session=$(mktemp -d "${TMPDIR:-/tmp}/velkora-wine.XXXXXX")
xvfb_pid=""
server_pid=""
desktop_pid=""

stop() {
    local status=$?
    # The prefix's own programs first (the desktop, anything a test left), then its server.
    [ -n "$desktop_pid" ] && kill "$desktop_pid" 2>/dev/null || true
    if [ -n "$server_pid" ]; then
        WINEPREFIX="$session/prefix" wineserver -k 2>/dev/null || true
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$session"
    exit "$status"
}
trap stop EXIT
trap 'exit 130' INT TERM

mkdir -p "$session/home" "$session/data"
export HOME="$session/home" XDG_DATA_HOME="$session/data" WINEPREFIX="$session/prefix"
export WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installers: they cannot be had here, and asking for them stalls the boot.
export WINEDLLOVERRIDES="mscoree=;mshtml="

Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp -noreset 4>"$session/display" \
    >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$session/display" ] && break
    sleep 0.1
done
[ -s "$session/display" ] || { echo "wine-session: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$session/display")"
unset WAYLAND_DISPLAY

# The prefix boots with a server of its own, which ends once the boot is done; a persistent
# server started before would make it boot twice, and every COM start would then wait.
wineboot -i >/dev/null 2>&1
wineserver -w
# The prefix's settings, in one import:
# - a crash ends the program instead of waiting on a dialog nobody answers;
# - every program on one virtual desktop: hiding and destroying windows stalls for seconds
#   without a desktop window that answers, and the tests read the screen from it;
# - the skin's face, which Windows has and Wine lacks, drawn with one that has the glyphs.
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' '"ShowCrashDialog"=dword:00000000' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Default"="1280x1024"' '' \
    '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]' \
    '"微软雅黑"="WenQuanYi Micro Hei"' '"宋体"="WenQuanYi Micro Hei"' '' |
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$session/settings.reg"
wine regedit /S "Z:${session//\//\\}\\settings.reg" >/dev/null 2>&1
wineserver -w
# Wine's own faces, for text to be drawn at all, and a face with the Chinese texts' glyphs.
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$WINEPREFIX/drive_c/windows/Fonts/"

# The persistent server, detached from our pipes: CTest waits for every process holding them.
setsid wineserver -f -p </dev/null >/dev/null 2>&1 &
server_pid=$!
setsid wine explorer /desktop=Default,1280x1024 </dev/null >/dev/null 2>&1 &
desktop_pid=$!
export VELKORA_WINE_DESKTOP_PID=$desktop_pid
# Programs started before the desktop window is up make a desktop of their own.
for _ in $(seq 300); do
    xwininfo -root -tree 2>/dev/null | grep -q 'Wine desktop' && break
    sleep 0.1
done

"$@"
