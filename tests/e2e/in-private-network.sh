#!/bin/sh
# Runs a command in a network namespace of its own with only the loopback device up, so that the
# client's fixed build-time addresses and the stand-in's ports belong to this one test. The X
# servers' socket folder is private too: X display numbers are chosen per network namespace, so
# every test's server is :0, and the socket file there is the only way to it from a sandboxed web
# process, which has a network namespace of its own.
exec unshare --net --mount -- sh -c \
    'ip link set lo up && mkdir -p -m 1777 /tmp/.X11-unix &&
     mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && exec "$@"' \
    in-private-network "$@"
