# Sourced by the scripts that run a Windows test with a server on the Linux side: a temporary
# folder ($dir), the server started in the background by start_server and stopped by its id, and
# the folder removed, when the script ends, with the command's status.
dir=$(mktemp -d "${TMPDIR:-/tmp}/velkora-server.XXXXXX")
server=""
stop() {
    local status=$?
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$dir"
    exit "$status"
}
trap stop EXIT

# start_server READY-FILE COMMAND...: starts it and waits until it wrote the ready file.
start_server() {
    local ready=$1
    shift
    "$@" </dev/null 2>"$dir/server.err" &
    server=$!
    for _ in $(seq 100); do
        [ -s "$ready" ] && return 0
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    echo "$(basename "$0"): the server did not start:" >&2
    cat "$dir/server.err" >&2
    return 1
}
