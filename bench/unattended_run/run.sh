#!/usr/bin/env bash
# The unattended run of the program, now and as it was before the built mails were held compactly
# (the program of commit TODAY, built beside in BUILD_DIR once), interleaved.
# Usage: run.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
repo="$(cd "$here/../.." && pwd)"
TODAY=1943bdb4631b2649d66bc64df8b7fabfcbd15564
counts="10 1000 10000 100000"

today="$build/bench/unattended_run/today-${TODAY:0:7}"
if [ ! -x "$today/build/ui/pelmora" ]; then
    echo "building the program of $TODAY into $today"
    git -C "$repo" cat-file -e "$TODAY^{commit}" ||
        { echo "commit $TODAY is not in $repo: the comparison needs the repository's history" >&2; exit 1; }
    rm -rf "$today" && mkdir -p "$today/src"
    git -C "$repo" archive "$TODAY" | tar -x -C "$today/src"
    launcher=$(command -v ccache >/dev/null && echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache" || true)
    cmake -S "$today/src" -B "$today/build" -G Ninja -DCMAKE_BUILD_TYPE=Release $launcher >/dev/null
    cmake --build "$today/build" --target pelmora -j "${JOBS:-$(nproc)}" >/dev/null
fi

data="$build/bench/unattended_run/data"
if [ ! -f "$data/rows-100000.csv" ] || [ "$here/generate.py" -nt "$data/rows-100000.csv" ] ||
    [ "$here/../mail_build/generate.py" -nt "$data/rows-100000.csv" ]; then
    echo "generating $data"
    rm -rf "$data.tmp"
    /usr/bin/python3 "$here/generate.py" "$data.tmp" $counts
    rm -rf "$data" && mv "$data.tmp" "$data"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/measure.py" "$build" "$build/ui/pelmora" "$today/build/ui/pelmora" "$data" "$work" \
    "${TODAY:0:7}" $counts
