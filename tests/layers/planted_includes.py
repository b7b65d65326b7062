#!/usr/bin/env python3
"""scripts/check-layers on a small source tree of two areas (low below high) built with Ninja:
an include planted in each spelling is found by the text pass where its text names the area,
and by the pass over the compiled objects' headers always, a relative path included; an include
that closes a circle between two folders of one area is a fault in either spelling. The same
tree built by CMake with the areas of cmake/area.cmake: the build itself refuses an include
that leaves its area (one that does not go down, or a lower area's private header), spelt with
the area's name (the compiler does not find it) or as a path relative to the including file
(the compile's check of the headers it read names the fault). The high area shows nothing
(NO_DIALOGS): the low area's dialog header, public as the dialog service's is, stops its build in
either spelling (the stub of cmake/no_dialogs, or the compile's check). A folder of
cmake/forbidden_headers (high/win) reading a header listed for it, directly, through another
header or by a relative path, is refused by both passes and by the build; the same include
elsewhere in its area is not. A test of the high area is held to what its area sees: the low
area's private header is refused by the build in either spelling, its public one is not."""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
check = os.path.join(here, "..", "..", "scripts", "check-layers")

FILES = {
    "cmake/layers": "low\nhigh\n",
    "cmake/public_headers": "low/pub.h\nlow/ui/dialogs.h\n",
    "cmake/no_dialogs/low/ui/dialogs.h": '#error "This area shows nothing"\n',
    "cmake/forbidden_headers": "high/win: low/pub.h\n",
    "CMakeLists.txt": "station_area(low)\nstation_area(high NO_DIALOGS DEPS low)\n",
    "src/low/pub.h": "#pragma once\n",
    "src/low/ui/dialogs.h": "#pragma once\nint MsgBox();\n",
    "src/low/priv.h": "#pragma once\n",
    "src/low/sub/helper.h": '#include "low/pub.h"\n',
    "src/high/top.h": "#pragma once\n",
    "src/high/via.h": '#include "low/pub.h"\n',
    "src/high/uses_low.cpp": '#include "low/pub.h"\n',
}

# (area of the planted file, its include, fault of the text pass, fault of the built pass, what
# the CMake build says refusing it); None: no fault, or built.
NOT_FOUND = "No such file or directory"
FORBIDDEN = "reads low/pub.h, which src/high/win may not (cmake/forbidden_headers)"
FORBIDDEN_VIA = "reads low/pub.h through high/via.h, which src/high/win may not"
CASES = [
    ("low", '#include "high/top.h"', "up from low to high", "up from low to high", NOT_FOUND),
    ("low", "#include <high/top.h>", "up from low to high", "up from low to high", NOT_FOUND),
    ("low", '#include "../high/top.h"', None, "up from low to high", "up from low to high"),
    ("high", '#include "low/priv.h"', None, "private to low", NOT_FOUND),
    ("high", "#include <low/priv.h>", None, "private to low", NOT_FOUND),
    ("high", '#include "../low/priv.h"', None, "private to low", "private to low"),
    ("high", '#include "../low/pub.h"', None, None, None),
    # low/sub/helper.h includes low/pub.h (one way between the folders of low, as the cases above
    # show): low including it closes a circle, which the text pass alone tells.
    ("low", '#include "low/sub/helper.h"', "circle between folders of low",
     "circle between folders of low", None),
    ("low", '#include "sub/helper.h"', "circle between folders of low",
     "circle between folders of low", None),
    # A dialog in the area that shows nothing: refused however it is spelt; the area that shows
    # it includes it freely.
    ("high", '#include "low/ui/dialogs.h"\nint f() { return MsgBox(); }', None,
     "shows nothing", "This area shows nothing"),
    ("high", '#include "../low/ui/dialogs.h"\nint f() { return MsgBox(); }', None,
     "shows nothing", "shows nothing"),
    ("low", '#include "low/ui/dialogs.h"\nint f() { return MsgBox(); }', None, None, None),
    # high/win may not read low/pub.h, however it comes to it; the rest of high may.
    ("high/win", '#include "low/pub.h"', FORBIDDEN, FORBIDDEN, FORBIDDEN),
    ("high/win", '#include "../../low/pub.h"', FORBIDDEN, FORBIDDEN, FORBIDDEN),
    ("high/win", '#include "high/via.h"', FORBIDDEN_VIA, FORBIDDEN_VIA, FORBIDDEN_VIA),
    ("high", '#include "high/via.h"', None, None, None),
]

