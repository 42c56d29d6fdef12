#!/usr/bin/env bash
# What the client's main thread does before its login page is asked for, next to the minimal
# WebKitGTK window (bench/client_startup.sh), in counts that a loaded machine does not change:
# - system calls of the main thread up to the first web process's start (its bubblewrap), but for
#   getpid, which the GL library calls a varying few thousand times from run to run; with
#   the synced writes, the files opened (shared libraries apart) and the processes started (each
#   counted once, whatever it tried to run);
# - instructions of the main thread up to the first load request (webkit_web_view_load_uri; the
#   client's first is its view's blank page, a million instructions before the login page's).
# Runs under a private Xvfb and in a private network namespace, against platform-sim, with strace
# and valgrind. Arguments: build folder (default build/release). Prints figures; asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"

. bench/startup_session.sh

# Runs "$@" in the background until the file holds the text (or exists, without one), then
# ends it and what it started directly (a tracer's program); up to 600 s under valgrind.
run_until() {
    local file=$1 pattern=$2 pid child
    shift 2
    "$@" >/dev/null 2>&1 &
    pid=$!
    pids="$pids $pid"
    for _ in $(seq 6000); do
        if [ -z "$pattern" ] && compgen -G "$file" >/dev/null; then break; fi
        if [ -n "$pattern" ] && grep -qF -- "$pattern" "$file" 2>/dev/null; then break; fi
        sleep 0.1
    done
    sleep 1
    child=$(pgrep -P "$pid" || true)
    kill $child "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
web_process_start='execve("/usr/bin/bwrap", ["/usr/bin/bwrap", "--args"'
trace() {
    run_until "$work/$1.strace" "$web_process_start" strace -f -b execve -ttt -o "$work/$1.strace" "${@:2}"
    awk -v what="$1" -v mark="$web_process_start" '
        NR == 1 {main = $1}
        index($0, mark) {exit}
        $3 ~ /^execve\(/ && $1 != main {started[$1]}
        $1 != main || $3 ~ /^(<\.\.\.|getpid\()/ {next}
        {calls++}
        $3 ~ /^(fsync|fdatasync)\(/ {synced++}
        $3 ~ /^openat\(/ && $0 !~ /\.so[."]/ {opened++}
        END {printf "  %-15s %5d system calls, %d synced writes, %d files opened, %d programs started\n",
             what ":", calls, synced, opened, length(started)}' "$work/$1.strace"
}
instructions() {
    run_until "$work/$1.cg.1-01" "" valgrind --tool=callgrind --separate-threads=yes \
        --dump-before=webkit_web_view_load_uri --callgrind-out-file="$work/$1.cg" "${@:2}"
    if [ ! -f "$work/$1.cg.1-01" ]; then
        printf "  %-15s no load request reached\n" "$1:"
        return
    fi
    awk -v what="$1" '/^(totals|summary):/ {n = $2}
        END {printf "  %-15s %6.1f million instructions\n", what ":", n / 1e6}' "$work/$1.cg.1-01"
}

# The client's first start makes its settings and data folders and tells the address of the page.
"$work/app/velkora" 2>/dev/null &
client=$!
pids="$pids $client"
wait_for login_revealed
kill "$client"
wait "$client" 2>/dev/null || true
address="$(page_address)"

echo "main thread up to the first web process's start (strace):"
trace client "$work/app/velkora"
trace minimal "$build/bench/velkora_minimal_webkit_window" "$address" "$work/minimal"
echo "main thread up to the first load request (callgrind):"
instructions client "$work/app/velkora"
instructions minimal "$build/bench/velkora_minimal_webkit_window" "$address" "$work/minimal"
