#!/usr/bin/env python3
"""Fails when a program or shared library of the build links two inputs that define one name.

A static library contributes only the members the link needs, so when two libraries both hold a
member defining the same global symbol, and nothing else in the second member is needed, the
linker takes the first one it meets and says nothing: the program then silently uses the wrong
table or function. This check looks at every link step of the build (read from build.ninja),
takes the strong global symbols that each of its objects and each member of its static
libraries defines (nm --defined-only), and reports every symbol that two inputs define,
naming the symbol, both inputs and the programs that link them.

Weak definitions do not count: inline functions, template instances, vtables and the other
definitions the compilers place in COMDAT groups are weak (nm types W and V) or unique (u),
and the linker keeps one of them by design. Common symbols (C) do not count either: the
build compiles with -fno-common, so there are none.

nm's output is kept per file (by size and modification time) in a cache beside the build, so
a second run reads only what was rebuilt.

    check_one_definition.py --build-dir BUILD [--cache FILE] [--jobs N]
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import time

# Names that are meant to be defined by more than one input of one link, each with its reason.
# Keep it short; today nothing needs to be here.
ALLOWED = {
}

# nm types of strong global definitions: text, data, bss, read-only data, small data and
# indirect functions.
STRONG_TYPES = set("TDBRGSi")

LINK_RULE = re.compile(r"^(C|CXX)_(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)_LINKER__")
CACHE_VERSION = 1


def ninja_split(text):
    """Splits a ninja path list at unescaped blanks and undoes ninja's escapes."""
    items, item, i = [], [], 0
    while i < len(text):
        c = text[i]
        if c == "$" and i + 1 < len(text):
            item.append(text[i + 1])
            i += 2
            continue
        if c == " ":
            if item:
                items.append("".join(item))
                item = []
        else:
            item.append(c)
        i += 1
    if item:
        items.append("".join(item))
    return items


def unescaped_colon(text):
    i = 0
    while i < len(text):
        if text[i] == "$":
            i += 2
            continue
        if text[i] == ":":
            return i
        i += 1
    return -1


