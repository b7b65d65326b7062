#!/usr/bin/env python3
"""scripts/check-layers on a small source tree of two areas (low below high) built with Ninja:
an include planted in each spelling is found by the text pass where its text names the area,
and by the pass over the compiled objects' headers always, a relative path included; an include
that closes a circle between two folders of one area is a fault in either spelling."""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
check = os.path.join(here, "..", "..", "scripts", "check-layers")

FILES = {
    "cmake/layers": "low\nhigh\n",
    "cmake/public_headers": "low/pub.h\n",
    "CMakeLists.txt": "station_area(low)\nstation_area(high DEPS low)\n",
    "src/low/pub.h": "#pragma once\n",
    "src/low/priv.h": "#pragma once\n",
    "src/low/sub/helper.h": '#include "low/pub.h"\n',
    "src/high/top.h": "#pragma once\n",
    "src/high/uses_low.cpp": '#include "low/pub.h"\n',
}

# (area of the planted file, its include, fault of the text pass, fault of the built pass);
# None: no fault.
CASES = [
    ("low", '#include "high/top.h"', "up from low to high", "up from low to high"),
    ("low", "#include <high/top.h>", "up from low to high", "up from low to high"),
    ("low", '#include "../high/top.h"', None, "up from low to high"),
    ("high", '#include "low/priv.h"', None, "private to low"),
    ("high", "#include <low/priv.h>", None, "private to low"),
    ("high", '#include "../low/priv.h"', None, "private to low"),
    ("high", '#include "../low/pub.h"', None, None),
    # low/sub/helper.h includes low/pub.h (one way between the folders of low, as the cases above
    # show): low including it closes a circle.
    ("low", '#include "low/sub/helper.h"', "circle between folders of low",
     "circle between folders of low"),
    ("low", '#include "sub/helper.h"', "circle between folders of low",
     "circle between folders of low"),
]


def run(args, cwd=None):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True)


def tree(where, area, line):
    for path, text in FILES.items():
        os.makedirs(os.path.dirname(os.path.join(where, path)), exist_ok=True)
        with open(os.path.join(where, path), "w") as f:
            f.write(text)
    with open(os.path.join(where, "src", area, "planted.cpp"), "w") as f:
        f.write(line + "\n")
    # One object per source, under its area's target as CMake names it, read headers recorded.
    rules = ["rule cc", "  command = c++ -MD -MF $out.d -I../src -c $in -o $out",
             "  depfile = $out.d", "  deps = gcc"]
    for source in ("high/uses_low.cpp", f"{area}/planted.cpp"):
        target = source.split("/")[0]
        rules.append(f"build CMakeFiles/{target}.dir/{source}.o: cc ../src/{source}")
    os.makedirs(os.path.join(where, "build"))
    with open(os.path.join(where, "build", "build.ninja"), "w") as f:
        f.write("\n".join(rules) + "\n")


failures = []
for area, line, text_fault, built_fault in CASES:
    with tempfile.TemporaryDirectory() as where:
        tree(where, area, line)
        built = run(["ninja", "-C", os.path.join(where, "build")])
        if built.returncode:
            failures.append(f"{line} in {area}: the small tree did not build:\n{built.stdout}")
            continue
        for expected, extra in ((text_fault, []), (built_fault, ["--built", "build"])):
            got = run([sys.executable, check, where] + extra, cwd=where)
            if expected is None and got.returncode != 0:
                failures.append(f"{line} in {area} {extra}: unexpected faults:\n{got.stdout}")
            if expected is not None and (got.returncode != 1 or expected not in got.stdout):
                failures.append(f"{line} in {area} {extra}: no fault «{expected}»:\n{got.stdout}")

for failure in failures:
    print(failure)
print(f"{len(CASES) - len(failures)} of {len(CASES)} planted includes told as expected"
      if not failures else f"{len(failures)} failures")
sys.exit(1 if failures else 0)
