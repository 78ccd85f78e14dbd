#!/usr/bin/env python3
"""Prints the benchmarks' table of figures and ratios, and the goals, as
Markdown. Reads the Windows program's lines (platform, expansion size, N,
figure, value) and Google Benchmark's JSON from the native program."""
import json
import sys

GOALS_COUNT = 100000


def read_windows(path):
    figures = {}
    with open(path) as lines:
        for line in lines:
            parts = line.split("\t")
            if len(parts) != 5 or parts[0] != "windows":
                continue
            key = (int(parts[1]), int(parts[2]))
            figures.setdefault(key, {})[parts[3]] = float(parts[4])
    return figures


NATIVE_NAMES = {
    "BM_start": "start_s", "BM_fgets_lines": "fgets_s", "BM_addalias": "add_s",
    "BM_delalias": "delete_s", "BM_fwrite_flush": "fwrite_s",
    "BM_expand_first": "expand_first_s", "BM_expand_middle": "expand_middle_s",
    "BM_expand_last": "expand_last_s", "BM_expand_miss": "expand_miss_s",
    "BM_compare_names": "compare_n_s",
}
UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def read_native(path):
    figures = {}
    with open(path) as source:
        report = json.load(source)
    # The fastest repetition where the program computes it (the per-call
    # figures), else the median.
    with_min = {run["run_name"] for run in report.get("benchmarks", [])
                if run.get("aggregate_name") == "min"}
    for run in report.get("benchmarks", []):
        if run.get("run_type") == "aggregate":
            wanted = "min" if run["run_name"] in with_min else "median"
            if run.get("aggregate_name") != wanted:
                continue
        parts = run["run_name"].split("/")
        figure = NATIVE_NAMES.get(parts[0])
        if not figure:
            continue
        args = dict(part.split(":") for part in parts[1:] if ":" in part)
        key = (int(args["expansion"]), int(args["n"]))
        seconds = run["real_time"] * UNIT_SECONDS[run["time_unit"]]
        entry = figures.setdefault(key, {})
        entry[figure] = seconds
        for counter in ("heap_bytes", "file_bytes"):
            if counter in run:
                entry[counter] = run[counter]
    return figures


def time_text(seconds):
    if seconds is None:
        return "-"
    # 0.9995 of a unit already prints as 1.00 of it.
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6)):
        if seconds >= scale * 0.9995:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def bytes_text(count):
    if count is None:
        return "-"
    for unit, scale in (("MB", 1e6), ("kB", 1e3)):
        if count >= scale:
            return f"{count / scale:.3g} {unit}"
    return f"{count:.0f} B"


def ratio(a, b):
    if a is None or b is None or b == 0:
        return None
    return a / b


def ratio_text(value):
    return "-" if value is None else f"{value:.2f}"


def print_platform(title, figures):
    print(f"### {title}\n")
    header = ("| expansion | N | start | fgets loop | start / fgets | /addalias | /delalias "
              "| fwrite + flush | save / fwrite | expand first | middle | last | miss "
              "| compare × N | miss / compare | heap held | alias.txt | heap / file |")
    print(header)
    print("|" + "---|" * (header.count("|") - 1))
    for (size, count) in sorted(figures):
        f = figures[(size, count)]
        g = f.get
        save = max(g("add_s", 0), g("delete_s", 0)) or None
        cells = [
            f"{size} B", f"{count:,}", time_text(g("start_s")), time_text(g("fgets_s")),
            ratio_text(ratio(g("start_s"), g("fgets_s"))), time_text(g("add_s")),
            time_text(g("delete_s")), time_text(g("fwrite_s")),
            ratio_text(ratio(save, g("fwrite_s"))), time_text(g("expand_first_s")),
            time_text(g("expand_middle_s")), time_text(g("expand_last_s")),
            time_text(g("expand_miss_s")), time_text(g("compare_n_s")),
            ratio_text(ratio(g("expand_miss_s"), g("compare_n_s"))), bytes_text(g("heap_bytes")),
            bytes_text(g("file_bytes")), ratio_text(ratio(g("heap_bytes"), g("file_bytes"))),
        ]
        print("| " + " | ".join(cells) + " |")
    print()


def goal_rows(figures, platform, product):
    """The goals' ratios; the start and heap goals are the 32-bit product's."""
    at = lambda count, name: figures.get((50, count), {}).get(name)
    save = lambda count: max(at(count, "add_s") or 0, at(count, "delete_s") or 0) or None
    rows = []
    if product:
        rows.append((f"{platform}: start at 100,000 / fgets loop",
                     ratio(at(GOALS_COUNT, "start_s"), at(GOALS_COUNT, "fgets_s")), 1.0))
        host = at(GOALS_COUNT, "host_register_s")
        if host is not None and at(GOALS_COUNT, "start_s") is not None:
            rows.append((f"{platform}: start at 100,000 less the host's own registry / fgets loop",
                         ratio(at(GOALS_COUNT, "start_s") - host, at(GOALS_COUNT, "fgets_s")), 1.0))
    rows.append((f"{platform}: save at 100,000 (slower of /addalias, /delalias) / fwrite + flush",
                 ratio(save(GOALS_COUNT), at(GOALS_COUNT, "fwrite_s")), 1.5))
    if product:
        rows.append((f"{platform}: heap held at 100,000 / alias.txt",
                     ratio(at(GOALS_COUNT, "heap_bytes"), at(GOALS_COUNT, "file_bytes")), 1.5))
    rows += [
        (f"{platform}: start at 100,000 / start at 10,000", ratio(at(GOALS_COUNT, "start_s"), at(10000, "start_s")), 11.0),
        (f"{platform}: save at 100,000 / save at 10,000", ratio(save(GOALS_COUNT), save(10000)), 11.0),
        (f"{platform}: first alias's expansion at 100,000 / at 10", ratio(at(GOALS_COUNT, "expand_first_s"), at(10, "expand_first_s")), 1.25),
    ]
    return rows


def main():
    windows = read_windows(sys.argv[1]) if len(sys.argv) > 1 and sys.argv[1] != "-" else {}
    native = read_native(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2] != "-" else {}
    if windows:
        print_platform("Windows (aliases.dll under Wine, 32-bit)", windows)
    if native:
        print_platform("Native (alias store and commands, 64-bit, Google Benchmark)", native)
    print("### Goals\n")
    print("| goal | measured | at most | met |")
    print("|---|---|---|---|")
    rows = []
    if windows:
        rows += goal_rows(windows, "Wine", True)
    if native:
        rows += goal_rows(native, "native", False)
    for name, value, limit in rows:
        met = "-" if value is None else ("yes" if value <= limit else "**no**")
        print(f"| {name} | {ratio_text(value)} | {limit:g} | {met} |")
    wine_host = windows.get((50, GOALS_COUNT), {}).get("host_register_s")
    if wine_host is not None:
        print(f"\nThe benchmark host's own registry took {time_text(wine_host)} of the start at 100,000 (measured apart, same records).")


if __name__ == "__main__":
    main()
