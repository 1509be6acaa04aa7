#!/usr/bin/env bash
# The send window against the sender alone, interleaved, to the loopback sink of bench/smtp_send.
# Usage: run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/measure.py" "$build/bench" "$work"