# Where a case plants its include: the two areas, and the folder of high with headers it may not
# read.
AREAS = ("low", "high", "high/win")

# (its include, what the CMake build says refusing it) planted in a test of the high area, which
# sees what its area sees and the area's own headers; None: built.
TEST_CASES = [
    ('#include "low/priv.h"', NOT_FOUND),
    ("#include <low/priv.h>", NOT_FOUND),
    ('#include "../../src/low/priv.h"', "private to low"),
    ('#include "low/pub.h"', None),
]
TEST_SOURCE = "tests/high/planted_test.cpp"
TEST_MAIN = "int main() { return 0; }\n"

# The same two areas as a CMake project of cmake/area.cmake, with a test program for high. Qt's
# targets, which every area links, and the tests' support stand empty: the small tree uses nothing
# of them, and its test program is built, never run.
CMAKE_PROJECT = f"""cmake_minimum_required(VERSION 3.25)
project(planted LANGUAGES CXX)
foreach(m Core Gui Sql SerialPort Network Widgets PrintSupport)
  add_library(Qt6::${{m}} INTERFACE IMPORTED)
endforeach()
set(STATION_PCH OFF)
set(STATION_BUILD_TESTS ON)
add_library(testsupport INTERFACE)
function(gtest_discover_tests)
endfunction()
include({os.path.join(here, "..", "..", "cmake", "area.cmake")})
station_area(low)
station_area(high NO_DIALOGS DEPS low)
"""


def run(args, cwd=None):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True)


def tree(where, area, line):
    for path, text in FILES.items():
        os.makedirs(os.path.dirname(os.path.join(where, path)), exist_ok=True)
        with open(os.path.join(where, path), "w") as f:
            f.write(text)
    os.makedirs(os.path.join(where, "src", area), exist_ok=True)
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


def write(where, path, text):
    os.makedirs(os.path.dirname(os.path.join(where, path)), exist_ok=True)
    with open(os.path.join(where, path), "w") as f:
        f.write(text)


failures = []
for area, line, text_fault, built_fault, _ in CASES:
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

# The CMake build: configured once, each include planted in turn.
with tempfile.TemporaryDirectory() as where:
    for path, text in FILES.items():
        write(where, path, CMAKE_PROJECT if path == "CMakeLists.txt" else text)
    for area in AREAS:
        write(where, f"src/{area}/planted.cpp", "")
    write(where, TEST_SOURCE, TEST_MAIN)
    build = os.path.join(where, "build")
    configured = run(["cmake", "-S", where, "-B", build, "-G", "Ninja"])
    if configured.returncode:
        failures.append(f"the small CMake project did not configure:\n{configured.stdout}"
                        f"{configured.stderr}")
    def build_refuses(what, refusal):
        """The CMake build run over the planted tree: refused with REFUSAL, or built when None."""
        got = run(["cmake", "--build", build])
        said = got.stdout + got.stderr
        if refusal is None and got.returncode != 0:
            failures.append(f"{what}: the CMake build refused it:\n{said}")
        if refusal is not None and (got.returncode == 0 or refusal not in said):
            failures.append(f"{what}: the CMake build did not refuse it «{refusal}»:\n{said}")

    for area, line, _, _, refusal in CASES if not configured.returncode else []:
        for other in AREAS:
            write(where, f"src/{other}/planted.cpp", line + "\n" if other == area else "")
        build_refuses(f"{line} in {area}", refusal)
        # A refused object is left for no later build to take.
        planted = os.path.join(build, "CMakeFiles", area.split("/")[0] + ".dir", "src", area,
                               "planted.cpp.o")
        if refusal is not None and os.path.exists(planted):
            failures.append(f"{line} in {area}: the refused object is left in the build")

    for line, refusal in TEST_CASES if not configured.returncode else []:
        for other in AREAS:
            write(where, f"src/{other}/planted.cpp", "")
        write(where, TEST_SOURCE, line + "\n" + TEST_MAIN)
        build_refuses(f"{line} in a test of high", refusal)

planted = len(CASES) + len(TEST_CASES)
for failure in failures:
    print(failure)
print(f"{planted} planted includes told as expected" if not failures
      else f"{len(failures)} failures")
sys.exit(1 if failures else 0)
