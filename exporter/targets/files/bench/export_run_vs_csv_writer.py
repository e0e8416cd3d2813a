#!/usr/bin/env python3
"""The export run against Python's csv module.

Runs the export-run benchmark (its path is the one argument), keeps the files it wrote, reads
the rows of its Text/CSV file back and writes the same rows again with csv.writer. Prints, for
the whole run (BM_ExportRun) and for the exporter alone (BM_ExportStage), the contacts per
second, how much longer 100,000 contacts take than 10,000 for every target, and how many times
longer the Text/CSV export takes than csv.writer; then the peak memory of each benchmark, each
run in a process of its own, beside that of a process that reads the rows and writes them with
csv.writer.

Goals: the Text/CSV run within 3 times Python's writer, and every target linear in the number
of contacts (100,000 within 11 times 10,000). Missing a goal is reported, not failed: figures
depend on the machine; only a benchmark that cannot run fails.
"""

import csv
import json
import os
import subprocess
import sys
import tempfile
import time

TARGETS = {5: "Text/CSV", 56: "LDIF", 36: "vCard", 79: "HTML"}
SMALL, LARGE = 10000, 100000


def run_benchmark(binary, folder, only=None, quiet=False):
    report = os.path.join(folder, "report.json")
    env = dict(os.environ, VELMORA_BENCH_OUTPUT=folder)
    command = [binary, "--benchmark_out=" + report, "--benchmark_out_format=json"]
    if only:
        command.append("--benchmark_filter=^%s$" % only)
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL if quiet else None,
                   stderr=subprocess.DEVNULL if quiet else None)
    with open(report, encoding="utf-8") as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit("the benchmark failed: %s: %s" % (b["name"], b.get("error_message", "")))
        # "BM_ExportRun/target:5/contacts:10000/min_time:2.000/real_time"
        parts = dict(p.split(":", 1) for p in b["name"].split("/") if ":" in p)
        seconds = b["real_time"] / {"ms": 1e3, "us": 1e6, "ns": 1e9, "s": 1.0}[b["time_unit"]]
        family = b["name"].split("/", 1)[0]
        runs[(family, int(parts["target"]), int(parts["contacts"]))] = (seconds, b["contacts/s"], b.get("peak MB", 0))
    return runs


def python_writer_seconds(source, folder, repeats=3):
    """The best of a few runs of csv.writer writing the rows of the export's own CSV file."""
    with open(source, newline="", encoding="cp1252") as f:
        rows = list(csv.reader(f))
    if len(rows) < 2:
        sys.exit("the export wrote no rows into " + source)
    target = os.path.join(folder, "python.csv")
    best = None
    for _ in range(repeats):
        start = time.perf_counter()
        with open(target, "w", newline="", encoding="cp1252") as f:
            writer = csv.writer(f)
            for row in rows:
                writer.writerow(row)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best, len(rows)


def python_writer_peak_mb(source, folder):
    """The peak resident size of a process of its own that reads the rows and writes them."""
    pid = os.fork()
    if pid == 0:
        try:
            python_writer_seconds(source, folder, repeats=1)
        finally:
            os._exit(0)
    _, _, usage = os.wait4(pid, 0)
    return usage.ru_maxrss / 1024.0


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: export_run_vs_csv_writer.py EXPORT_RUN_BENCH")
    with tempfile.TemporaryDirectory(prefix="velmora-export-bench-") as folder:
        runs = run_benchmark(sys.argv[1], folder)
        python = {}
        for count in (SMALL, LARGE):
            python[count] = python_writer_seconds(os.path.join(folder, "contacts-5-%d.csv" % count), folder)
        goals = {}
        for family, title in (("BM_ExportRun", "the export run"), ("BM_ExportStage", "the exporter alone")):
            print()
            print("%s, contacts per second:" % title)
            print("%-9s %14s %14s %12s" % ("target", "10,000", "100,000", "100k / 10k"))
            linear = True
            for target, name in TARGETS.items():
                small, large = runs[(family, target, SMALL)], runs[(family, target, LARGE)]
                growth = large[0] / small[0]
                linear = linear and growth <= 11
                print("%-9s %14.0f %14.0f %11.1fx" % (name, small[1], large[1], growth))
            for count in (SMALL, LARGE):
                seconds, rows = python[count]
                ratio = runs[(family, 5, count)][0] / seconds
                print("Text/CSV, %d contacts: %.3f s, csv.writer %.3f s (%d rows): %.1fx" %
                      (count, runs[(family, 5, count)][0], seconds, rows, ratio))
            goals[family] = (ratio <= 3, linear)
        print()
        print("peak memory, MB, each benchmark in a process of its own:")
        print("%-9s %16s %16s %16s %16s" % ("target", "run 10,000", "run 100,000", "alone 10,000", "alone 100,000"))
        for target, name in TARGETS.items():
            peaks = []
            for family in ("BM_ExportRun", "BM_ExportStage"):
                for count in (SMALL, LARGE):
                    name_pattern = "%s/target:%d/contacts:%d/.*" % (family, target, count)
                    peaks.append(run_benchmark(sys.argv[1], folder, name_pattern, quiet=True)[(family, target, count)][2])
            print("%-9s %16.0f %16.0f %16.0f %16.0f" % tuple([name] + peaks))
        print("csv.writer, reading and writing the rows: %.0f MB at 10,000, %.0f MB at 100,000" %
              (python_writer_peak_mb(os.path.join(folder, "contacts-5-%d.csv" % SMALL), folder),
               python_writer_peak_mb(os.path.join(folder, "contacts-5-%d.csv" % LARGE), folder)))
        print()
        for family, title in (("BM_ExportRun", "the export run"), ("BM_ExportStage", "the exporter alone")):
            within, linear = goals[family]
            print("%s: Text/CSV within 3x of csv.writer at 100,000: %s; every target within 11x from 10,000 "
                  "to 100,000: %s" % (title, "met" if within else "missed", "met" if linear else "missed"))

if __name__ == "__main__":
    main()
