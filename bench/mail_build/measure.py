#!/usr/bin/python3
"""Runs the mail-building driver and the jinja2 + EmailMessage merge on the same rows and template, one
run each, checks that the first mails agree, and prints mails per second, the ratio and the resident
memory of the driver along the run against the targets."""
import json
import subprocess
import sys

RATIO_TARGET = 50
GROWTH_LIMIT_KIB = 1024  # allocator noise; a mail kept per row would add hundreds of MiB


def run(argv):
    out = subprocess.run(argv, check=True, stdout=subprocess.PIPE, text=True).stdout.split()
    return {out[i]: float(out[i + 1]) for i in range(0, len(out) - 1, 2)}


def main():
    driver, data = sys.argv[1], sys.argv[2]
    here = sys.argv[0].rsplit("/", 1)[0]
    ours = run([driver, data, data + "/sample-ours.json"])
    python = run(["/usr/bin/python3", here + "/py_merge.py", data, data + "/sample-python.json"])
    with open(data + "/sample-ours.json", encoding="utf-8") as f:
        sample_ours = json.load(f)
    with open(data + "/sample-python.json", encoding="utf-8") as f:
        sample_python = json.load(f)
    same = sample_ours == sample_python and ours["check"] == python["check"]

    rate_ours = ours["mails"] / ours["seconds"]
    rate_python = python["mails"] / python["seconds"]
    ratio = rate_ours / rate_python
    growth = ours["rss_end"] - ours["rss_tenth"]
    mails = int(ours["mails"])
    print("rows %d, body %d bytes in UTF-8, 12 merge tags" % (mails, len(sample_ours[0]["body"].encode())))
    print("%-34s %10s %12s" % ("builder", "seconds", "mails/s"))
    print("%-34s %10.2f %12.0f" % ("TCsvMailMaker::At", ours["seconds"], rate_ours))
    print("%-34s %10.2f %12.0f" % ("jinja2 + email.message", python["seconds"], rate_python))
    print("same texts in both:        %s" % ("yes" if same else "NO"))
    print("faster than jinja2:        %.1fx (target >= %d)  %s"
          % (ratio, RATIO_TARGET, "ok" if ratio >= RATIO_TARGET else "MISSED"))
    print("resident memory after %d, %d, %d mails: %.1f, %.1f, %.1f MiB"
          % (mails // 10, mails // 2, mails, ours["rss_tenth"] / 1024, ours["rss_half"] / 1024,
             ours["rss_end"] / 1024))
    print("growth over the last 90%%:  %+.0f KiB (target: none beyond %d KiB)  %s"
          % (growth, GROWTH_LIMIT_KIB, "ok" if growth <= GROWTH_LIMIT_KIB else "MISSED"))
    if not same:
        sys.exit("the two merges disagree: compare %s/sample-*.json" % data)


if __name__ == "__main__":
    main()
