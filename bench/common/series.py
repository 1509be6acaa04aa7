"""Figures of repeated, interleaved benchmark runs: the median and range of a series, and the
resource use of one child process."""
import os
import statistics
import subprocess
import sys
import time


def median(values):
    return statistics.median(values)


def spread(values, form="%.1f"):
    """'median (low to high)' of the series."""
    return ("%s (%s to %s)" % (form, form, form)) % (median(values), min(values), max(values))


def verdict(value, target, higher_is_better=True):
    met = value >= target if higher_is_better else value <= target
    return "ok" if met else "MISSED"


def run(argv, stdout=subprocess.PIPE):
    """Runs a child to its end; returns its output, wall seconds, CPU seconds and peak resident
    bytes (from wait4, so the child's whole life)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=stdout)
    out = proc.stdout.read().decode() if stdout == subprocess.PIPE else ""
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit("failed: %s (status %d)" % (" ".join(argv), status))
    return out, wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss * 1024


def fields(text):
    """'key value key value ...' as a dict of floats."""
    words = text.split()
    return {words[i]: float(words[i + 1]) for i in range(0, len(words) - 1, 2)}
