#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the benchmark table from the JSON files that scripts/bench.sh wrote.
Usage: table.py RESULT_DIR"""
import json
import os
import sys

results = sys.argv[1]


def medians(name):
    """Median rows of one benchmark program, by benchmark name."""
    with open(os.path.join(results, name + ".json")) as f:
        data = json.load(f)
    rows = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median":
            rows[b["run_name"]] = b
    return data["context"], rows


def pick(rows, name):
    """The row of a benchmark by its name without the "/iterations:..." part."""
    for run_name, row in rows.items():
        if run_name.split("/iterations:")[0] == name:
            return row
    raise SystemExit("no result for " + name)


def micro(row, field):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[row["time_unit"]]
    return row[field] * scale


def cell(row, unit_div=1.0, unit="µs", digits=1):
    return "%.*f / %.*f %s" % (digits, micro(row, "real_time") / unit_div,
                               digits, micro(row, "cpu_time") / unit_div, unit)


def present(name):
    return os.path.exists(os.path.join(results, name + ".json"))


def ratio(a, b):
    return a / b if b else float("nan")


def verdict(ok):
    return "yes" if ok else "**no**"


# Each part's rows appear when its results are there (scripts/bench.sh can
# run the start-up part alone).
lines = []
lines.append("| Measure (medians; wall / CPU) | Kelvane | Bare Qt baseline | Ratio | Target | Met |")
lines.append("|---|---|---|---|---|---|")

if present("sweep"):
    context, sweep = medians("sweep")
    per_design = pick(sweep, "sweepThroughCsv")
    alone = pick(sweep, "recalculation")
    sweep_ratio = ratio(micro(per_design, "real_time"), micro(alone, "real_time"))
    lines.append("| kelvane-calc --sweep of 1,000,000 designs --csv, per design, against the recalculation alone | %.2f µs | %.2f µs | %.2f | <= 1.3 | %s |"
                 % (micro(per_design, "real_time"), micro(alone, "real_time"), sweep_ratio,
                    verdict(sweep_ratio <= 1.3)))
    peak = per_design["peak_KiB"] / 1024
    lines.append("| Its peak memory (max RSS) | %.1f MiB | | | < 16 MiB | %s |"
                 % (peak, verdict(peak < 16)))
    if not present("startup"):
        print("\n".join(lines))
        raise SystemExit

context, start = medians("startup")

if present("recalc"):
    _, recalc = medians("recalc")
    r = pick(recalc, "recalculation")
    rp = pick(recalc, "recalculationAndPreview")
    lines.append("| Recalculation alone, start texts | %s | | | | |" % cell(r))
    lines.append("| Recalculation + preview drawing (272 x 192) | %s | | | < 20 µs | %s |"
                 % (cell(rp), verdict(micro(rp, "real_time") < 20)))

if present("keystroke"):
    _, keys = medians("keystroke")
    real = pick(keys, "realWindowBotB")
    bare = pick(keys, "bareLineEdit")
    key_ratio = ratio(micro(real, "real_time"), micro(bare, "real_time"))
    # The keystroke's goal is its latency; the bare line edit is for comparison.
    lines.append("| One keystroke into Bot_B, recalculated, redrawn and painted | %s | %s | %.2f | < 1000 µs | %s |"
                 % (cell(real), cell(bare), key_ratio, verdict(micro(real, "real_time") < 1000)))
    lines.append("| Paint events per keystroke | %.1f | %.1f | | | |" % (real["paints"], bare["paints"]))

sk = pick(start, "startToFirstPaint/kelvane")
sb = pick(start, "startToFirstPaint/bare")
start_ratio = ratio(micro(sk, "real_time"), micro(sb, "real_time"))
cpu_ratio = ratio(sk["cpu_ms"], sb["cpu_ms"])
mem_ratio = ratio(sk["maxRSS_MiB"], sb["maxRSS_MiB"])
lines.append("| Start to first painted window (wall) | %.1f ms | %.1f ms | %.2f | <= 1.5 | %s |"
             % (micro(sk, "real_time") / 1e3, micro(sb, "real_time") / 1e3, start_ratio,
                verdict(start_ratio <= 1.5)))
lines.append("| Start-up CPU time, whole process (user + system) | %.1f ms | %.1f ms | %.2f | <= 1.1 | %s |"
             % (sk["cpu_ms"], sb["cpu_ms"], cpu_ratio, verdict(cpu_ratio <= 1.1)))
lines.append("| Start-up peak memory (max RSS) | %.1f MiB | %.1f MiB | %.2f | <= 1.1 | %s |"
             % (sk["maxRSS_MiB"], sb["maxRSS_MiB"], mem_ratio, verdict(mem_ratio <= 1.1)))

if present("load"):
    _, load = medians("load")
    one = pick(load, "oneLine")
    many = pick(load, "tenMillionLines")
    lines.append("| Load a 100 MB file of one line | %s, read %.1f MB | | | < 1 s | %s |"
                 % (cell(one, 1e3, "ms"), one["read_MB"], verdict(micro(one, "real_time") < 1e6)))
    lines.append("| Load a 100 MB file of 10 million lines | %s, read %.3f MB | | | < 1 s | %s |"
                 % (cell(many, 1e3, "ms", 3), many["read_MB"], verdict(micro(many, "real_time") < 1e6)))

counts = os.path.join(results, "instructions.txt")
if os.path.exists(counts):
    with open(counts) as f:
        for line in f:
            what, value = line.rstrip("\n").split("\t")
            lines.append("| Instructions per %s (callgrind) | %s | | | | |" % (what, value))

print("\n".join(lines))
print()
print("Machine: %d CPUs at %s MHz, load average %s at the start."
      % (context["num_cpus"], context["mhz_per_cpu"],
         " ".join("%.2f" % x for x in context.get("load_avg", []))))
