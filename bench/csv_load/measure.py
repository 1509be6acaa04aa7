#!/usr/bin/python3
"""Times the CSV load driver (TCsv::LoadFromFile, then every cell read), Python's csv module (every
cell read) and iconv (the decoding floor) on the same files, in interleaved repetitions, and prints
medians, ranges and the ratios against their targets. Before timing, a checksum of every cell of
our reading is compared with Python's reading of the same file under the reader's documented rules:
control characters dropped (CR among them, TAB and LF kept), VT read as LF, and for the JIS X 0208
code pages (UTF-8, EUC-JP) the inbound mapping fix.

usage: measure.py DRIVER DATA_DIR [ROWS...]   (default: all sizes)"""
import os
import statistics
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import series  # noqa: E402

REPS = 3
SIZES = [100_000, 1_000_000, 4_000_000]
PYTHON_UP_TO = 1_000_000  # Python and the checksum at these sizes; 4M shows our growth
# file tag, name, Python codec, iconv name, mapping fix
ENCODINGS = [("cp932", "CP932", "cp932", "CP932", False),
             ("utf8bom", "UTF-8 with BOM", "utf-8-sig", "UTF-8", True),
             ("eucjp", "EUC-JP", "euc_jp", "EUC-JP-MS", True)]
TARGET_PYTHON_WALL = 10.0
TARGET_PYTHON_CPU = 5.0
TARGET_ICONV_WALL = 1.0
TARGET_MEMORY = 1.6
TARGET_GROWTH = 1.25  # time and memory per row at 4M rows at most this times that at 1M

PY_READER = """import csv, sys
rows = chars = 0
with open(sys.argv[1], encoding=sys.argv[2], newline='') as f:
    for row in csv.reader(f):
        rows += 1
        for cell in row:
            chars += len(cell)
print('rows', rows, 'chars', chars)
"""

CONTROLS = {c: None for c in list(range(0x20)) + [0x7F, 0x80] if c not in (0x09, 0x0A, 0x0B)}
CONTROLS[0x0B] = 0x0A
JIS_FIX = {0x2016: 0x2225, 0x00A2: 0xFFE0, 0x00A3: 0xFFE1, 0x00AC: 0xFFE2, 0x2014: 0x2015,
           0x203E: 0xFFE3, 0x2212: 0xFF0D, 0x301C: 0xFF5E}


def python_checksum(path, codec, fix):
    import csv
    table = str.maketrans({**CONTROLS, **(JIS_FIX if fix else {})})
    crc = 0
    rows = 0
    with open(path, encoding=codec, newline="") as f:
        for row in csv.reader(f):
            rows += 1
            text = "".join(cell.translate(table) + "\x1f" for cell in row) + "\x1e"
            crc = zlib.crc32(text.encode("utf-16-le"), crc)
    return "rows %d crc %08x" % (rows, crc)


def run(argv, stdout=subprocess.PIPE):
    out, wall, cpu, peak = series.run(argv, stdout)
    return {"wall": wall, "cpu": cpu, "peak": peak, "out": out.strip()}


def warm(path):
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass


def spread(values, fmt="%.2f"):
    return (fmt + " [" + fmt + "-" + fmt + "]") % (statistics.median(values), min(values), max(values))


def verdict(value, target, at_least):
    return "ok" if (value >= target if at_least else value <= target) else "MISSED"


def check(driver, path, codec, fix):
    ours = run([driver, "--checksum", path])["out"]
    ours = ours.replace(" cols 20", "")
    # Python's reading of a file is kept beside it: it takes longer than all the timed runs.
    cache = path + ".python-checksum"
    stamp = "%d %d" % (os.path.getsize(path), os.stat(path).st_mtime_ns)
    theirs = None
    if os.path.exists(cache):
        with open(cache) as f:
            saved_stamp, _, saved = f.read().partition("\n")
        theirs = saved if saved_stamp == stamp else None
    if theirs is None:
        theirs = python_checksum(path, codec, fix)
        with open(cache, "w") as f:
            f.write(stamp + "\n" + theirs)
    if ours != theirs:
        sys.exit("checksum differs on %s: ours %s, python %s" % (path, ours, theirs))
    return ours


