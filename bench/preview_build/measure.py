#!/usr/bin/python3
"""Builds the mails of 100,000 checked rows with TCsvMailMaker::At alone and in the shown preview
window (offscreen), both in each run of the driver, the order alternating from run to run; prints
each figure's median and range over the runs against its target: the preview's rate as a share of
At's, the shortest time between two changes of the progress text, and the heap the built mails
hold against the size of their texts."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import series  # noqa: E402

RUNS = 8
RATE_TARGET = 0.80
PROGRESS_GAP_MS = 50
MEMORY_TARGET = 2.0


def main():
    driver, data = sys.argv[1], sys.argv[2]
    runs = []
    with tempfile.TemporaryDirectory() as home:
        # The default settings, whatever the user's are.
        os.environ.update(QT_QPA_PLATFORM="offscreen", HOME=home, XDG_CONFIG_HOME=home + "/config",
                          XDG_DATA_HOME=home + "/data")
        for i in range(RUNS):
            out, _, _, _ = series.run([driver, data, "at-first" if i % 2 == 0 else "preview-first"])
            runs.append(series.fields(out))

    def col(key):
        return [r[key] for r in runs]

    if any(r["preview_mails"] != r["rows"] for r in runs):
        sys.exit("the preview did not build every row")
    at_rate = [r["rows"] / r["at_seconds"] for r in runs]
    preview_rate = [r["rows"] / r["preview_seconds"] for r in runs]
    share = [p / a for p, a in zip(preview_rate, at_rate)]
    memory = [r["preview_heap_mib"] / r["preview_text_mib"] for r in runs]
    at_memory = [r["at_heap_mib"] / r["at_text_mib"] for r in runs]
    print("%d checked rows, %d runs (At first and preview first in turn), median (range):"
          % (runs[0]["rows"], RUNS))
    print("%-46s %-32s %-14s %s" % ("figure", "median (range)", "target", ""))

    def line(name, values, target="", verdict="", form="%.1f"):
        print("%-46s %-32s %-14s %s" % (name, series.spread(values, form), target, verdict))

    line("TCsvMailMaker::At alone, mails/s", at_rate, "(peer)", "", "%.0f")
    line("preview window (show to built), mails/s", preview_rate, "", "", "%.0f")
    line("  share of At's rate", share, ">= %.2f" % RATE_TARGET,
         series.verdict(series.median(share), RATE_TARGET), "%.3f")
    gaps = col("progress_min_gap_ms")
    line("progress text: shortest gap between changes, ms", gaps, ">= %d" % PROGRESS_GAP_MS,
         series.verdict(min(gaps), PROGRESS_GAP_MS), "%.1f")
    line("progress text changes per build", col("progress_changes"), "", "", "%.0f")
    line("longest wait of the events while building, ms", col("event_max_wait_ms"), "", "", "%.1f")
    line("mails' texts (UTF-16), MiB", col("preview_text_mib"), "", "", "%.1f")
    line("heap held by the preview's mails and window, MiB", col("preview_heap_mib"), "", "", "%.1f")
    line("  against the texts", memory, "<= %.1f" % MEMORY_TARGET,
         series.verdict(max(memory), MEMORY_TARGET, higher_is_better=False), "%.3f")
    line("  the same for At alone (mails only)", at_memory, "", "", "%.3f")


if __name__ == "__main__":
    main()
