#!/usr/bin/python3
"""Writes the unattended run's inputs into one folder: the template of bench/mail_build (template.ini:
twelve merge tags, a 2 KB body) and, for each count given, rows-COUNT.csv with that many of its rows.
Usage: generate.py OUT_DIR COUNT..."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "mail_build"))
import generate as mail_build  # noqa: E402


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    mail_build.write_template(out)
    for count in sys.argv[2:]:
        mail_build.write_rows(os.path.join(out, "rows-%s.csv" % count), int(count))


if __name__ == "__main__":
    main()
