#!/usr/bin/env bash
# CSV load benchmark: bench/csv_load/run.sh BUILD_DIR
# The address lists (100k, 1M and 4M rows in three encodings, about 4.4 GB) are written once into
# the build dir and reused until generate.py changes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
driver="$build/bench/csv_load/csv_load_bench"
data="$build/bench/csv_load/data"
[ -x "$driver" ] || { echo "no driver at $driver: build $build first" >&2; exit 1; }
mkdir -p "$data"
rm -f "$build"/bench/csv_load/addresses-cp932.csv  # the earlier single file
for rows in 100000 1000000 4000000; do
    files=("$data/$rows-cp932.csv" "$data/$rows-utf8bom.csv" "$data/$rows-eucjp.csv")
    fresh=1
    for f in "${files[@]}"; do
        { [ -f "$f" ] && [ "$f" -nt "$here/generate.py" ]; } || fresh=0
    done
    if [ "$fresh" = 0 ]; then
        echo "generating $rows rows in $data"
        rm -f "${files[@]}" "${files[@]/%/.tmp}"
        /usr/bin/python3 "$here/generate.py" "$rows" "${files[@]/%/.tmp}"
        for f in "${files[@]}"; do mv "$f.tmp" "$f"; done
    fi
done
/usr/bin/python3 "$here/measure.py" "$driver" "$data"
