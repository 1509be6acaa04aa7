#!/usr/bin/python3
"""Runs the grid driver several times on the same file and prints each figure's median and range
against its target.

The target's pairs: in each process, after one pair that is printed apart, the load alone and the
open in the grid (the same load, ReloadCsv and the window's first paint of the grid) are timed in
turns, A B then B A; the ratio is taken pair by pair. Both spans start with no document held and the
grid empty and painted, and neither holds the teardown of a document. Then check-all and the view
switches, a screenful painted at the top, middle and end, and the grid's memory against the
document's."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import series  # noqa: E402

RUNS = 5
TARGET_RATIO = 1.10
TARGET_PAINT_MS = 16
TARGET_VIEW_MS = 50
TARGET_MEMORY_SHARE = 0.10


def parse(out):
    """The driver's lines by their first word: lists of figures for 'pair', one figure set else."""
    lines = {"pair": [], "first": [], "rest": []}
    for line in out.splitlines():
        kind, _, rest = line.partition(" ")
        lines[kind].append(series.fields(rest))
    return lines


def main():
    driver, data = sys.argv[1], sys.argv[2]
    with open(data, "rb") as f:  # page cache warm for every run
        while f.read(1 << 24):
            pass
    pairs, firsts, rests = [], [], []
    for _ in range(RUNS):
        out, _, _, peak = series.run([driver, data])
        lines = parse(out)
        pairs += lines["pair"]
        firsts += lines["first"]
        rest = lines["rest"][0]
        rest["process_peak_mib"] = peak / (1024 * 1024)
        rests.append(rest)

    def col(runs, key):
        return [r[key] for r in runs]

    def ratio(runs):
        return [r["grid_ms"] / r["alone_ms"] for r in runs]

    def own_ratio(runs):
        return [r["grid_ms"] / r["grid_load_ms"] for r in runs]

    print("file: %s, %.1f MiB, %d rows; %d runs of %d timed pairs each" % (
        data, os.path.getsize(data) / 2**20, rests[0]["rows"], RUNS, len(pairs) // RUNS))
    print("load alone: TCsv::LoadFromFile into a new document. grid open: the same load, SetCsv, ReloadCsv")
    print("and the window's first paint of the grid. Each starts with no document and the grid empty;")
    print("neither holds a document's teardown.")
    print("%-42s %-28s %s" % ("figure", "median (range)", "target"))

    def line(name, values, target="", verdict="", form="%.1f"):
        print("%-42s %-28s %-10s %s" % (name, series.spread(values, form), target, verdict))

    def at_most(values, target):
        return series.verdict(series.median(values), target, higher_is_better=False)

    line("load alone, ms", col(pairs, "alone_ms"), "(peer)")
    line("grid open, ms", col(pairs, "grid_ms"))
    line("  of which the load, ms", col(pairs, "grid_load_ms"))
    line("  of which ReloadCsv, ms", col(pairs, "reload_ms"), form="%.2f")
    line("  of which the first paint, ms", col(pairs, "first_paint_ms"), "< %d" % TARGET_PAINT_MS,
         at_most(col(pairs, "first_paint_ms"), TARGET_PAINT_MS), "%.2f")
    line("  ratio to the load alone", ratio(pairs), "<= %.2f" % TARGET_RATIO, at_most(ratio(pairs), TARGET_RATIO),
         "%.3f")
    # The same spans against the load inside the grid span: free of the spread between two loads.
    line("  ratio to the load inside the span", own_ratio(pairs), form="%.3f")
    print("the first pair of each process, where the glyphs drawn and the grid's rows are new to it:")
    line("  load alone, ms", col(firsts, "alone_ms"))
    line("  grid open, ms", col(firsts, "grid_ms"))
    line("  of which ReloadCsv + first paint, ms",
         [r["reload_ms"] + r["first_paint_ms"] for r in firsts], form="%.2f")
    # A process's first load alone is slower too (its memory is new), so the first open is set
    # against the load inside its own span.
    line("  ratio to the load inside the span", own_ratio(firsts), form="%.3f")
    for key, name in [("check_all_ms", "check all rows, ms"), ("checked_view_ms", "checked-rows view, ms"),
                      ("unchecked_view_ms", "unchecked-rows view, ms"), ("all_view_ms", "all-rows view, ms")]:
        line(name, col(rests, key), "< %d" % TARGET_VIEW_MS, at_most(col(rests, key), TARGET_VIEW_MS), "%.2f")
    for key, name in [("paint_top_ms", "paint at the top, ms"), ("paint_middle_ms", "paint in the middle, ms"),
                      ("paint_last_ms", "paint at the last row, ms")]:
        line(name, col(rests, key), "< %d" % TARGET_PAINT_MS, at_most(col(rests, key), TARGET_PAINT_MS), "%.2f")
    share = [r["grid_mib"] / r["document_mib"] for r in rests]
    line("document, MiB", col(rests, "document_mib"))
    line("added by the grid when ready, MiB", col(rests, "grid_ready_mib"))
    line("added by the grid at the end, MiB", col(rests, "grid_mib"))
    line("  share of the document", share, "<= %.2f" % TARGET_MEMORY_SHARE, at_most(share, TARGET_MEMORY_SHARE),
         "%.3f")
    line("process peak, MiB", col(rests, "process_peak_mib"))


if __name__ == "__main__":
    main()
