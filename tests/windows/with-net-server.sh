#!/usr/bin/env bash
# Runs a command (a Windows test under Wine) with the HTTP tests' server running on the Linux side:
# Wine's programs reach it on 127.0.0.1. The server's certificate is made afresh, a root of its
# own named 127.0.0.1 by its common name alone (Wine matches a subject's alternative names as DNS
# names only, and falls back to the common name without them);
# the command learns the ports and the certificate (DER) from VELKORA_TEST_HTTP_PORT,
# VELKORA_TEST_HTTPS_PORT, VELKORA_TEST_HTTPS_OTHER_HOST_PORT (on 127.0.0.2, which the certificate
# does not name) and VELKORA_TEST_CERT. The server is stopped by its id afterwards.
set -euo pipefail

. "$(dirname "$0")/server-around.sh"

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 \
    -subj /CN=127.0.0.1 \
    -addext keyUsage=critical,digitalSignature,keyCertSign -addext basicConstraints=critical,CA:TRUE \
    -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null
openssl x509 -in "$dir/cert.pem" -outform der -out "$dir/cert.der"

start_server "$dir/ports" python3 "$(dirname "$0")/net_test_server.py" --cert "$dir/cert.pem" \
    --key "$dir/key.pem" --ready "$dir/ports"
read -r http https other <"$dir/ports"
export VELKORA_TEST_HTTP_PORT=$http VELKORA_TEST_HTTPS_PORT=$https VELKORA_TEST_CERT="$dir/cert.der"
export VELKORA_TEST_HTTPS_OTHER_HOST_PORT=$other
"$@"
