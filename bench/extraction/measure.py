#!/usr/bin/python3
"""Runs the extraction driver and the Python peer in turn on the same file and prints each figure's
median and range against its target: the preview window's rate against the condition list's (in
the same run), and the way from the file to the selected rows against the peer's, with the tests
alone on rows in memory beside it."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import series  # noqa: E402

RUNS = 5


def main():
    driver, peer, data = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(data, "rb") as f:  # page cache warm for every run
        while f.read(1 << 24):
            pass
    ours, theirs = [], []
    for _ in range(RUNS):
        out, _, _, peak = series.run([driver, data])
        figures = series.fields(out)
        figures["peak_mib"] = peak / 2**20
        ours.append(figures)
        out, _, _, peak = series.run(["/usr/bin/python3", peer, data])
        figures = series.fields(out)
        figures["peak_mib"] = peak / 2**20
        theirs.append(figures)
        if figures["matches"] != ours[-1]["direct_matches"] or figures["rows"] != ours[-1]["rows"]:
            sys.exit("the peer selected %d of %d rows, the conditions %d of %d" % (
                figures["matches"], figures["rows"], ours[-1]["direct_matches"], ours[-1]["rows"]))

    rows = ours[0]["rows"]
    direct = [rows / r["direct_ms"] * 1000 for r in ours]
    preview = [rows / r["preview_ms"] * 1000 for r in ours]
    python = [rows / r["test_ms"] * 1000 for r in theirs]
    python_read = [rows / (r["test_ms"] + r["read_ms"]) * 1000 for r in theirs]
    preview_share = [r["share"] for r in ours]
    over_python = [d / p for d, p in zip(direct, python)]
    print("file: %s, %.1f MiB, %d data rows, %d selected, %d interleaved runs" % (
        data, os.path.getsize(data) / 2**20, rows, ours[0]["direct_matches"], RUNS))
    print("%-44s %-34s %-10s %s" % ("figure", "median (range)", "target", ""))

    def line(name, values, target="", verdict="", form="%.0f"):
        print("%-44s %-34s %-10s %s" % (name, series.spread(values, form), target, verdict))

    line("condition list directly, rows/s", direct)
    line("preview window offscreen, rows/s", preview)
    line("  preview rate / direct rate", preview_share, ">= 0.80",
         series.verdict(series.median(preview_share), 0.80), "%.3f")
    # The file to the selected rows on both sides: the program loads its document once and tests
    # it; the peer reads the file with the csv module and tests the rows.
    whole = [rows / (r["load_ms"] + r["direct_ms"]) * 1000 for r in ours]
    whole_over_python = [w / p for w, p in zip(whole, python_read)]
    line("TCsv load and the list directly, rows/s", whole)
    line("Python csv, reading and tests, rows/s", python_read)
    line("  file to selection, ours / Python", whole_over_python, ">= 10",
         series.verdict(series.median(whole_over_python), 10), "%.1f")
    # The tests alone, on rows already in memory on both sides.
    line("Python csv, tests on rows in memory, rows/s", python)
    line("  tests alone, direct / Python", over_python, "", "", "%.1f")
    line("memory the first preview adds, MiB", [r["preview_mib"] for r in ours], "", "", "%.1f")
    line("driver peak (document included), MiB", [r["peak_mib"] for r in ours], "", "", "%.1f")
    line("Python peak, MiB", [r["peak_mib"] for r in theirs], "", "", "%.1f")


if __name__ == "__main__":
    main()
