#!/usr/bin/env bash
# SMTP send benchmark: our sender against Python's smtplib and against the round-trip floor, in
# interleaved runs to the same loopback sink. Usage: run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sh "$here/../../tests/peers/make_certs.sh" "$work" > /dev/null
export SSL_CERT_FILE="$work/ca.pem"
/usr/bin/python3 "$here/measure.py" "$build/bench/smtp_send" "$work"
