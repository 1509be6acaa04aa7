#!/usr/bin/env bash
# CSV load benchmark: bench/csv_load/run.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
driver="$build/bench/csv_load/csv_load_bench"
data="$build/bench/csv_load/addresses-cp932.csv"
[ -x "$driver" ] || { echo "no driver at $driver: build $build first" >&2; exit 1; }
if [ ! -f "$data" ] || [ "$here/generate.py" -nt "$data" ]; then
    echo "generating $data"
    /usr/bin/python3 "$here/generate.py" "$data.tmp" && mv "$data.tmp" "$data"
fi
/usr/bin/python3 "$here/measure.py" "$driver" "$data"
