# Sourced by the start-up benchmarks from the project's folder, with $build set and the script's
# arguments in place. First the programs are built and the script runs again in a private network
# namespace; there, a work folder with a copy of the client, a private Xvfb, HOME and data folder,
# and platform-sim answering; everything started goes when the script ends. Then the polls that
# tell the client's login pair and the minimal window shown.
if [ -z "${VELKORA_BENCH_PRIVATE:-}" ]; then
    cmake --build "$build" -j2 --target velkora platform-sim velkora_minimal_webkit_window >/dev/null
    VELKORA_BENCH_PRIVATE=1 exec tests/e2e/in-private-network.sh "$0" "$@"
fi
work="$(mktemp -d)"
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/app" "$work/home" "$work/data" "$work/minimal"
cp "$build/src/app/velkora" "$work/app/velkora"

read -r display < <(Xvfb -displayfd 1 -screen 0 1400x900x24 -nolisten tcp 2>/dev/null &
    echo "$!" >"$work/xvfb.pid")
pids="$(cat "$work/xvfb.pid")"
export DISPLAY=":$display" HOME="$work/home" XDG_DATA_HOME="$work/data"
"$build/tools/platform-sim/platform-sim" --log "$work/sim.log" --ready-file "$work/ready" \
    >/dev/null 2>&1 &
pids="$pids $!"
until [ -s "$work/ready" ]; do sleep 0.05; done

now_ms() { date +%s%3N; }
# Polls until the command succeeds; 120 s at most (a loaded machine starts slowly).
wait_for() {
    local deadline=$(($(now_ms) + 120000))
    until "$@"; do
        [ "$(now_ms)" -lt "$deadline" ] || { echo "bench: timed out: $*" >&2; exit 1; }
        sleep 0.02
    done
}
login_revealed() {
    [ "$(xwininfo -root -tree 2>/dev/null | grep -c '("velkora" "Velkora")  1024x700+188+100')" -ge 2 ]
}
minimal_shown() { xwininfo -root -tree 2>/dev/null | grep -q '"minimal": ("velkora_minimal_webkit_window"'; }
# The page's address as the client asked for it, once the client has started once.
page_address() {
    echo "http://127.0.0.1:47801$(grep -m1 'GET /controller/client.php' "$work/sim.log" | cut -d' ' -f4)"
}
