#!/usr/bin/env python3
"""Writes a MinGW build's compile database in a form clang-tidy reads.

clang-tidy parses each unit with clang, which neither takes every option of
MinGW's g++ nor finds the libstdc++ headers of Debian's posix-thread MinGW on
its own. Each command becomes clang with the MinGW target, g++'s own C++
header folders, and the same options otherwise.

    tools/lint/cross-database.py BUILD_DIR OUT_DIR
"""

import json
import os
import shlex
import subprocess
import sys

# What g++ takes and clang does not (CMake's hidden inline visibility on MinGW).
GCC_ONLY = {"-fno-keep-inline-dllexport"}


def cxx_header_dirs(compiler):
    """The C++ standard library's folders in the compiler's search list."""
    probe = subprocess.run([compiler, "-E", "-x", "c++", "-", "-v"], input="", capture_output=True,
                           text=True, check=True)
    lines = probe.stderr.splitlines()
    start = lines.index("#include <...> search starts here:") + 1
    end = lines.index("End of search list.")
    return [os.path.normpath(line.strip()) for line in lines[start:end] if "/c++" in line]


def main():
    build, out = sys.argv[1], sys.argv[2]
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as database:
        entries = json.load(database)
    converted = {}
    units = []
    for entry in entries:
        words = entry.pop("arguments", None) or shlex.split(entry.pop("command"))
        compiler = words[0]
        # Resource scripts and C sources are none of clang-tidy's business.
        if "g++" not in os.path.basename(compiler):
            continue
        if compiler not in converted:
            name = os.path.basename(compiler)
            triplet = name[: name.index("-mingw32") + len("-mingw32")]
            prefix = ["clang++", f"--target={triplet}"]
            for folder in cxx_header_dirs(compiler):
                prefix += ["-isystem", folder]
            converted[compiler] = prefix
        entry["arguments"] = converted[compiler] + [word for word in words[1:] if word not in GCC_ONLY]
        units.append(entry)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "compile_commands.json"), "w", encoding="utf-8") as database:
        json.dump(units, database, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
