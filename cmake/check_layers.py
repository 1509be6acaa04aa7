#!/usr/bin/python3
"""Fails when the includes of the folders and cmake/layers.txt differ: a source file includes a
header of a folder that its own folder does not name, or a folder names one that is not listed above
it or whose headers it never includes. Fails too when a source file defines members of a class or
namespace that only another folder's headers declare: no include shows that, the link alone does.

Usage: check_layers.py [ROOT [LAYERS]]; LAYERS defaults to ROOT/cmake/layers.txt."""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
layers = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "cmake", "layers.txt")
faults = []
uses = {}
order = []
with open(layers, encoding="utf-8") as f:
    for line in f:
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        folder, below = words[0], words[2:]
        for name in below:
            if name not in uses:
                faults.append(f"{layers}: {folder} names {name}, which is not listed above it")
        order.append(folder)
        uses[folder] = set(below)


def layer_of(path):
    best = None
    for folder in order:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def sources(folder):
    for directory, subdirectories, names in os.walk(os.path.join(root, folder)):
        subdirectories.sort()
        for name in sorted(names):
            source = os.path.relpath(os.path.join(directory, name), root)
            if name.endswith((".h", ".cpp")) and layer_of(source) == folder:
                with open(os.path.join(root, source), encoding="utf-8") as f:
                    yield source, f.read()


include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# A class, struct or namespace opened in a header (not a forward declaration), and a definition of a
# member at the start of a line of a source file: "Type Owner::Member(".
declaration = re.compile(
    r"^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct|namespace)\s+(?:\w+::)*(\w+)\b[^;]*$", re.M
)
definition = re.compile(r"^(?![\s#/]).*?\b(\w+)::~?\w+\s*\([^;]*$", re.M)
declared = {}
for folder in order:
    for source, text in sources(folder):
        if source.endswith(".h"):
            for owner in declaration.findall(text):
                declared.setdefault(owner, set()).add(folder)

for folder in order:
    included = set()
    for source, text in sources(folder):
        if source.endswith(".cpp"):
            for owner in sorted(set(definition.findall(text))):
                if owner in declared and folder not in declared[owner]:
                    places = ", ".join(sorted(declared[owner]))
                    faults.append(f"{source}: defines members of {owner}, which {places} declares")
        for header in include.findall(text):
            target = layer_of(header)
            if target is None or target == folder:
                continue
            included.add(target)
            if target not in uses[folder]:
                faults.append(f"{source}: includes {header} of {target}, which {folder} does not name")
    for name in sorted(uses[folder] - included):
        faults.append(f"{layers}: {folder} names {name} but includes none of its headers")
for fault in faults:
    print(fault)
print(f"{len(faults)} fault(s) in the layers" if faults else "layers kept")
sys.exit(1 if faults else 0)
