#!/usr/bin/env bash
# Preview build benchmark: bench/preview_build/run.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
driver="$build/bench/preview_build/preview_build_bench"
data="$build/bench/preview_build/data"
[ -x "$driver" ] || { echo "no driver at $driver: build $build first" >&2; exit 1; }
if [ ! -f "$data/rows.csv" ] || [ "$here/generate.py" -nt "$data/rows.csv" ] ||
    [ "$here/../mail_build/generate.py" -nt "$data/rows.csv" ]; then
    echo "generating $data"
    rm -rf "$data.tmp"
    /usr/bin/python3 "$here/generate.py" "$data.tmp"
    rm -rf "$data" && mv "$data.tmp" "$data"
fi
/usr/bin/python3 "$here/measure.py" "$driver" "$data"
