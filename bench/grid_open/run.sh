#!/usr/bin/env bash
# Grid open benchmark: bench/grid_open/run.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
driver="$build/bench/grid_open/grid_open_bench"
generator="$here/../csv_load/generate.py"  # the load benchmark's 1,000,000-row CP932 file
data="$build/bench/grid_open/addresses-cp932.csv"
[ -x "$driver" ] || { echo "no driver at $driver: build $build first" >&2; exit 1; }
if [ ! -f "$data" ] || [ "$generator" -nt "$data" ]; then
    echo "generating $data"
    /usr/bin/python3 "$generator" "$data.tmp" && mv "$data.tmp" "$data"
fi
/usr/bin/python3 "$here/measure.py" "$driver" "$data"