def measure(driver, path, rows, enc):
    tag, name, codec, iconv_name, fix = enc
    size = os.path.getsize(path)
    with_python = rows <= PYTHON_UP_TO
    checked = check(driver, path, codec, fix) if with_python else "not compared (same generator)"
    warm(path)
    sides = {"TCsv": [driver, path], "iconv floor": ["iconv", "-f", iconv_name, "-t", "UTF-16LE", path]}
    if with_python:
        sides["python csv"] = ["/usr/bin/python3", "-c", PY_READER, path, codec]
    results = {side: [] for side in sides}
    order = list(sides)
    with open(os.devnull, "wb") as null:
        for rep in range(REPS):
            for side in order[rep % len(order):] + order[:rep % len(order)]:  # rotate who goes first
                results[side].append(run(sides[side], stdout=null if side == "iconv floor" else
                                         subprocess.PIPE))
    mb = 1024 * 1024
    print("== %s rows, %s, %.1f MiB; checksum %s" % (format(rows, ","), name, size / mb, checked))
    print("   %-12s %-22s %-22s %s" % ("side", "wall s", "CPU s", "peak MiB"))
    for side in order:
        r = results[side]
        print("   %-12s %-22s %-22s %s" % (side, spread([x["wall"] for x in r]), spread([x["cpu"] for x in r]),
                                          spread([x["peak"] / mb for x in r], "%.0f")))
    ours = results["TCsv"]
    lines = []
    if with_python:
        py = results["python csv"]
        lines.append(("wall, times python's", [p["wall"] / o["wall"] for o, p in zip(ours, py)],
                      TARGET_PYTHON_WALL, True))
        lines.append(("CPU, times python's", [p["cpu"] / o["cpu"] for o, p in zip(ours, py)],
                      TARGET_PYTHON_CPU, True))
    lines.append(("wall / iconv floor", [o["wall"] / i["wall"] for o, i in zip(ours, results["iconv floor"])],
                  TARGET_ICONV_WALL, False))
    lines.append(("peak / file size", [o["peak"] / size for o in ours], TARGET_MEMORY, False))
    for label, values, target, at_least in lines:
        median = statistics.median(values)
        print("   %-22s %s  (target %s %g)  %s" % (label, spread(values), ">=" if at_least else "<=", target,
                                                   verdict(median, target, at_least)))
    return {"wall": statistics.median(x["wall"] for x in ours), "peak": statistics.median(x["peak"] for x in ours),
            "size": size, "rows": rows}


def main():
    driver, data = sys.argv[1], sys.argv[2]
    sizes = [int(a) for a in sys.argv[3:]] or SIZES
    growth = {}
    for rows in sizes:
        for enc in ENCODINGS:
            path = os.path.join(data, "%d-%s.csv" % (rows, enc[0]))
            growth.setdefault(enc[1], []).append(measure(driver, path, rows, enc))
    if 1_000_000 not in sizes or 4_000_000 not in sizes:
        return
    print("== growth of TCsv from 1M to 4M rows (per row; linear is 1.00)")
    for name, points in growth.items():
        small, large = points[sizes.index(1_000_000)], points[sizes.index(4_000_000)]
        scale = large["rows"] / small["rows"]
        wall = large["wall"] / small["wall"] / scale
        memory = large["peak"] / small["peak"] / scale
        print("   %-15s wall %.2f, peak memory %.2f  (target <= %g)  %s" % (
            name, wall, memory, TARGET_GROWTH, verdict(max(wall, memory), TARGET_GROWTH, False)))


if __name__ == "__main__":
    main()
