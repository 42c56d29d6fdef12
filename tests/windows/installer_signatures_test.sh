#!/usr/bin/env bash
# The installer's Authenticode signature, and those of the velkora.exe and the uninstaller it puts
# in place, checked with osslsigncode against the certificate they were signed with; then the
# installation is removed again. Runs in the Wine session, with platform-sim around it for the
# reports (with-platform-sim.sh).
#   installer_signatures_test.sh INSTALLER CERTIFICATE
set -euo pipefail
installer=$1
cert=$2
here=$(mktemp -d "${TMPDIR:-/tmp}/velkora-signatures.XXXXXX")
trap 'rm -rf "$here"' EXIT
folder="$here/app"
windows_folder="Z:${folder//\//\\}"

verify() {
    if osslsigncode verify -CAfile "$cert" -in "$1" >"$here/verify.log" 2>&1; then
        echo "signed: $(basename "$1")"
    else
        echo "not signed as expected: $1" >&2
        cat "$here/verify.log" >&2
        failed=1
    fi
}

failed=0
verify "$installer"
wine "$installer" /S "/D=$windows_folder"
for file in velkora.exe Uninstall.exe; do
    if [ -f "$folder/$file" ]; then
        verify "$folder/$file"
    else
        echo "not installed: $file" >&2
        failed=1
    fi
done
# In place (_?=), so that it ends only once it has done its work.
[ -f "$folder/Uninstall.exe" ] && wine "$folder/Uninstall.exe" /S "_?=$windows_folder"
exit "$failed"
