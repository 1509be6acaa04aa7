#!/usr/bin/python3
"""Fails when a source file includes a header of a layer it may not use (cmake/layers.txt)."""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
uses = {}
order = []
with open(os.path.join(root, "cmake", "layers.txt"), encoding="utf-8") as f:
    for line in f:
        words = line.split("#", 1)[0].split()
        if words:
            order.append(words[0])
            uses[words[0]] = words[2:]


def allowed(layer, seen=None):
    seen = set() if seen is None else seen
    for below in uses[layer]:
        if below not in seen:
            seen.add(below)
            allowed(below, seen)
    return seen


def layer_of(path):
    best = None
    for folder in order:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
faults = []
for folder in order:
    for directory, _, names in os.walk(os.path.join(root, folder)):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(directory, name)
            source = os.path.relpath(full, root)
            own = layer_of(source)
            if own != folder:
                continue
            may = allowed(own) | {own}
            with open(full, encoding="utf-8") as f:
                text = f.read()
            for header in include.findall(text):
                target = layer_of(header)
                if target is not None and target not in may:
                    faults.append(f"{source}: includes {header} of layer {target}, above or beside {own}")
for fault in faults:
    print(fault)
print(f"{len(faults)} include(s) across the layers" if faults else "layers kept")
sys.exit(1 if faults else 0)
