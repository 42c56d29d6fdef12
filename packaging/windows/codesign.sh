#!/bin/sh
# Signs a Windows program in place with osslsigncode (Authenticode, SHA-256):
#   codesign.sh [-t TIMESTAMP-URL] CERTIFICATE KEY FILE
# CERTIFICATE and KEY are PEM files (the certificate may carry its chain). The signed file replaces
# FILE only once it is whole.
set -eu
timestamp=""
if [ "$1" = "-t" ]; then
    timestamp=$2
    shift 2
fi
cert=$1 key=$2 file=$3
set -- -certs "$cert" -key "$key" -h sha256 -n Velkora
[ -n "$timestamp" ] && set -- "$@" -ts "$timestamp"
rm -f "$file.signed"
osslsigncode sign "$@" -in "$file" -out "$file.signed" >/dev/null
mv -f "$file.signed" "$file"
