#!/bin/sh
# The Debian package: built with cpack from the build folder, then installed, upgraded,
# reinstalled and removed with dpkg in a throwaway root (an overlay over this machine's own root,
# in a mount namespace of its own), against platform-sim. Expects a network namespace of its own
# (in-private-network.sh), since the client's addresses are fixed at build time.
#
# usage: deb_package_test.sh BUILD_DIR PLATFORM_SIM
set -eu

build=$1
sim=$2

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: dpkg in a throwaway root needs root"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/velkora-deb-XXXXXX")
sim_pid=
cleanup() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    echo "platform-sim's log:" >&2
    cat "$work/sim.log" >&2 2>/dev/null || true
    exit 1
}

# Two versions of the same package, for an upgrade.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/v1" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/v2" -D CPACK_PACKAGE_VERSION=99.0.0.0 \
    >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack of the upgrade"; }
v1=$(ls "$work"/v1/*.deb)
v2=$(ls "$work"/v2/*.deb)

dpkg-deb --contents "$v1" >"$work/contents"
for path in ./opt/velkora/velkora ./opt/velkora/Stavel.ini ./usr/share/applications/velkora.desktop \
    ./usr/share/icons/hicolor/48x48/apps/velkora.png "./usr/bin/velkora -> /opt/velkora/velkora"; do
    grep -q " $path\$" "$work/contents" || { cat "$work/contents" >&2; fail "$path not in the package"; }
done

# The program opens libcurl and libcrypto itself on first use, so dpkg-shlibdeps cannot see them:
# the package names them, and the program does not ask the loader for them at start.
depends=$(dpkg-deb --field "$v1" Depends)
for package in libcurl4 libssl3; do
    echo ", $depends," | grep -q ", $package[ ,]" || fail "Depends lacks $package: $depends"
done
dpkg-deb --fsys-tarfile "$v1" | tar -xO ./opt/velkora/velkora >"$work/program"
if readelf -d "$work/program" | grep -E 'NEEDED.*\[lib(curl|crypto|ssl)' >&2; then
    fail "the program is linked with libraries it opens itself"
fi

"$sim" --log "$work/sim.log" --ready-file "$work/ready" >"$work/sim.out" 2>&1 &
sim_pid=$!
tries=0
until [ -s "$work/ready" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 300 ] || fail "platform-sim did not get ready"
    sleep 0.1
done

mkdir "$work/upper" "$work/overlay-work" "$work/root"
# Runs a command in the throwaway root: every change lands in $work/upper.
in_root() {
    unshare --mount --propagation private -- sh -ec '
        work=$1; shift
        mount -t overlay overlay -o "lowerdir=/,upperdir=$work/upper,workdir=$work/overlay-work" \
            "$work/root"
        mount -t proc proc "$work/root/proc"
        mount --bind /dev "$work/root/dev"
        mount --bind /sys "$work/root/sys"
        exec chroot "$work/root" "$@"' in-root "$work" "$@"
}

reports() {
    grep -c "GET /controller/istat.controller.php?.*&ext_1=$1&" "$work/sim.log" || true
}

expect_reports() {
    [ "$(reports 2)" -eq "$1" ] || fail "$3: $(reports 2) install reports, expected $1"
    [ "$(reports 6)" -eq "$2" ] || fail "$3: $(reports 6) uninstall reports, expected $2"
}

export DEBIAN_FRONTEND=noninteractive
in_root dpkg -i "$v1" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
expect_reports 1 0 "first install"
in_root test -x /usr/bin/velkora || fail "no velkora on the path"

in_root dpkg -i "$v2" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "upgrade"; }
[ "$(in_root dpkg-query -W -f '${Version}' velkora)" = 99.0.0.0 ] || fail "not upgraded"
in_root dpkg -i "$v2" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "reinstall"; }
expect_reports 1 0 "upgrade and reinstall"

in_root dpkg -r velkora >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -r"; }
expect_reports 1 1 "removal"

# Nothing of the package is left: no file, no record in dpkg's database, and nothing the reports
# wrote beyond dpkg's own bookkeeping.
in_root sh -c '! dpkg -s velkora >/dev/null 2>&1' || fail "velkora still known to dpkg"
for path in /opt/velkora /usr/bin/velkora /usr/share/applications/velkora.desktop \
    /usr/share/icons/hicolor/48x48/apps/velkora.png; do
    in_root sh -c "! test -e $path -o -L $path" || fail "$path left behind"
done
left=$(cd "$work/upper" && find . ! -type d ! -type c \
    ! -path './var/lib/dpkg/*' ! -path './var/log/*' ! -path './var/cache/*' \
    ! -path './usr/share/icons/hicolor/icon-theme.cache' ! -path './usr/share/applications/mimeinfo.cache' \
    ! -path "./${work#/}/*" | sort)
[ -z "$left" ] || fail "left behind in the root: $left"
echo "ok"
