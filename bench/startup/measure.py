#!/usr/bin/python3
"""Times the process start to the end of the first frame of Pelmora's main window (the program's own
main, linked as the program is) and of a minimal Qt Widgets window with one Japanese label in the same
font (the peer), interleaved, offscreen, in one fresh home; prints medians, ranges and the ratio
against its target. Both report their frame from the same code (FirstFrameReport.cpp) once the window
and all its children are painted and the frame is handed to the platform."""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import series  # noqa: E402

RUNS = 21
TARGET = 1.5


def to_first_paint(argv):
    """Seconds from starting the child to its report of the first frame; the teardown after it is
    not counted on either side. What the children write on standard error (the offscreen platform's
    notes) is dropped on both."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    line = proc.stdout.readline()
    painted = time.perf_counter() - start
    proc.stdout.read()
    if proc.wait() != 0 or line != b"painted\n":
        sys.exit("failed: %s" % " ".join(argv))
    return painted


def main():
    pelmora, peer = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as home:
        os.environ.update({"HOME": home, "XDG_CONFIG_HOME": home + "/.config", "XDG_DATA_HOME": home + "/.local/share",
                           "XDG_RUNTIME_DIR": home, "QT_QPA_PLATFORM": "offscreen"})
        for argv in ([pelmora], [peer]):  # warm the page cache and the font cache
            to_first_paint(argv)
        ours, theirs = [], []
        for _ in range(RUNS):
            ours.append(to_first_paint([pelmora]) * 1000)
            theirs.append(to_first_paint([peer]) * 1000)
    ratio = [a / b for a, b in zip(ours, theirs)]
    print("%d interleaved runs each, offscreen" % RUNS)
    print("%-40s %-28s %s" % ("figure", "median (range)", "target"))
    print("%-40s %-28s" % ("minimal Qt window, start to frame, ms", series.spread(theirs)))
    print("%-40s %-28s" % ("main window, start to frame, ms", series.spread(ours)))
    print("%-40s %-28s %-10s %s" % ("  ratio to the minimal window", series.spread(ratio, "%.2f"), "<= %.1f" % TARGET,
                                    series.verdict(series.median(ratio), TARGET, higher_is_better=False)))


if __name__ == "__main__":
    main()
