#!/usr/bin/python3
"""Builds the finished message of every row with the driver (TCsvMailMaker::At and the sender's
MIME writer) and with jinja2 + EmailMessage.as_bytes, in ISO-2022-JP and UTF-8, in interleaved
pairs; prints the medians and ranges of the rates, CPU times and memory, and the ratio against the
target. A check step outside the timing decodes every message of both sides with Python's email
package and requires the same sender, recipient, subject and body texts."""
import email
import os
import sys
from email import policy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import series  # noqa: E402

RATIO_TARGET = 50
PAIRS = 3
GROWTH_LIMIT_KIB = 1024  # allocator noise; a mail kept per row would add tens of MiB
ENCODINGS = [("ISO-2022-JP", "50220", "iso-2022-jp"), ("UTF-8", "65001", "utf-8")]


def messages(path):
    with open(path, "rb") as f:
        while line := f.readline():
            yield f.read(int(line))


def decoded(data):
    message = email.message_from_bytes(data, policy=policy.default)
    sender, to = message["From"].addresses, message["To"].addresses
    body = message.get_content()
    # set_content ends the body with a line break; the template's body ends without one.
    if body.endswith("\r\n"):
        body = body[:-2]
    return ([(a.display_name, a.addr_spec) for a in sender], [(a.display_name, a.addr_spec) for a in to],
            str(message["Subject"]), body)


def check(ours_argv, python_argv, folder, name):
    """Every mail of both sides decodes to the same texts; returns the number of mails."""
    ours_file, python_file = folder + "/check-ours.eml", folder + "/check-python.eml"
    series.run(ours_argv + [ours_file])
    series.run(python_argv + [python_file])
    count = 0
    for count, (a, b) in enumerate(zip(messages(ours_file), messages(python_file)), 1):
        if decoded(a) != decoded(b):
            sys.exit("%s: mail %d differs:\n%r\n%r" % (name, count, decoded(a), decoded(b)))
    rows = sum(1 for _ in messages(python_file))
    os.remove(ours_file)
    os.remove(python_file)
    if count != rows:
        sys.exit("%s: %d mails against %d" % (name, count, rows))
    return count


def measure(ours_argv, python_argv):
    ours, python = [], []
    for _ in range(PAIRS):
        for argv, results in ((ours_argv, ours), (python_argv, python)):
            out, _, _, peak = series.run(argv)
            figures = series.fields(out)
            figures["peak"] = peak
            results.append(figures)
    return ours, python


def report(name, ours, python):
    def rates(results):
        return [r["mails"] / r["seconds"] for r in results]

    def cpu_us(results):
        return [r["cpu"] / r["mails"] * 1e6 for r in results]

    ratios = [a / b for a, b in zip(rates(ours), rates(python))]
    cpu_ratios = [b / a for a, b in zip(cpu_us(ours), cpu_us(python))]
    mib = 1024 * 1024
    print("%s, %d mails a run, %d interleaved pairs, median (range):" % (name, ours[0]["mails"], PAIRS))
    print("  %-40s %26s %24s %20s" % ("builder", "mails/s", "CPU us/mail", "peak MiB"))
    for label, results in (("TCsvMailMaker::At + MIME writer", ours),
                           ("jinja2 + EmailMessage.as_bytes", python)):
        print("  %-40s %26s %24s %20s" % (label, series.spread(rates(results), "%.0f"),
                                          series.spread(cpu_us(results)),
                                          series.spread([r["peak"] / mib for r in results])))
    ratio = series.median(ratios)
    print("  faster than jinja2 + email (wall): %s (target >= %d)  %s"
          % (series.spread(ratios), RATIO_TARGET, series.verdict(ratio, RATIO_TARGET)))
    print("  less CPU than jinja2 + email:      %s" % series.spread(cpu_ratios))
    growth = max(r["rss_end"] - r["rss_tenth"] for r in ours)
    print("  resident memory after 10%%, 50%%, 100%% of the mails: %.1f, %.1f, %.1f MiB; growth over the "
          "last 90%% at most %+.0f KiB (target <= %d KiB)  %s"
          % (ours[0]["rss_tenth"] / 1024, ours[0]["rss_half"] / 1024, ours[0]["rss_end"] / 1024, growth,
             GROWTH_LIMIT_KIB, series.verdict(growth, GROWTH_LIMIT_KIB, False)))
    return ratio


def main():
    driver, data = sys.argv[1], sys.argv[2]
    here = os.path.dirname(os.path.abspath(__file__))
    print("finished messages (From, To, Subject, Date, X-Mailer, MIME headers, body of about 2.6 KB "
          "with 12 merge tags) per CSV row")
    for name, code_page, charset in ENCODINGS:
        ours_argv = [driver, data, code_page]
        python_argv = ["/usr/bin/python3", here + "/py_merge.py", data, charset]
        ours, python = measure(ours_argv, python_argv)
        report(name, ours, python)
        mails = check(ours_argv, python_argv, data, name)
        print("  check: all %d mails of both decode to the same sender, recipient, subject and body" % mails)


if __name__ == "__main__":
    main()
