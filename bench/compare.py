#!/usr/bin/env python3
"""Side by side: our workbook code and other programs on the same tables, in the same run.

Each comparison runs one of our benchmarks (in a process of its own, as report.py does) with
T3861_BENCH_FILES set, so that it leaves the file it wrote or read behind (Bench::keepFile),
then a peer script of bench/peers on that file, and prints both medians and the ratio. The peers
run under Debian's interpreter, for which python3-xlrd and python3-xlwt are installed.

To add a comparison, add a line to COMPARISONS: our benchmark, its file's suffix, the peer script
and the ratio to reach (the peer's time over ours).

usage: compare.py <path of t3861bench> [regex of figures]
"""
import collections
import os
import re
import subprocess
import sys
import tempfile

import report

Comparison = collections.namedtuple("Comparison", "figure benchmark suffix peer peer_name goal")

COMPARISONS = [
    Comparison(".xls read, 65,535 rows with dates", "workbook_read/65535", "xls",
               "xlrd_read.py", "python3-xlrd", 10),
    Comparison(".xls write, 65,535 rows", "workbook_write/65535", "xls",
               "xlwt_write.py", "python3-xlwt", 20),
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
            try:
                if "error_message" in row:
                    raise RuntimeError(row["error_message"])
                ours = row["real_time"]
                theirs = peer_median(comparison, path)
            except (RuntimeError, OSError, ValueError) as error:
                failed = True
                lines.append((comparison.figure, "-", comparison.peer_name, "-", "-",
                              ">= %g" % comparison.goal, "ERROR: %s" % error))
                continue
            ratio = theirs / ours
            lines.append((comparison.figure, "%.1f" % ours, comparison.peer_name,
                          "%.0f" % theirs, "%.1f" % ratio, ">= %g" % comparison.goal,
                          "ok" if ratio >= comparison.goal else "MISS"))

    header = ("figure", "ours ms", "peer", "peer ms", "peer / ours", "goal", "")
    widths = [max(len(str(line[i])) for line in [header] + lines) for i in range(len(header))]
    for line in [header, tuple("-" * w for w in widths)] + lines:
        print(" | ".join(str(cell).ljust(width) for cell, width in zip(line, widths)).rstrip())
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
