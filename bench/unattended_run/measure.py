#!/usr/bin/python3
"""Interleaved unattended runs ("-a", offscreen) of the program now and of the program as it was
before the built mails were held compactly ("today"), each sending the rows of a CSV file through
bench/mail_build's template to one loopback sink (bench/smtp_send/SmtpSink.cpp) in one batch. Each
run has a home of its own (settings, project, logs); the order of the two programs alternates. The
memory a mail costs is the peak resident memory of the whole process (wait4) over that of a run of
the first count's mails, per mail more. Prints medians and ranges, and the ratio against its target.
Usage: measure.py BUILD_DIR PROGRAM_NOW PROGRAM_TODAY DATA_DIR WORK_DIR TODAY_NAME COUNT..."""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import series  # noqa: E402

REPETITIONS = 5
TARGET = 1 / 3  # the memory a mail costs now, over what it cost
PROGRAMS = ["now", "today"]


def run(build, program, data, work, port, count):
    """The peak resident bytes and the seconds of one unattended run of count mails."""
    home = os.path.join(work, "home")
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(os.path.join(home, "runtime"), mode=0o700)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               XDG_RUNTIME_DIR=home + "/runtime",
               QT_LOGGING_RULES="default.warning=false")  # the offscreen plugin's size-hint notes
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)  # no display: the program runs offscreen
    os.environ.clear()
    os.environ.update(env)
    project = os.path.join(home, "bench.PLMX")
    series.run([build + "/bench/unattended_run/unattended_setup", project, data + "/template.ini",
                "%s/rows-%d.csv" % (data, count), port, home + "/LOG", "0"])
    # Exits with 0 only when every mail was sent.
    _, seconds, _, peak = series.run([program, "-a", "-p=" + project], stdout=subprocess.DEVNULL)
    return peak, seconds


def main():
    build, now, today, data, work, today_name = sys.argv[1:7]
    counts = [int(c) for c in sys.argv[7:]]
    programs = {"now": now, "today": today}
    sink = subprocess.Popen([build + "/bench/smtp_send/smtp_sink"], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True)
    port = sink.stdout.readline().split()[1]
    environment = dict(os.environ)
    peaks = {(p, c): [] for p in PROGRAMS for c in counts}
    seconds = {(p, c): [] for p in PROGRAMS for c in counts}
    try:
        for repetition in range(REPETITIONS):
            for count in counts:
                order = PROGRAMS if repetition % 2 == 0 else PROGRAMS[::-1]
                for program in order:
                    peak, wall = run(build, programs[program], data, work, port, count)
                    peaks[(program, count)].append(peak)
                    seconds[(program, count)].append(wall)
    finally:
        os.environ.clear()
        os.environ.update(environment)
        sink.stdin.close()  # the sink serves until its input closes
        sink.wait()

    base = counts[0]

    def per_mail(program, count):  # KB a mail, repetition by repetition
        return [(p - b) / (count - base) / 1024
                for p, b in zip(peaks[(program, count)], peaks[(program, base)])]

    print("unattended_run: the program itself, -a offscreen, bench/mail_build's template (twelve merge "
          "tags, a 2 KB body) over the rows of a CSV file to a loopback sink in one batch; \"today\" is "
          "the program of %s, built beside; %d interleaved repetitions, median (range)"
          % (today_name, REPETITIONS))
    print("  peak resident memory of the process; a mail costs (peak - peak of a %d-mail run) / (mails - %d)"
          % (base, base))
    print("  %-14s %24s %24s %22s %22s %18s" % ("", "peak MiB today", "peak MiB now", "KB a mail today",
                                                 "KB a mail now", "seconds now/today"))
    for count in counts[1:]:
        mib = {p: [v / 2**20 for v in peaks[(p, count)]] for p in PROGRAMS}
        time = [n / t for n, t in zip(seconds[("now", count)], seconds[("today", count)])]
        print("  %-14s %24s %24s %22s %22s %18s" % (
            "{:,} mails".format(count), series.spread(mib["today"]), series.spread(mib["now"]),
            series.spread(per_mail("today", count), "%.2f"), series.spread(per_mail("now", count), "%.2f"),
            series.spread(time, "%.2f")))
    for count in counts[1:]:
        ratios = [n / t for n, t in zip(per_mail("now", count), per_mail("today", count))]
        print("  %-52s %s (target <= 1/3)  %s" % (
            "memory a mail costs, now / today, {:,} mails:".format(count), series.spread(ratios, "%.2f"),
            series.verdict(series.median(ratios), TARGET, False)))


if __name__ == "__main__":
    main()
