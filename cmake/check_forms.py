#!/usr/bin/python3
"""Fails when one Ninja build after editing a .ui file would leave an object stale: every ui_<form>.h
that a built object read must be the output of a build step that reads its form.

Usage: check_forms.py NINJA BUILD_DIR FORM.ui...
"""
import os
import subprocess
import sys

ninja, build, forms = sys.argv[1], sys.argv[2], sys.argv[3:]


def ninja_tool(*arguments):
    return subprocess.run([ninja, "-C", build, "-t", *arguments], check=True, capture_output=True,
                          text=True).stdout.splitlines()


# The headers each object read when it was last compiled, from Ninja's deps log.
readers = {}
current = None
for line in ninja_tool("deps"):
    if line and not line[0].isspace():
        current = line.split(":", 1)[0]
    elif line.strip() and current:
        readers.setdefault(line.strip(), []).append(current)

faults = []
headers = {}
for form in forms:
    name = "ui_" + os.path.splitext(os.path.basename(form))[0] + ".h"
    read = [header for header in readers if os.path.basename(header) == name]
    if not read:
        faults.append(f"{form}: no built object read {name}")
    for header in read:
        headers[header] = form

# What makes each header: `ninja -t query` lists the inputs of the step that makes a target under
# "input:", and the steps that read it under "outputs:".
makers = {}
current, section = None, None
for line in ninja_tool("query", *headers) if headers else []:
    if not line.startswith(" "):
        current = line.rstrip(":")
    elif not line.startswith("    "):
        section = line.split(":", 1)[0].strip()
    elif section == "input":
        makers.setdefault(current, set()).add(line.strip())

for header, form in headers.items():
    if form not in makers.get(header, set()):
        faults.append(f"{header}, read by {readers[header][0]}, is made by no build step from {form}:"
                      " one build after editing the form leaves the object stale")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