def read_link_steps(ninja_file):
    """The link steps of programs and shared libraries: output, rule, explicit inputs and
    LINK_LIBRARIES of each."""
    with open(ninja_file, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    # "$" at the end of a line continues it.
    lines = re.sub(r"\$\n[ ]*", "", text).split("\n")
    steps = []
    current = None
    for line in lines:
        if line.startswith("build "):
            current = None
            colon = unescaped_colon(line)
            if colon < 0:
                continue
            outputs = ninja_split(line[len("build "):colon].split(" | ")[0])
            rest = line[colon + 1:].strip()
            rule, _, inputs = rest.partition(" ")
            if not LINK_RULE.match(rule) or not outputs:
                continue
            explicit = ninja_split(re.split(r" \|\|? | \|@ ", " " + inputs + " ")[0])
            current = {"output": outputs[0], "rule": rule, "inputs": explicit, "libraries": ""}
            steps.append(current)
        elif current is not None and line.startswith("  "):
            name, _, value = line.strip().partition(" = ")
            if name == "LINK_LIBRARIES":
                current["libraries"] = value
        elif line.strip() and not line.startswith(" "):
            current = None
    return steps


def link_inputs(step, build_dir):
    """The objects and static libraries a link step reads, as absolute paths, each once."""
    paths = []
    for item in step["inputs"]:
        if item.endswith(".o"):
            paths.append(item)
    for item in shlex.split(step["libraries"]):
        if item.endswith((".a", ".o")) and not item.startswith("-"):
            paths.append(item)
    seen, result = set(), []
    for p in paths:
        full = os.path.normpath(p if os.path.isabs(p) else os.path.join(build_dir, p))
        if full not in seen:
            seen.add(full)
            result.append(full)
    return result


def run_nm(paths):
    """{path: {member or "": [strong global symbols]}} for a batch of files."""
    proc = subprocess.run(["nm", "-A", "-P", "-g", "--defined-only", *paths],
                          capture_output=True, text=True, errors="surrogateescape")
    if proc.returncode != 0:
        raise RuntimeError("nm failed on %s:\n%s" % (" ".join(paths), proc.stderr.strip()))
    result = {p: {} for p in paths}
    for line in proc.stdout.splitlines():
        # "file: symbol type value size" or "archive[member]: symbol type value size"
        head, _, rest = line.partition(": ")
        member = ""
        if head not in result and head.endswith("]"):
            bracket = head.rfind("[")
            head, member = head[:bracket], head[bracket + 1:-1]
        if head not in result:
            raise RuntimeError("nm printed a line of no file asked for: " + line)
        fields = rest.split()
        if len(fields) >= 2 and fields[1] in STRONG_TYPES:
            result[head].setdefault(member, []).append(fields[0])
    return result


def load_cache(path):
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        if data.get("version") == CACHE_VERSION:
            return data["files"]
    except (OSError, ValueError, KeyError):
        pass
    return {}


def save_cache(path, files):
    tmp = path + ".tmp%d" % os.getpid()
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump({"version": CACHE_VERSION, "files": files}, f)
    os.replace(tmp, path)


def symbols_of(paths, cache, jobs):
    """{path: {member: [symbols]}}, from the cache where a file is unchanged."""
    stamps, todo = {}, []
    for p in paths:
        st = os.stat(p)
        stamps[p] = [st.st_size, st.st_mtime_ns]
        entry = cache.get(p)
        if entry is None or entry["stamp"] != stamps[p]:
            todo.append(p)
    # Archives one at a time (the large ones dominate), objects in batches.
    batches = [[p] for p in todo if p.endswith(".a")]
    objects = [p for p in todo if not p.endswith(".a")]
    batches += [objects[i:i + 64] for i in range(0, len(objects), 64)]
    batches.sort(key=lambda b: -sum(stamps[p][0] for p in b))
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for found in pool.map(run_nm, batches):
            for p, members in found.items():
                cache[p] = {"stamp": stamps[p], "members": members}
    return {p: cache[p]["members"] for p in paths}


def demangle(names):
    if not names:
        return {}
    try:
        proc = subprocess.run(["c++filt"], input="\n".join(names) + "\n", capture_output=True,
                              text=True, errors="surrogateescape")
        readable = proc.stdout.splitlines()
        if proc.returncode == 0 and len(readable) == len(names):
            return dict(zip(names, readable))
    except OSError:
        pass
    return {n: n for n in names}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--cache", help="file for nm's output between runs")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    started = time.monotonic()
    build_dir = os.path.abspath(args.build_dir)
    ninja_file = os.path.join(build_dir, "build.ninja")
    if not os.path.exists(ninja_file):
        print("no build.ninja in %s: the check reads the link steps of a Ninja build" % build_dir)
        return 2

    steps = [s for s in read_link_steps(ninja_file)
             if os.path.exists(os.path.join(build_dir, s["output"]))]
    inputs = {s["output"]: link_inputs(s, build_dir) for s in steps}
    missing = sorted({p for ps in inputs.values() for p in ps if not os.path.exists(p)})
    if missing:
        print("inputs of a built program are missing (build everything first):")
        for p in missing:
            print("  " + p)
        return 2

    cache = load_cache(args.cache) if args.cache else {}
    symbols = symbols_of(sorted({p for ps in inputs.values() for p in ps}), cache, args.jobs)
    if args.cache:
        save_cache(args.cache, cache)

    def label(path, member):
        shown = os.path.relpath(path, build_dir) if path.startswith(build_dir + os.sep) else path
        return "%s(%s)" % (shown, member) if member else shown

    # Only a name that two inputs of the whole build define can be defined twice in one link.
    definers = {}
    for p, members in symbols.items():
        for member, names in members.items():
            for name in names:
                definers.setdefault(name, []).append((p, member))
    shared = {n: d for n, d in definers.items() if len(d) > 1 and n not in ALLOWED}

    # (symbol, first definer, second definer) -> the outputs that link both
    faults = {}
    for output, paths in inputs.items():
        order = {p: i for i, p in enumerate(paths)}
        for name, where in shared.items():
            # In link order: the first is the one the linker meets first.
            here = [label(p, member) for p, member in
                    sorted((d for d in where if d[0] in order), key=lambda d: order[d[0]])]
            for other in here[1:]:
                faults.setdefault((name, here[0], other), []).append(output)

    elapsed = time.monotonic() - started
    if not faults:
        print("%d programs and shared libraries, %d inputs: no name defined twice (%.1f s)"
              % (len(steps), len(symbols), elapsed))
        return 0
    readable = demangle(sorted({k[0] for k in faults}))
    print("Names defined by two inputs of one link (the linker keeps whichever it meets first):")
    for (name, first, second), outputs in sorted(faults.items()):
        shown = readable.get(name, name)
        print("\n  %s%s" % (shown, "" if shown == name else "  [%s]" % name))
        print("    defined in %s" % first)
        print("    and in     %s" % second)
        outputs = sorted(outputs)
        more = "" if len(outputs) <= 5 else " and %d more" % (len(outputs) - 5)
        print("    linked by  %s%s" % (", ".join(outputs[:5]), more))
    names = len({k[0] for k in faults})
    print("\n%d name%s defined twice in %d programs and shared libraries (%.1f s)"
          % (names, "" if names == 1 else "s", len({o for v in faults.values() for o in v}),
             elapsed))
    return 1


if __name__ == "__main__":
    sys.exit(main())
