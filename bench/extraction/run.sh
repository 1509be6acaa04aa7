#!/usr/bin/env bash
# Extraction benchmark: bench/extraction/run.sh BUILD_DIR
# The 1,000,000-row address list of the load benchmark, written once into the build dir by that
# benchmark's generator and reused until the generator changes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
driver="$build/bench/extraction/extraction_bench"
generator="$here/../csv_load/generate.py"
shared="$build/bench/csv_load/data/1000000-cp932.csv"
data="$build/bench/extraction/1000000-cp932.csv"
[ -x "$driver" ] || { echo "no driver at $driver: build $build first" >&2; exit 1; }
if [ -f "$shared" ] && [ "$shared" -nt "$generator" ]; then
    data="$shared"
elif [ ! -f "$data" ] || [ "$generator" -nt "$data" ]; then
    echo "generating $data"
    rm -f "$data".*.tmp
    /usr/bin/python3 "$generator" 1000000 "$data.tmp" "$data.utf8.tmp" "$data.eucjp.tmp"
    mv "$data.tmp" "$data"
    rm -f "$data.utf8.tmp" "$data.eucjp.tmp"
fi
/usr/bin/python3 "$here/measure.py" "$driver" "$here/py_extract.py" "$data"
