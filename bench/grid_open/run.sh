#!/usr/bin/env bash
# Grid open benchmark: bench/grid_open/run.sh BUILD_DIR
# Opens the load benchmark's 1,000,000-row CP932 address list: its file when the load benchmark has
# written it, else one made here by the same generator.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
driver="$build/bench/grid_open/grid_open_bench"
generator="$here/../csv_load/generate.py"
[ -x "$driver" ] || { echo "no driver at $driver: build $build first" >&2; exit 1; }
data="$build/bench/csv_load/data/1000000-cp932.csv"
if [ ! -f "$data" ] || [ "$generator" -nt "$data" ]; then
    data="$build/bench/grid_open/1000000-cp932.csv"
    if [ ! -f "$data" ] || [ "$generator" -nt "$data" ]; then
        echo "generating $data"
        scratch="$(mktemp -d)"
        trap 'rm -rf "$scratch"' EXIT
        # The generator writes the list in CP932, UTF-8 and EUC-JP; only the first is used.
        /usr/bin/python3 "$generator" 1000000 "$scratch/cp932.csv" "$scratch/utf8.csv" "$scratch/eucjp.csv"
        mv "$scratch/cp932.csv" "$data"
    fi
fi
/usr/bin/python3 "$here/measure.py" "$driver" "$data"
