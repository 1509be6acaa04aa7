#!/usr/bin/python3
"""The peer: the same three alternatives on the same file with the csv module, timed on the rows
read into memory (as the program holds its document) and, apart, with the reading.
usage: py_extract.py FILE.csv -> "rows N matches N test_ms N read_ms N"."""
import csv
import re
import sys
import time


def main():
    start = time.perf_counter()
    with open(sys.argv[1], encoding="cp932", newline="") as f:
        rows = list(csv.reader(f))[1:]
    read = time.perf_counter()
    pattern = re.compile(r"^user\d*7@")
    matches = 0
    for row in rows:
        # The ages are two digits, so comparing the texts compares the numbers.
        if "至急" in row[18] or pattern.search(row[7]) or row[6] > "60":
            matches += 1
    done = time.perf_counter()
    print("rows %d matches %d test_ms %.1f read_ms %.1f" % (len(rows), matches, (done - read) * 1000,
                                                           (read - start) * 1000))


if __name__ == "__main__":
    main()
