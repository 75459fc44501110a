#!/usr/bin/env python3
"""Runs every benchmark of t3861bench in a process of its own and prints one table.

Each benchmark runs alone so that its peak memory (ru_maxrss, which the benchmark reports as
the counter peak_MB) is its own. Times are the medians of the benchmark's repetitions.

usage: report.py <path of t3861bench> [regex of benchmark names]
"""
import json
import re
import subprocess
import sys

# (name pattern, budget in ms, what the budget is about)
BUDGETS = [
    (r"^live_reading/", 0.5, "per reading"),
    (r"^download/", 3500.0, "in all, bar >= 10 paints/s"),
    (r"^serial_download/", 2000.0, "in all, CPU <= 0.25 ms/reading"),
    (r"^idle_connected/", 5.0, "CPU ms per s of waiting, <= 1 wake-up/s"),
    (r"^refresh_item_views/", 100.0, ""),
    (r"^(workbook_(write|read)|import_command)/65535", 1000.0, ""),
    (r"^pdf_report/", 5000.0, ""),
    (r"^xlsx_(write|read)/65535", 300.0, ">= 3x openpyxl (--compare)"),
    (r"^xlsx_write/1000000", 4000.0, ""),
    (r"^csv_(write|read)/1000000", 1000.0, ""),
    (r"^startup", 500.0, "and <= 1.3x a bare window"),
    (r"^job_open/", 500.0, "to the active item shown"),
]
# Counters shown in the notes, with their labels.
NOTES = [
    ("cpu_ms_per_reading", "CPU {:.3f} ms/reading"),
    ("tab_paints", "{:.0f} tab paints"),
    ("slot_ms", "slot {:.3f} ms"),
    ("paint_ms", "paint {:.3f} ms"),
    ("frame_ms", "frame {:.3f} ms"),
    ("frames_per_s", "{:.0f} frames/s"),
    ("bar_paints_per_s", "bar {:.1f} paints/s"),
    ("bar_gap_max_ms", "longest bar gap {:.0f} ms"),
    ("file_MB", "file {:.1f} MB"),
    ("bare_ms", "bare window {:.1f} ms"),
    ("bare_ratio", "{:.2f}x the bare window"),
    ("bytes_per_reading", "{:.0f} bytes a reading"),
    ("wakeups_per_s", "{:.1f} wake-ups/s"),
]



def budget_of(name):
    for pattern, budget, about in BUDGETS:
        if re.search(pattern, name):
            return budget, about
    return None, ""


def run(binary, name):
    """The median row of one benchmark, run in its own process."""
    result = subprocess.run(
        [binary, "--benchmark_filter=^" + re.escape(name) + "$", "--benchmark_format=json"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=False)
    if result.returncode != 0:
        return {"error_message": "exit code %d" % result.returncode}
    rows = json.loads(result.stdout)["benchmarks"]
    for row in rows:
        if row.get("error_occurred"):
            return row
    for row in rows:
        if row.get("aggregate_name") == "median":
            return row
    return {"error_message": "no median reported"}


def main():
    binary = sys.argv[1]
    wanted = re.compile(sys.argv[2] if len(sys.argv) > 2 else "")
    names = subprocess.run([binary, "--benchmark_list_tests"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True, check=True).stdout.split()
    lines = []
    failed = False
    for full_name in names:
        short = full_name.split("/iterations:")[0]
        if not wanted.search(short):
            continue
        print("running " + short, file=sys.stderr, flush=True)
        row = run(binary, full_name)
        if "error_message" in row:
            failed = True
            lines.append((short, "-", "-", "ERROR", "-", row["error_message"]))
            continue
        ms = row["real_time"]  # every benchmark reports in milliseconds
        budget, about = budget_of(short)
        verdict = "-"
        if budget is not None:
            ok = ms < budget
            if short.startswith("download/"):
                ok = ok and row.get("bar_paints_per_s", 0) >= 10
            if short.startswith("serial_download/"):
                ok = ok and row.get("cpu_ms_per_reading", 1) <= 0.25
            if short.startswith("idle_connected/"):
                ok = ok and row.get("wakeups_per_s", float("inf")) <= 1
            if short.startswith("startup"):
                ok = ok and row.get("bare_ratio", float("inf")) <= 1.3
            verdict = "ok" if ok else "MISS"
        notes = ", ".join(label.format(row[key]) for key, label in NOTES if key in row)
        lines.append((short, "%.3f" % ms if ms < 10 else "%.0f" % ms,
                      "< %g %s" % (budget, about) if budget is not None else "-", verdict,
                      "%.0f" % row.get("peak_MB", 0), notes))

    header = ("benchmark", "median ms", "budget ms", "", "peak MB", "notes")
    widths = [max(len(str(line[i])) for line in [header] + lines) for i in range(len(header))]
    for line in [header, tuple("-" * w for w in widths)] + lines:
        print(" | ".join(str(cell).ljust(width) for cell, width in zip(line, widths)).rstrip())
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
