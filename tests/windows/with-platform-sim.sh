#!/usr/bin/env bash
# Runs a command (a Windows test under Wine) with platform-sim, the Linux build's stand-in for the
# platform's servers, listening on the build's addresses (127.0.0.1, ports 47801 to 47807): Wine's
# sockets belong to its server's network, so the stand-in cannot have a namespace of its own here.
#   with-platform-sim.sh PLATFORM-SIM [ITS OPTIONS...] -- COMMAND...
# The command learns the request log's path from VELKORA_SIM_LOG; the stand-in is stopped by its
# id afterwards.
set -euo pipefail

sim=$1
shift
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    options+=("$1")
    shift
done
shift
[ -x "$sim" ] || { echo "with-platform-sim: no $sim: build the debug preset first" >&2; exit 1; }

. "$(dirname "$0")/server-around.sh"

start_server "$dir/ready" "$sim" --log "$dir/sim.log" --upgrader-log "$dir/upgrader.log" \
    --ready-file "$dir/ready" ${options[@]+"${options[@]}"}
export VELKORA_SIM_LOG="$dir/sim.log"
"$@"
