#!/usr/bin/env bash
# The typical run's start-up: the time from starting the client to its login window revealed centred
# (the login page shown), and the proportional memory (PSS) of the client with its WebKit processes
# once the page loaded, next to a minimal WebKitGTK window run with the same WebKit settings
# (sandbox, data folders, the same page) and mapped, like the client, once the page committed; both
# are seen the same way, by polling the X server's window tree. The two alternate, each round
# starting with the other one, so that a load on the machine falls on both alike. Then each stays
# on the page with the keyboard focus, untouched, and its own process (web processes apart) is
# measured for CPU time and wake-ups (voluntary context switches of all its threads).
# Runs under a private Xvfb and in a private network namespace, against platform-sim.
# Arguments: build folder (default build/release), rounds (default 7), idle seconds (default 60).
# Prints figures; asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
rounds="${2:-7}"
idle_seconds="${3:-60}"

. bench/startup_session.sh

descendants() {
    echo "$1"
    local child
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do descendants "$child"; done
}
# Lines "PSS_kB RSS_kB name" for a process and everything it started.
memory_of_tree() {
    local pid
    for pid in $(descendants "$1"); do
        awk -v name="$(cat /proc/"$pid"/comm 2>/dev/null)" \
            '/^Rss:/ {rss = $2} /^Pss:/ {pss = $2} END {print pss, rss, name}' \
            /proc/"$pid"/smaps_rollup 2>/dev/null || true
    done
}
# Prints the tree's PSS in kB; the per-process figures go to the log.
pss_of_tree() {
    memory_of_tree "$2" | awk -v what="$1" '{pss += $1; rss += $2; list = list " " $3 "=" int($1 / 1024)}
        END {printf "%-16s PSS %4d MiB, RSS %4d MiB  (PSS per process, MiB:%s)\n",
             what, pss / 1024, rss / 1024, list > "/dev/stderr"; print pss}'
}
settle() { sleep 2; }  # lets the page's late resources and the activation report finish
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

address=""
run_client() {
    local start client
    start=$(now_ms)
    "$work/app/velkora" 2>>"$work/client.err" &
    client=$!
    pids="$pids $client"
    wait_for login_revealed
    echo "$(($(now_ms) - start))" >>"$work/client.ms"
    echo "round $round: client start to login page shown: $(tail -1 "$work/client.ms") ms"
    settle
    pss_of_tree "  client" "$client" 2>&1 >>"$work/client.pss"
    kill "$client"
    wait "$client" 2>/dev/null || true
    [ -n "$address" ] || address="$(page_address)"
}
run_minimal() {
    local start minimal
    start=$(now_ms)
    "$build/bench/velkora_minimal_webkit_window" "$address" "$work/minimal" >"$work/minimal.out" \
        2>>"$work/minimal.err" &
    minimal=$!
    pids="$pids $minimal"
    wait_for minimal_shown
    echo "$(($(now_ms) - start))" >>"$work/minimal.ms"
    echo "round $round: minimal window start to page shown: $(tail -1 "$work/minimal.ms") ms"
    wait_for grep -q loaded "$work/minimal.out"
    settle
    pss_of_tree "  minimal window" "$minimal" 2>&1 >>"$work/minimal.pss"
    kill "$minimal"
    wait "$minimal" 2>/dev/null || true
}

# The client's first start makes its settings and data folders and tells the address of the page;
# it is not counted.
round=0
run_client >/dev/null 2>&1
rm -f "$work/client.ms" "$work/client.pss"
for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then run_client; run_minimal; else run_minimal; run_client; fi
done

client_ms=$(median <"$work/client.ms")
minimal_ms=$(median <"$work/minimal.ms")
client_pss=$(median <"$work/client.pss")
minimal_pss=$(median <"$work/minimal.pss")
echo
echo "medians over $rounds rounds each (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
awk -v c="$client_ms" -v m="$minimal_ms" \
    'BEGIN {printf "  start to page shown: client %d ms, minimal window %d ms, ratio %.2f\n", c, m, c / m}'
awk -v c="$client_pss" -v m="$minimal_pss" \
    'BEGIN {printf "  PSS after loading:   client %.1f MiB, minimal window %.1f MiB, ratio %.2f\n",
            c / 1024, m / 1024, c / m}'

# CPU time in ns and voluntary context switches of a process's threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%d\n", n}'; }
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n}'; }
# Lines "thread-id name switches".
thread_wakeups() {
    local task
    for task in /proc/"$1"/task/*; do
        awk -v id="${task##*/}" '/^Name:/ {name = $2} /^voluntary_ctxt_switches/ {print id, name, $2}' \
            "$task/status" 2>/dev/null || true
    done
}
# The process alone, its web processes apart, once its page has shown and settled.
measure_idle() {
    local what=$1 pid=$2 ns switches
    sleep 5  # the page's late requests, the activation report and the version check end
    ns=$(cpu_ns "$pid")
    switches=$(wakeups "$pid")
    thread_wakeups "$pid" >"$work/threads.before"
    sleep "$idle_seconds"
    ns=$(($(cpu_ns "$pid") - ns))
    switches=$(($(wakeups "$pid") - switches))
    thread_wakeups "$pid" >"$work/threads.after"
    awk -v what="$what" -v t="$ns" -v s="$switches" -v d="$idle_seconds" \
        'BEGIN {printf "  idle for %d s, %-15s %.3f %% of one core, %.2f wake-ups a second\n",
                d, what ":", 100 * t / 1e9 / d, s / d}'
    awk 'NR == FNR {before[$1] = $3; next} {n = $3 - before[$1]; if (n > 0) list = list " " $2 "=" n}
         END {print "    wake-ups by thread:" (list == "" ? " none" : list)}' \
        "$work/threads.before" "$work/threads.after"
}
"$work/app/velkora" 2>>"$work/client.err" &
client=$!
pids="$pids $client"
wait_for login_revealed
measure_idle client "$client"
kill "$client"
wait "$client" 2>/dev/null || true
"$build/bench/velkora_minimal_webkit_window" "$address" "$work/minimal" >/dev/null 2>>"$work/minimal.err" &
minimal=$!
pids="$pids $minimal"
wait_for minimal_shown
# The client takes the keyboard, and its page's caret blinks in the field the page focused; the
# window is given the keyboard too, so that both pages idle alike.
xdotool search --name '^minimal$' windowfocus --sync
measure_idle "minimal window" "$minimal"
kill "$minimal"
wait "$minimal" 2>/dev/null || true

[ -s "$work/client.err" ] && { echo "client errors:"; sort -u "$work/client.err"; }
[ -s "$work/minimal.err" ] && { echo "minimal window errors:"; sort -u "$work/minimal.err"; }
true
