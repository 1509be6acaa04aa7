#!/usr/bin/env bash
# Start-up benchmark: bench/startup/run.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
for driver in startup_bench startup_peer; do
    [ -x "$build/bench/startup/$driver" ] || { echo "no $driver in $build/bench/startup: build $build first" >&2; exit 1; }
done
/usr/bin/python3 "$here/measure.py" "$build/bench/startup/startup_bench" "$build/bench/startup/startup_peer"
