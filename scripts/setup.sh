#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the demo need.
# Idempotent and non-interactive; this is the one place that lists packages.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # test and benchmark libraries, and the tracer and instruction counter of the start-up's counts
  googletest libgtest-dev libgmock-dev libbenchmark-dev strace valgrind
  # HTTP client, and the in-process server used by tests and the platform stand-in
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev ca-certificates curl
  # windows, painting and the browser engine, and the sandbox its web processes run in
  libgtk-3-dev libwebkit2gtk-4.1-dev bubblewrap
  # the desktop's proxy through GIO (GNOME's settings and libproxy), for pages and transfers alike
  glib-networking gsettings-desktop-schemas
  # the face the skin asks for falls back to this one
  fonts-wqy-microhei
  # a display, input and screenshots for the end-to-end tests and the demo; a private network
  # namespace per end-to-end test
  xvfb xdotool x11-utils imagemagick iproute2 util-linux
  # the Debian package: cpack's dependency scan and dpkg
  dpkg-dev
  # a real window manager for the end-to-end suite, and a private session
  # bus for the notification item's tests
  openbox dbus-daemon
  # the Windows build (mingw-w64 with POSIX threads, so std::thread links) and its tests under
  # Wine (64-bit only); Wine's own fonts are copied into each test prefix; the Linux-side server
  # of its HTTP tests, with a certificate made for each run
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 fonts-wine python3 openssl
  # the Windows installer (makensis) and its Authenticode signatures
  nsis osslsigncode
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages (${missing[*]}); run this script as root" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
