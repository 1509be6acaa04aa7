#!/usr/bin/python3
"""Runs the grid driver several times on the same file and prints each figure's median and range
against its target: the grid made ready against the load alone (measured in the same run), check-all
and the view switches, a screenful painted at the top, middle and end, and the grid's memory
against the document's."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import series  # noqa: E402

RUNS = 5


def main():
    driver, data = sys.argv[1], sys.argv[2]
    with open(data, "rb") as f:  # page cache warm for every run
        while f.read(1 << 24):
            pass
    runs = []
    for _ in range(RUNS):
        out, _, _, peak = series.run([driver, data])
        figures = series.fields(out)
        figures["process_peak_mib"] = peak / (1024 * 1024)
        runs.append(figures)

    def col(key):
        return [r[key] for r in runs]

    ratio = [r["ready_ms"] / r["load_alone_ms"] for r in runs]
    grid_share = [r["grid_mib"] / r["document_mib"] for r in runs]
    print("file: %s, %.1f MiB, %d rows, %d runs" % (data, os.path.getsize(data) / 2**20, runs[0]["rows"], RUNS))
    print("%-36s %-28s %s" % ("figure", "median (range)", "target"))

    def line(name, values, target, verdict, form="%.1f"):
        print("%-36s %-28s %-22s %s" % (name, series.spread(values, form), target, verdict))

    line("TCsv::LoadFromFile alone, ms", col("load_alone_ms"), "(peer)", "")
    line("load + ReloadCsv + first paint, ms", col("ready_ms"), "", "")
    line("  of which ReloadCsv + first paint", col("reload_paint_ms"), "", "")
    line("  ratio to the load alone", ratio, "<= 1.10",
         series.verdict(series.median(ratio), 1.10, higher_is_better=False), "%.3f")
    for key, name in [("check_all_ms", "check all rows, ms"), ("checked_view_ms", "checked-rows view, ms"),
                      ("unchecked_view_ms", "unchecked-rows view, ms"), ("all_view_ms", "all-rows view, ms")]:
        line(name, col(key), "< 50", series.verdict(series.median(col(key)), 50, higher_is_better=False), "%.2f")
    for key, name in [("first_paint_ms", "first paint, ms"), ("paint_top_ms", "paint at the top, ms"),
                      ("paint_middle_ms", "paint in the middle, ms"), ("paint_last_ms", "paint at the last row, ms")]:
        line(name, col(key), "< 16", series.verdict(series.median(col(key)), 16, higher_is_better=False), "%.2f")
    line("document, MiB", col("document_mib"), "", "")
    line("added by the grid when ready, MiB", col("grid_ready_mib"), "", "")
    line("added by the grid at the end, MiB", col("grid_mib"), "", "")
    line("  share of the document", grid_share, "<= 0.10",
         series.verdict(series.median(grid_share), 0.10, higher_is_better=False), "%.3f")
    line("process peak, MiB", col("process_peak_mib"), "", "")


if __name__ == "__main__":
    main()
