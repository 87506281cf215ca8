#!/usr/bin/env python3
"""Refuses an include that points from a lower layer of src/ to a higher one.

The layers are the libraries of src/CMakeLists.txt, in the order they are declared there: a folder may include
its own headers and those of the folders declared before it. The same holds for tests/<folder> (which may also
use the test support of lower folders), and the tools, which link the platform layer only. Prints every wrong
include and exits 1 when there is one.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
declared = re.findall(r"^reelshell_subsystem\(reelshell_(\w+)\s+(\w+)",
                      (root / "src" / "CMakeLists.txt").read_text(), re.M)
rank = {folder: i for i, (_, folder) in enumerate(declared)}
include = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')

def check(tree, own_rank):
    wrong = []
    for path in sorted(tree.rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".cc") or not path.is_file():
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = include.match(line)
            if match and rank.get(match.group(1), -1) > own_rank:
                wrong.append(f"{path.relative_to(root)}:{number}: {line.strip()}")
    return wrong

wrong = []
for folder, own in rank.items():
    for top in ("src", "tests"):
        if (root / top / folder).is_dir():
            wrong += check(root / top / folder, own)
unknown = [d.name for d in (root / "src").iterdir() if d.is_dir() and d.name not in rank]
if (root / "tools").is_dir():
    wrong += check(root / "tools", rank["platform"])
for line in wrong:
    print(f"include against the layering: {line}")
for name in unknown:
    print(f"src/{name}/ is no library of src/CMakeLists.txt")
sys.exit(1 if wrong or unknown else 0)
