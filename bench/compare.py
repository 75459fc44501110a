#!/usr/bin/env python3
"""Side by side: our workbook code and other programs on the same tables, in the same run.

Each comparison runs one of our benchmarks (in a process of its own, as report.py does) with
T3861_BENCH_FILES set, so that it leaves the file it wrote or read behind (Bench::keepFile),
then a peer script of bench/peers on that file, and prints both medians and the ratio. The peers
run under Debian's interpreter, for which python3-xlrd, python3-xlwt and python3-openpyxl are
installed. Figures without a peer show our median against its budget alone, with the peak
memory.

To add a comparison, add a line to COMPARISONS: our benchmark, its file's suffix, the peer script
(None for none), the ratio to reach (the peer's time over ours) and the budget in milliseconds
(None for none).

usage: compare.py <path of t3861bench> [regex of figures]
"""
import collections
import os
import re
import subprocess
import sys
import tempfile

import report

Comparison = collections.namedtuple("Comparison",
                                    "figure benchmark suffix peer peer_name goal budget")

COMPARISONS = [
    Comparison(".xls read, 65,535 rows with dates", "workbook_read/65535", "xls",
               "xlrd_read.py", "python3-xlrd", 10, None),
    Comparison(".xls write, 65,535 rows", "workbook_write/65535", "xls",
               "xlwt_write.py", "python3-xlwt", 20, None),
    Comparison(".xlsx write, 65,535 rows", "xlsx_write/65535", "xlsx",
               "openpyxl_write.py", "python3-openpyxl", 3, 300),
    Comparison(".xlsx read, 65,535 rows with dates", "xlsx_read/65535", "xlsx",
               "openpyxl_read.py", "python3-openpyxl", 3, 300),
    Comparison(".xlsx write, 1,000,000 rows", "xlsx_write/1000000", "xlsx", None, "-", None, 4000),
    Comparison("CSV write, 1,000,000 rows", "csv_write/1000000", "csv", None, "-", None, 1000),
    Comparison("CSV read, 1,000,000 rows", "csv_read/1000000", "csv", None, "-", None, 1000),
]
PEER_RUNS = 5
PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


def peer_median(comparison, path):
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "peers", comparison.peer)
    result = subprocess.run([PYTHON, script, path, str(PEER_RUNS)], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, check=False)
    if result.returncode != 0:
        raise RuntimeError(result.stderr.strip().splitlines()[-1] if result.stderr else
                           "exit code %d" % result.returncode)
    return float(result.stdout.strip())


def main():
    binary = sys.argv[1]
    wanted = re.compile(sys.argv[2] if len(sys.argv) > 2 else "")
    names = {name.split("/iterations:")[0]: name for name in subprocess.run(
        [binary, "--benchmark_list_tests"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
        text=True, check=True).stdout.split()}
    lines = []
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        os.environ["T3861_BENCH_FILES"] = folder
        for comparison in COMPARISONS:
            if not wanted.search(comparison.figure):
                continue
            print("comparing " + comparison.figure, file=sys.stderr, flush=True)
            row = report.run(binary, names.get(comparison.benchmark, comparison.benchmark))
            path = os.path.join(folder, comparison.benchmark.replace("/", "_") + "." +
                                comparison.suffix)
            budget = "< %g" % comparison.budget if comparison.budget else "-"
            goal = ">= %g" % comparison.goal if comparison.goal else "-"
            try:
                if "error_message" in row:
                    raise RuntimeError(row["error_message"])
                ours = row["real_time"]
                theirs = peer_median(comparison, path) if comparison.peer else None
            except (RuntimeError, OSError, ValueError) as error:
                failed = True
                lines.append((comparison.figure, "-", budget, "-", comparison.peer_name, "-", "-",
                              goal, "ERROR: %s" % error))
                continue
            ok = comparison.budget is None or ours < comparison.budget
            ratio = theirs / ours if theirs is not None else None
            if ratio is not None:
                ok = ok and ratio >= comparison.goal
            lines.append((comparison.figure, "%.1f" % ours, budget,
                          "%.0f" % row.get("peak_MB", 0), comparison.peer_name,
                          "%.0f" % theirs if theirs is not None else "-",
                          "%.1f" % ratio if ratio is not None else "-", goal,
                          "ok" if ok else "MISS"))

    header = ("figure", "ours ms", "budget ms", "peak MB", "peer", "peer ms", "peer / ours",
              "goal", "")
    widths = [max(len(str(line[i])) for line in [header] + lines) for i in range(len(header))]
    for line in [header, tuple("-" * w for w in widths)] + lines:
        print(" | ".join(str(cell).ljust(width) for cell, width in zip(line, widths)).rstrip())
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
