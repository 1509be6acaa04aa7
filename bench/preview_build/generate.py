#!/usr/bin/python3
"""Writes the preview benchmark's inputs into one folder: the mail-building benchmark's rows.csv and
template.ini, with 100,000 rows."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "mail_build"))
import generate  # noqa: E402

generate.ROWS = 100_000

if __name__ == "__main__":
    generate.main()
