#!/usr/bin/python3
"""Interleaved runs to one loopback sink (bench/smtp_send/SmtpSink.cpp), each repetition in the same
order: the round-trip floor (bare NOOP round trips), our sender, our SMTP client alone (the same
mails' bytes made before the timing), Python's send_message with
EmailMessage, Python's older MIMEText form, our sender with STARTTLS and AUTH (its own sink).
Prints medians and ranges of the rates and CPU times, and the ratios against their targets.
Usage: measure.py DRIVER_DIR WORK_DIR (WORK_DIR holds server.pem and server.key)."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import series  # noqa: E402

MAILS = int(os.environ.get("SMTP_BENCH_COUNT", "10000"))
REPETITIONS = 5
PYTHON_TARGET = 10
FLOOR_TARGET = 0.9  # share of the rate two bare round trips per mail allow
TLS_TARGET = 2


class TSink:
    def __init__(self, argv):
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.port = self.proc.stdout.readline().split()[1]

    def close(self):
        self.proc.stdin.close()  # the sink serves until its input closes
        self.proc.wait()


def main():
    drivers, work = sys.argv[1], sys.argv[2]
    here = os.path.dirname(os.path.abspath(__file__))
    bench = drivers + "/smtp_send_bench"
    plain = TSink([drivers + "/smtp_sink"])
    tls = TSink([drivers + "/smtp_sink", work + "/server.pem", work + "/server.key"])
    runs = {
        "floor": [bench, "floor", plain.port, str(2 * MAILS)],
        "ours": [bench, "send", plain.port, str(MAILS)],
        "replay": [bench, "replay", plain.port, str(MAILS)],
        "message": ["/usr/bin/python3", here + "/py_send.py", "message", plain.port, str(MAILS)],
        "mimetext": ["/usr/bin/python3", here + "/py_send.py", "mimetext", plain.port, str(MAILS)],
        "tls": [bench, "send", tls.port, str(MAILS), "tls"],
    }
    results = {name: [] for name in runs}
    try:
        for _ in range(REPETITIONS):
            for name, argv in runs.items():
                results[name].append(series.fields(series.run(argv)[0]))
    finally:
        plain.close()
        tls.close()

    def rates(name):
        unit = "trips" if name == "floor" else "mails"
        return [r[unit] / r["seconds"] for r in results[name]]

    def cpu_us(name):
        unit = "trips" if name == "floor" else "mails"
        return [r["cpu"] / r[unit] * 1e6 for r in results[name]]

    floor_mails = [rate / 2 for rate in rates("floor")]
    print("smtp_send: %d ISO-2022-JP mails a run over one connection to a loopback sink, built and sent; "
          "%d interleaved repetitions, median (range)" % (MAILS, REPETITIONS))
    print("  %-46s %26s %22s" % ("", "mails/s", "client CPU us/mail"))
    rows = [("Pelmora sender", "ours"), ("Python EmailMessage + send_message", "message"),
            ("Python MIMEText + send_message (older form)", "mimetext"),
            ("Pelmora sender, STARTTLS + AUTH", "tls"),
            ("Pelmora SMTP client alone (bytes made before)", "replay")]
    for label, name in rows:
        print("  %-46s %26s %22s" % (label, series.spread(rates(name), "%.0f"), series.spread(cpu_us(name))))
    print("  %-46s %26s %22s" % ("floor: 2 bare round trips a mail", series.spread(floor_mails, "%.0f"),
                                 series.spread([2 * c for c in cpu_us("floor")])))
    print("  one bare round trip: %s us" % series.spread([1e6 / r for r in rates("floor")], "%.2f"))

    def ratio_line(text, values, target, higher=True, form="%.2f"):
        sign = ">=" if higher else "<="
        print("  %-40s %s (target %s %s)  %s" % (text, series.spread(values, form), sign, target,
                                               series.verdict(series.median(values), target, higher)))

    ours = rates("ours")
    ratio_line("Pelmora / Python EmailMessage:", [a / b for a, b in zip(ours, rates("message"))], PYTHON_TARGET,
               form="%.1f")
    print("  %-40s %s" % ("Pelmora / Python MIMEText:",
                          series.spread([a / b for a, b in zip(ours, rates("mimetext"))])))
    ratio_line("Pelmora share of the floor:", [a / b for a, b in zip(ours, floor_mails)], FLOOR_TARGET)
    print("  %-40s %s" % ("SMTP client alone, share of the floor:",
                          series.spread([a / b for a, b in zip(rates("replay"), floor_mails)], "%.2f")))
    per_mail = {name: series.median([1e6 / r for r in values])
                for name, values in (("floor", floor_mails), ("replay", rates("replay")), ("ours", ours))}
    print("  wall time a mail (medians): floor %.1f us, client alone %.1f us, sender %.1f us; what making the "
          "message adds (built while the server answers the mail before) %.1f us"
          % (per_mail["floor"], per_mail["replay"], per_mail["ours"], per_mail["ours"] - per_mail["replay"]))
    ratio_line("plain / STARTTLS:", [a / b for a, b in zip(ours, rates("tls"))], TLS_TARGET, higher=False)


if __name__ == "__main__":
    main()
