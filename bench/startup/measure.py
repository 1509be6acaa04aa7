#!/usr/bin/python3
"""Times the process start to the first paint of Pelmora's main window and of a minimal Qt Widgets
window (the peer), interleaved, offscreen, in a fresh home; prints medians, ranges and the ratio
against its target."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import series  # noqa: E402

RUNS = 15
TARGET = 1.5


def main():
    pelmora, peer = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as home:
        os.environ.update({"HOME": home, "XDG_CONFIG_HOME": home + "/.config", "XDG_DATA_HOME": home + "/.local/share",
                           "XDG_RUNTIME_DIR": home, "QT_QPA_PLATFORM": "offscreen"})
        for argv in ([pelmora], [peer]):  # warm the page cache and the font cache
            series.run(argv, stdout=None)
        ours, theirs = [], []
        for _ in range(RUNS):
            ours.append(series.run([pelmora], stdout=None)[1] * 1000)
            theirs.append(series.run([peer], stdout=None)[1] * 1000)
    ratio = [a / b for a, b in zip(ours, theirs)]
    print("%d interleaved runs each, offscreen" % RUNS)
    print("%-40s %-28s %s" % ("figure", "median (range)", "target"))
    print("%-40s %-28s" % ("minimal Qt window, start to paint, ms", series.spread(theirs)))
    print("%-40s %-28s" % ("main window, start to paint, ms", series.spread(ours)))
    print("%-40s %-28s %-10s %s" % ("  ratio to the minimal window", series.spread(ratio, "%.2f"), "<= %.1f" % TARGET,
                                    series.verdict(series.median(ratio), TARGET, higher_is_better=False)))


if __name__ == "__main__":
    main()
