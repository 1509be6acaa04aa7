#!/usr/bin/python3
"""Interleaved runs of the send window and of the sender alone, each sending the same mails to one
loopback sink (bench/smtp_send/SmtpSink.cpp); the order rotates between repetitions. The window
runs with the settings' defaults (protocol-log file on, CSV send logs off) and once more with the
CSV send logs on. A window run of 10 mails gives what showing the window costs whatever the count
(fonts, styles, the backing store). Prints medians and ranges of the rates, the CPU time per mail
and the memory the sending adds to the built mails, and the ratios against their targets.
Usage: measure.py BENCH_BUILD_DIR WORK_DIR"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import series  # noqa: E402

MAILS = int(os.environ.get("SEND_RUN_BENCH_COUNT", "10000"))
REPETITIONS = 7
RATE_TARGETS = {"window": 0.9, "window-csv": 0.85}  # the window's rate over the sender's
MEMORY_TARGET = 1.0  # what the window adds while sending, over the mails' own size
MODES = ["direct", "window", "window-csv", "window-10"]


def main():
    bench, work = sys.argv[1], sys.argv[2]
    # The window's settings, protocol logs and send logs go to the work folder.
    os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "config")
    os.environ["HOME"] = work
    sink = subprocess.Popen([bench + "/smtp_send/smtp_sink"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            text=True)
    port = sink.stdout.readline().split()[1]
    results = {mode: [] for mode in MODES}
    try:
        for repetition in range(REPETITIONS):
            order = MODES[repetition % len(MODES):] + MODES[:repetition % len(MODES)]
            for mode in order:
                argv = [bench + "/send_run/send_run_bench", mode.replace("-10", ""), port,
                        "10" if mode == "window-10" else str(MAILS)]
                results[mode].append(series.fields(series.run(argv)[0]))
    finally:
        sink.stdin.close()  # the sink serves until its input closes
        sink.wait()

    def rates(mode):
        return [r["mails"] / r["seconds"] for r in results[mode]]

    def cpu_us(mode):
        return [r["cpu"] / r["mails"] * 1e6 for r in results[mode]]

    def mails_mb(mode):
        return [(r["built"] - r["base"]) / 2**20 for r in results[mode]]

    def added_mb(mode):
        return [(r["peak"] - r["built"]) / 2**20 for r in results[mode]]

    fixed = series.median(added_mb("window-10"))
    print("send_run: %d ISO-2022-JP mails in one batch to a loopback sink, through the send window "
          "(offscreen) and through the sender alone; %d interleaved repetitions, median (range)"
          % (MAILS, REPETITIONS))
    print("  %-40s %22s %20s %20s %22s" % ("", "mails/s", "CPU us/mail", "mails' size MB", "added sending MB"))
    for label, mode in (("sender alone", "direct"), ("window, protocol-log file (defaults)", "window"),
                        ("window, protocol-log file + CSV logs", "window-csv")):
        print("  %-40s %22s %20s %20s %22s" % (label, series.spread(rates(mode), "%.0f"), series.spread(cpu_us(mode)),
                                              series.spread(mails_mb(mode)), series.spread(added_mb(mode))))
    print("  showing the window at all (a 10-mail run) adds %s MB" % series.spread(added_mb("window-10")))

    def ratio_line(text, values, target, higher=True):
        sign = ">=" if higher else "<="
        print("  %-52s %s (target %s %s)  %s" % (text, series.spread(values, "%.2f"), sign, target,
                                               series.verdict(series.median(values), target, higher)))

    for mode, target in RATE_TARGETS.items():
        ratio_line("rate %s / sender alone:" % mode, [w / d for w, d in zip(rates(mode), rates("direct"))],
                   target)
    ratio_line("window's added memory / mails' size:",
               [a / m for a, m in zip(added_mb("window"), mails_mb("window"))], MEMORY_TARGET, False)
    ratio_line("the same without the window's fixed %.1f MB:" % fixed,
               [(a - fixed) / m for a, m in zip(added_mb("window"), mails_mb("window"))], MEMORY_TARGET, False)


if __name__ == "__main__":
    main()
