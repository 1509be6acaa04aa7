#!/usr/bin/python3
"""Runs the CSV load driver, Python's csv module and iconv on the same CP932 file, one run each, and
prints wall time, peak memory and the ratios against the targets."""
import os
import subprocess
import sys
import time

PY_READER = ("import csv, sys\n"
             "with open(sys.argv[1], encoding='cp932', newline='') as f:\n"
             "    rows = list(csv.reader(f))\n"
             "print('rows', len(rows))\n")


def run(argv, stdout=subprocess.PIPE):
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=stdout)
    out = proc.stdout.read().decode() if stdout == subprocess.PIPE else ""
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit("failed: %s (status %d)" % (" ".join(argv), status))
    return wall, usage.ru_maxrss * 1024, out.strip()


def main():
    driver, data = sys.argv[1], sys.argv[2]
    size = os.path.getsize(data)
    with open(data, "rb") as f:  # page cache warm for everyone
        while f.read(1 << 24):
            pass
    with open(os.devnull, "wb") as null:
        results = [
            ("TCsv::LoadFromFile",) + run([driver, data]),
            ("python3 csv (cp932)",) + run(["/usr/bin/python3", "-c", PY_READER, data]),
            ("iconv CP932->UTF-16LE",) + run(["iconv", "-f", "CP932", "-t", "UTF-16LE", data], stdout=null),
        ]
    mb = 1024 * 1024
    print("file: %s, %.1f MiB" % (data, size / mb))
    print("%-24s %9s %11s  %s" % ("reader", "wall s", "peak MiB", "output"))
    for name, wall, peak, out in results:
        print("%-24s %9.2f %11.1f  %s" % (name, wall, peak / mb, out))
    ours, python, iconv = results
    speedup = python[1] / ours[1]
    floor = ours[1] / iconv[1]
    memory = ours[2] / size
    print("faster than python csv: %.1fx (target >= 6)  %s" % (speedup, "ok" if speedup >= 6 else "MISSED"))
    print("time over iconv floor:  %.2fx (target <= 2)  %s" % (floor, "ok" if floor <= 2 else "MISSED"))
    print("peak memory / file:     %.2fx (target <= 2.5) %s" % (memory, "ok" if memory <= 2.5 else "MISSED"))


if __name__ == "__main__":
    main()
