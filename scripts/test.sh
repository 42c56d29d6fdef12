#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test; then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the fuzz targets briefly over their seeds;
# then the Windows build and its tests under Wine, in a private Wine session. Fails when any test
# fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

cmake --preset debug
cmake --build --preset debug -j2
# A test that fails is run once more before the run counts as failed: the window-manager tests
# drive openbox on a two-core machine and have failed once in several full runs,
# and a consistent failure still fails here.
ctest --preset debug -j2 --repeat until-pass:2

cmake --preset asan
cmake --build --preset asan -j2
ctest --preset asan -j2

# The fuzz targets (clang, AddressSanitizer and UBSan), a few seconds each over their seeds.
cmake --preset fuzz
cmake --build --preset fuzz -j2
ctest --preset fuzz -j2

cmake --preset windows
cmake --build --preset windows -j2
scripts/wine-session.sh ctest --preset windows
