#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build side by side for the seconds given, each on its corpus
# (tests/fuzz/corpus/<name>, read only) and a working corpus of its own in BUILD/corpus/<name>.
# Fails when a target finds a fault; the input that shows it is kept in BUILD/artifacts/.
# With --fresh the working corpora start empty, and the seed, Qt's hash seed and the addresses are
# fixed (comparisons with pointers feed the mutator), so what a run tries depends only on the tree,
# and how far it gets on how fast the machine is.
#   tests/fuzz/run.sh [--fresh] BUILD SECONDS
set -uo pipefail
fresh=0
if [ "${1:-}" = --fresh ]; then
    fresh=1
    shift
fi
build=$1 seconds=$2
seeds_root=$(cd "$(dirname "$0")" && pwd)/corpus
mkdir -p "$build/artifacts" "$build/logs"

fixed=()
if [ $fresh = 1 ]; then
    export QT_HASH_SEED=0
    setarch -R true 2>/dev/null && fixed=(setarch -R)
fi

names=() pids=()
for target in "$build"/tests/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=$(basename "$target")
    work=$build/corpus/$name
    [ $fresh = 1 ] && rm -rf "$work"
    mkdir -p "$work"
    options=(-max_total_time="$seconds" -rss_limit_mb=4096 -timeout=30 -print_final_stats=1
             -artifact_prefix="$build/artifacts/$name-")
    [ $fresh = 1 ] && options+=(-seed=1 -reload=0)
    corpora=("$work")
    [ -d "$seeds_root/$name" ] && corpora+=("$seeds_root/$name")
    "${fixed[@]}" "$target" "${options[@]}" "${corpora[@]}" >"$build/logs/$name.log" 2>&1 &
    names+=("$name") pids+=($!)
done
if [ ${#names[@]} = 0 ]; then
    echo "no fuzz targets in $build/tests/fuzz" >&2
    exit 1
fi

failed=0
for i in "${!names[@]}"; do
    name=${names[$i]} log=$build/logs/${names[$i]}.log
    if wait "${pids[$i]}"; then
        echo "$name: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "$log")"
    else
        failed=1
        echo "$name: FAILED (log $log)"
        grep -m1 'INFO: Seed' "$log"
        awk '/^==[0-9]+==|check failed/ { shown = 1 } shown { print } /^SUMMARY/ { exit }' "$log" | head -60
        grep 'Test unit written' "$log"
    fi
done
exit $failed
