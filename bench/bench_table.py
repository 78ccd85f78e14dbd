#!/usr/bin/env python3
"""Makes the benchmarks' tables, goals and plot data from one run.

    bench_table.py WINDOWS_TSV NATIVE_JSON OUT_DIR

Reads the Windows program's lines (platform, expansion size, N, repetition,
figure, value) and Google Benchmark's JSON from the native program. Writes
OUT_DIR/tables.md (the figures), OUT_DIR/goals.md (each goal with its
paired ratio, min and median, and whether it is met) and OUT_DIR/plot.dat
(start and save against N beside their floors, for bench/plot.gnuplot);
prints tables.md and goals.md.

Every ratio of the Windows program is paired: the figure over its floor in
the same repetition, one ratio per repetition, and then the min and the
median of those ratios. A slow stretch of the machine that lasts through a
repetition slows both sides of its ratio, and so cancels."""
import json
import os
import statistics
import sys

GOAL_COUNT = 100000
GOAL_SIZE = 50
BIG_COUNT = 1000000
PAGE_COUNTS = (100, 100000)
# The user's steps on the shown page, each to the list drawn again. A run
# of a benchmark that does not time a step yet has no figure of it: its goal
# reads "not measured".
PAGE_STEPS = (("page_sort_name_s", "sort by name"), ("page_reverse_s", "the order turned round"),
              ("page_sort_expansion_s", "sort by expansion"), ("page_end_s", "End"), ("page_home_s", "Home"),
              ("page_undo_all_s", "Ctrl+Z after removing every alias"),
              ("page_find_key_s", "a type-to-find key"))
PAGE_LIMIT_S = 0.1
# A key typed to find a row is one of many typed in a row: its own limit.
PAGE_STEP_LIMITS_S = {"page_find_key_s": 0.03}
# The start of the common case, a user of tens of aliases, in seconds.
SMALL_COUNT = 10
SMALL_START_LIMIT_S = 0.002


def read_windows(path, platform="windows"):
    """{(expansion size, N): {figure: {repetition: value}}} of one build:
    "windows" (the one that ships) or "compared" (--compare-with)."""
    figures = {}
    with open(path) as lines:
        for line in lines:
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 6 or parts[0] != platform:
                continue
            key = (int(parts[1]), int(parts[2]))
            figures.setdefault(key, {}).setdefault(parts[4], {})[int(parts[3])] = float(parts[5])
    # Derived per repetition: the save is the slower of the two changes, each
    # over the bare write measured right before it.
    for f in figures.values():
        add, delete = f.get("add_s", {}), f.get("delete_s", {})
        fa, fd = f.get("fwrite_add_s", {}), f.get("fwrite_delete_s", {})
        reps = add.keys() & delete.keys() & fa.keys() & fd.keys()
        f["save_s"] = {r: max(add[r], delete[r]) for r in reps}
        f["save_over_fwrite"] = {r: max(add[r] / fa[r], delete[r] / fd[r]) for r in reps if fa[r] and fd[r]}
        f["fwrite_s"] = {r: (fa[r] + fd[r]) / 2 for r in reps}
        # The save's floor: the crash-safe sequence alone, just before each.
        ca, cd = f.get("crash_safe_add_s", {}), f.get("crash_safe_delete_s", {})
        safe_reps = add.keys() & delete.keys() & ca.keys() & cd.keys()
        f["save_over_crash_safe"] = {r: max(add[r] / ca[r], delete[r] / cd[r]) for r in safe_reps if ca[r] and cd[r]}
        f["crash_safe_s"] = {r: (ca[r] + cd[r]) / 2 for r in safe_reps}
        start, first = f.get("start_s", {}), f.get("first_sent_s", {})
        f["start_first_sent_s"] = {r: start[r] + first[r] for r in start.keys() & first.keys()}
        # The plug-in's own time: the figure less the benchmark host's
        # registry timed on its own in the same repetition.
        for figure, registry in (("start_s", "host_register_s"), ("stop_s", "host_unregister_s")):
            whole, part = f.get(figure, {}), f.get(registry, {})
            f[figure[:-2] + "_own_s"] = {r: whole[r] - part[r] for r in whole.keys() & part.keys()}
        own = f["start_own_s"]
        f["start_own_first_sent_s"] = {r: own[r] + first[r] for r in own.keys() & first.keys()}
        f["start_over_small_limit"] = {r: v / SMALL_START_LIMIT_S for r, v in start.items()}
        # Each figure less the benchmark registry's part of it, as the
        # plug-in calls it (none for the first send and the save's one call).
        for figure, registry in (("start_s", "start_registry_s"), ("stop_s", "stop_registry_s")):
            whole, part = f.get(figure, {}), f.get(registry, {})
            f[figure[:-2] + "_without_registry_s"] = {r: whole[r] - part[r] for r in whole.keys() & part.keys()}
        # The page's figures against its limit, as ratios like the others.
        for figure in ("page_first_s", "page_again_s") + tuple(name for name, _ in PAGE_STEPS):
            limit = PAGE_STEP_LIMITS_S.get(figure, PAGE_LIMIT_S)
            f[figure + "_over_limit"] = {r: v / limit for r, v in f.get(figure, {}).items()}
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
    """{(expansion size, N): {figure: value}}: the median of Google
    Benchmark's repetitions, or the fastest where it computes it."""
    figures = {}
    with open(path) as source:
        report = json.load(source)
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
        entry = figures.setdefault(key, {})
        entry[figure] = run["real_time"] * UNIT_SECONDS[run["time_unit"]]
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


def ratio_text(value):
    return "-" if value is None else f"{value:.2f}"


def median(values):
    return statistics.median(values) if values else None


class windows_run:
    def __init__(self, figures):
        self.figures = figures

    def series(self, size, count, figure):
        return self.figures.get((size, count), {}).get(figure, {})

    def median(self, size, count, figure):
        return median(list(self.series(size, count, figure).values()))

    def paired(self, top, bottom):
        """Per repetition top / bottom; each side is (size, N, figure)."""
        a, b = self.series(*top), self.series(*bottom)
        return [a[r] / b[r] for r in sorted(a.keys() & b.keys()) if b[r]]

    def ratio_median(self, top, bottom):
        return median(self.paired(top, bottom))


def markdown_table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines) + "\n"


def windows_tables(run):
    cases = sorted(run.figures)
    med = run.median
    start_rows, save_rows, expand_rows, page_rows = [], [], [], []
    for size, count in cases:
        k = (size, count)
        case = [f"{size} B", f"{count:,}"]
        start_rows.append(case + [
            time_text(med(*k, "load_s")),
            time_text(med(*k, "start_s")), time_text(med(*k, "fgets_s")),
            ratio_text(run.ratio_median((*k, "start_s"), (*k, "fgets_s"))),
            time_text(med(*k, "floor_s")),
            time_text(med(*k, "floor_read_s")), time_text(med(*k, "floor_pass_s")),
            time_text(med(*k, "floor_touch_s")), time_text(med(*k, "host_register_s")),
            ratio_text(run.ratio_median((*k, "start_own_s"), (*k, "floor_s"))),
            time_text(med(*k, "first_sent_s")),
            ratio_text(run.ratio_median((*k, "start_first_sent_s"), (*k, "fgets_s"))),
            ratio_text(run.ratio_median((*k, "start_own_first_sent_s"), (*k, "floor_s"))),
            bytes_text(med(*k, "heap_bytes")), bytes_text(med(*k, "file_bytes")),
            ratio_text(run.ratio_median((*k, "heap_bytes"), (*k, "file_bytes"))),
        ])
        save_rows.append(case + [
            time_text(med(*k, "add_s")), time_text(med(*k, "delete_s")),
            time_text(med(*k, "fwrite_s")), ratio_text(median(list(run.series(*k, "save_over_fwrite").values()))),
            time_text(med(*k, "crash_safe_s")),
            ratio_text(median(list(run.series(*k, "save_over_crash_safe").values()))),
            time_text(med(*k, "stop_s")),
        ])
        if run.series(*k, "page_first_s"):
            page_rows.append(case + [time_text(med(*k, "page_first_s")), time_text(med(*k, "page_host_window_s")),
                                     time_text(med(*k, "page_again_s"))] +
                             [time_text(med(*k, name)) if run.series(*k, name) else "-" for name, _ in PAGE_STEPS])
        expand_rows.append(case + [
            time_text(med(*k, "expand_first_s")), time_text(med(*k, "expand_middle_s")),
            time_text(med(*k, "expand_last_s")), time_text(med(*k, "expand_miss_s")),
            time_text(med(*k, "compare_n_s")),
            ratio_text(run.ratio_median((*k, "expand_miss_s"), (*k, "compare_n_s"))),
        ])
    parts_rows = []
    for size, count in cases:
        k = (size, count)
        if not run.series(*k, "start_registry_s"):
            continue
        share = lambda top, bottom: ratio_text(run.ratio_median((*k, top), (*k, bottom)))
        parts_rows.append([f"{size} B", f"{count:,}", time_text(med(*k, "start_s")),
                           time_text(med(*k, "start_to_registry_s")), share("start_to_registry_s", "start_s"),
                           time_text(med(*k, "start_registry_s")), share("start_registry_s", "start_s"),
                           time_text(med(*k, "start_after_registry_s")),
                           time_text(med(*k, "host_register_s")),
                           time_text(med(*k, "stop_s")), time_text(med(*k, "stop_registry_s")),
                           share("stop_registry_s", "stop_s"), time_text(med(*k, "host_unregister_s"))])
    reps = max((len(s) for f in run.figures.values() for s in f.values()), default=0)
    big_reps = len(run.series(GOAL_SIZE, BIG_COUNT, "start_s"))
    text = ["### Windows (aliases.dll as it ships, under Wine, 32-bit)\n",
            f"Medians of {reps} repetitions ({big_reps} at {BIG_COUNT:,} aliases); each ratio is the median "
            "of the ratios paired per repetition.\n",
            "Loading the DLL, the start beside the fgets loop (what a plain program takes) and its floor (one "
            "ReadFile into memory not touched before, one pass, the first touch of the records' bytes), the "
            "benchmark host's registry timed on its own, and the heap; \"own\" is the start less that "
            "registry:\n",
            markdown_table(["expansion", "N", "LoadLibrary", "start", "fgets loop", "start / fgets", "floor",
                            "floor: ReadFile", "floor: pass", "floor: first touch",
                            "benchmark host's registry alone", "own start / floor",
                            "first sent alias after the start", "(start + first sent) / fgets",
                            "(own start + first sent) / floor", "heap held", "alias.txt", "heap / file"],
                           start_rows),
            "The start's parts as paid inside it, seen from the benchmark host: up to the first alias "
            "registered (the page, the broadcasts, the alias file's read and every record made), from it to "
            "the last alias registered (the benchmark host's registry as the start calls it, with the "
            "plug-in's loop over its list), and the rest; beside it the same registrations into a second "
            "registry, warm, after the start; and the stop with its unregistrations so, and the same "
            "unregistrations from the second registry:\n",
            markdown_table(["expansion", "N", "start", "to the first registration", "share",
                            "registrations", "share", "after the last", "the registry alone, warm", "stop",
                            "unregistrations", "share", "unregistrations alone, warm"], parts_rows),
            "Changes, each ending in a save, beside the same bytes written just before each: one fwrite + "
            "flush over the file in place (what a plain program takes), and the save's floor, the crash-safe "
            "sequence of the platform layer alone (a new file, one write, its flush, the replace, the "
            "folder's flush):\n",
            markdown_table(["expansion", "N", "/addalias", "/delalias", "fwrite + flush",
                            "save / fwrite (slower)", "crash-safe write", "save / crash-safe (slower)", "stop"],
                           save_rows),
            "A sent alias found first, in the middle, last, or not at all, beside the benchmark's comparison loop over the N names:\n",
            markdown_table(["expansion", "N", "expand first", "middle", "last", "miss",
                            "comparison loop × N", "miss / loop"], expand_rows),
            "The page in the stand-in host's preferences window, from \"prefsShow\" to the list of every alias drawn:\n",
            markdown_table(["expansion", "N", "first show (the host's window opened)",
                            "of which the host's: an empty window of its size shown", "show again after a hide"] +
                           [what for _, what in PAGE_STEPS], page_rows)]
    return "\n".join(text)


def compared_table(run, compared):
    """The shipped build over the other one (--compare-with), paired per
    repetition of the same case, and each build's own start and save over
    their floors."""
    rows = []
    for size, count in sorted(run.figures.keys() & compared.figures.keys()):
        k = (size, count)
        def over(figure):
            a, b = run.series(*k, figure), compared.series(*k, figure)
            return ratio_text(median([a[r] / b[r] for r in a.keys() & b.keys() if b[r]]))
        def floors(top, bottom):
            return [ratio_text(compared.ratio_median((*k, top), (*k, bottom))),
                    ratio_text(run.ratio_median((*k, top), (*k, bottom)))]
        save_floor = lambda build: ratio_text(median(list(build.series(*k, "save_over_crash_safe").values())))
        rows.append([f"{size} B", f"{count:,}", over("start_s"), over("start_own_s"), over("first_sent_s"),
                     over("start_first_sent_s"), over("stop_s"), over("save_s")] +
                    floors("start_own_s", "floor_s") + floors("start_own_first_sent_s", "floor_s") +
                    [save_floor(compared), save_floor(run)])
    if not rows:
        return ""
    return ("### This build against the one before it\n\n"
            "The shipped aliases.dll and another build (`scripts/bench --compare-with DLL`) loaded in turn in "
            "every repetition of every case, in both orders (the build that runs second finds the heap's pages "
            "the first one gave back); each ratio is the median of the ratios paired per repetition. \"Own\" "
            "is the start less the benchmark host's registry timed on its own.\n\n" +
            markdown_table(["expansion", "N", "start: this / before", "own start", "first sent alias",
                            "start + first sent", "stop", "save", "own start / floor before", "now",
                            "(own start + first sent) / floor before", "now", "save / crash-safe before",
                            "now"], rows))


def native_table(figures):
    rows = []
    for size, count in sorted(figures):
        g = figures[(size, count)].get
        r = lambda a, b: ratio_text(g(a) / g(b) if g(a) is not None and g(b) else None)
        rows.append([f"{size} B", f"{count:,}", time_text(g("start_s")), time_text(g("fgets_s")),
                     r("start_s", "fgets_s"), time_text(g("add_s")), time_text(g("delete_s")),
                     time_text(g("fwrite_s")), time_text(g("expand_first_s")),
                     time_text(g("expand_last_s")), time_text(g("expand_miss_s")),
                     time_text(g("compare_n_s")), r("expand_miss_s", "compare_n_s"),
                     bytes_text(g("heap_bytes")), bytes_text(g("file_bytes"))])
    return ("### Native (alias store and commands, 64-bit, Google Benchmark)\n\n"
            "A cross-check of the same sources, not the product: medians (per call: the fastest) of "
            "Google Benchmark's repetitions, ratios of medians, not paired.\n\n" +
            markdown_table(["expansion", "N", "start", "fgets loop", "start / fgets", "/addalias",
                            "/delalias", "fwrite + flush", "expand first", "last", "miss",
                            "comparison loop × N", "miss / loop", "heap held", "alias.txt"], rows))


# The goal of the plot: met when gnuplot made it.
PLOT_GOAL = "12"


def goal_rows(run, plot_made, compared=None):
    """(number, goal, paired ratios, limit or None, note when not met)."""
    G, S = GOAL_COUNT, GOAL_SIZE
    med = lambda count, figure: run.median(S, count, figure)
    series = lambda count, figure: list(run.series(S, count, figure).values())
    rows = []
    start_note = (
        f"start {time_text(med(G, 'start_s'))}, of it the benchmark host's registry alone "
        f"{time_text(med(G, 'host_register_s'))}; floor {time_text(med(G, 'floor_s'))} (ReadFile into fresh "
        f"memory {time_text(med(G, 'floor_read_s'))}, pass {time_text(med(G, 'floor_pass_s'))}, first touch "
        f"of the records' {bytes_text(med(G, 'record_bytes'))} {time_text(med(G, 'floor_touch_s'))}); the "
        f"fgets loop {time_text(med(G, 'fgets_s'))}")
    rows.append(("1", "start at 100,000 less the host's registry / its floor (one ReadFile into fresh memory, "
                      "one pass, first touch of the records' bytes)",
                 run.paired((S, G, "start_own_s"), (S, G, "floor_s")), 1.4, start_note))
    rows.append(("2", "start + the first sent alias at 100,000, less the host's registry / the start's floor",
                 run.paired((S, G, "start_own_first_sent_s"), (S, G, "floor_s")), 1.7,
                 f"{start_note}; the first sent alias {time_text(med(G, 'first_sent_s'))}"))
    crash_safe = sorted(series(G, "crash_safe_add_s") + series(G, "crash_safe_delete_s"))
    rows.append(("3", "save at 100,000 (the slower of /addalias and /delalias) / the crash-safe write of the "
                      "same bytes just before it",
                 series(G, "save_over_crash_safe"), 1.15,
                 f"/addalias {time_text(med(G, 'add_s'))}, /delalias {time_text(med(G, 'delete_s'))}, the "
                 f"crash-safe write {time_text(crash_safe[0] if crash_safe else None)} to "
                 f"{time_text(crash_safe[-1] if crash_safe else None)} over the repetitions"))
    for count in PAGE_COUNTS:
        for figure, what in (("page_first_s", "first show"), ("page_again_s", "show again after a hide")):
            rows.append(("4", f"page at {count:,}, {what} / 100 ms", series(count, figure + "_over_limit"), 1.0,
                         f"the page at {count:,}: first show {time_text(med(count, 'page_first_s'))} (an empty "
                         f"window of the host's size alone {time_text(med(count, 'page_host_window_s'))}), again "
                         f"{time_text(med(count, 'page_again_s'))}"))
        for figure, what in PAGE_STEPS:
            limit_ms = round(PAGE_STEP_LIMITS_S.get(figure, PAGE_LIMIT_S) * 1000)
            rows.append(("4", f"page at {count:,}, {what} / {limit_ms} ms", series(count, figure + "_over_limit"),
                         1.0, f"{what} at {count:,}: {time_text(med(count, figure))} to the list drawn again"))
    for figure, what, registry in (("start_own_s", "start less the host's registry", "host_register_s"),
                                   ("first_sent_s", "first sent alias after the start", None),
                                   ("stop_own_s", "stop less the host's unregistrations", "host_unregister_s"),
                                   ("save_s", "save", None)):
        if registry:
            share = (f"; the benchmark host's registry alone {time_text(med(BIG_COUNT, registry))} against "
                     f"{time_text(med(G, registry))}")
        else:
            share = "; the benchmark host's registry takes no part of it (the save: one call)"
        rows.append(("5", f"{what} at 1,000,000 / at 100,000",
                     run.paired((S, BIG_COUNT, figure), (S, G, figure)), 11,
                     f"{what} {time_text(med(BIG_COUNT, figure))} against {time_text(med(G, figure))}{share}; "
                     f"the fgets loop {time_text(med(BIG_COUNT, 'fgets_s'))} against "
                     f"{time_text(med(G, 'fgets_s'))}"))
    for figure, what in (("start_s", "the whole start"), ("stop_s", "the whole stop"),
                         ("host_register_s", "the host's registrations alone"),
                         ("host_unregister_s", "the host's unregistrations alone"),
                         ("start_registry_s", "the start's registrations as it calls them"),
                         ("stop_registry_s", "the stop's unregistrations as it calls them")):
        rows.append(("5", f"{what} at 1,000,000 / at 100,000 (shown)",
                     run.paired((S, BIG_COUNT, figure), (S, G, figure)), None, ""))
    rows.append(("6", "heap held at 100,000 / alias.txt",
                 run.paired((S, G, "heap_bytes"), (S, G, "file_bytes")), 1.6,
                 f"{bytes_text(med(G, 'heap_bytes'))} held for a file of {bytes_text(med(G, 'file_bytes'))}"))
    rows.append(("7", f"start at {SMALL_COUNT} / {SMALL_START_LIMIT_S * 1000:g} ms",
                 series(SMALL_COUNT, "start_over_small_limit"), 1.0,
                 f"start at {SMALL_COUNT} {time_text(med(SMALL_COUNT, 'start_s'))}, its floor "
                 f"{time_text(med(SMALL_COUNT, 'floor_s'))}, the fgets loop "
                 f"{time_text(med(SMALL_COUNT, 'fgets_s'))}"))
    rows.append(("7", f"save at {SMALL_COUNT} (the slower) / the crash-safe write just before it",
                 series(SMALL_COUNT, "save_over_crash_safe"), 3,
                 f"/addalias {time_text(med(SMALL_COUNT, 'add_s'))}, /delalias "
                 f"{time_text(med(SMALL_COUNT, 'delete_s'))}, the crash-safe write "
                 f"{time_text(med(SMALL_COUNT, 'crash_safe_s'))}"))
    # What a plain program would take, and the floors against it: shown.
    for top, bottom, what in (("start_s", "fgets_s", "start / fgets loop"),
                              ("start_first_sent_s", "fgets_s", "(start + first sent alias) / fgets loop"),
                              ("floor_s", "fgets_s", "the start's floor / fgets loop"),
                              ("host_register_s", "fgets_s", "the host's registry alone / fgets loop"),
                              ("host_register_s", "start_s", "the host's registry alone / start"),
                              ("crash_safe_s", "fwrite_s", "the crash-safe write / fwrite + flush"),
                              ("load_s", "start_s", "LoadLibrary of aliases.dll / start")):
        rows.append(("8", f"{what} at 100,000 (shown)", run.paired((S, G, top), (S, G, bottom)), None, ""))
    rows.append(("8", "save at 100,000 (the slower) / fwrite + flush just before it (shown)",
                 series(G, "save_over_fwrite"), None, ""))
    if compared and compared.figures:
        for count in (SMALL_COUNT, 10000, G, BIG_COUNT):
            for figure, what in (("start_own_s", "start less the host's registry"), ("save_s", "save")):
                a, b = run.series(S, count, figure), compared.series(S, count, figure)
                rows.append(("8", f"{what} at {count:,}, this build / the build before it (--compare-with, shown)",
                             [a[r] / b[r] for r in sorted(a.keys() & b.keys()) if b[r]], None, ""))
    expand_note = (
        "at 100,000 the middle alias takes "
        f"{time_text(med(G, 'expand_middle_s'))}, the last {time_text(med(G, 'expand_last_s'))}, a miss "
        f"{time_text(med(G, 'expand_miss_s'))}, against {time_text(med(10, 'expand_first_s'))} for the first "
        f"at 10")
    for place in ("first", "middle", "last", "miss"):
        rows.append(("9", f"expansion at 100,000, {place} / first alias's expansion at 10",
                     run.paired((S, G, f"expand_{place}_s"), (S, 10, "expand_first_s")), 1.25, expand_note))
    rows.append(("10", "start at 100,000 / at 10,000",
                 run.paired((S, G, "start_s"), (S, 10000, "start_s")), 10.5,
                 f"{time_text(med(G, 'start_s'))} against {time_text(med(10000, 'start_s'))}"))
    rows.append(("10", "save at 100,000 / at 10,000",
                 run.paired((S, G, "save_s"), (S, 10000, "save_s")), 10.5,
                 f"{time_text(med(G, 'save_s'))} against {time_text(med(10000, 'save_s'))}"))
    for figure, what in (("held_sent_s", "a sent alias"), ("held_add_s", "/addalias"), ("held_delete_s", "/delalias")):
        rows.append(("11", f"{what} while alias.txt stays held after the start (read again each time) / 100 ms",
                     [value / 0.1 for value in run.series(S, 10, figure).values()], 1.0,
                     f"{what} {time_text(med(10, figure))} with alias.txt held by another program"))
    rows.append((PLOT_GOAL, "plot of the start, the first sent alias, the save and the page against N beside "
                            "their floors", [], None, "made" if plot_made else "gnuplot did not make the plot"))
    return rows


def goals_text(run, plot_made, compared=None):
    rows = goal_rows(run, plot_made, compared)
    table, notes = [], []
    for number, goal, ratios, limit, note in rows:
        low, mid = (min(ratios), median(ratios)) if ratios else (None, None)
        if number == PLOT_GOAL:
            met = "yes" if plot_made else "**no**"
        elif limit is None:
            met = "shown"
        elif mid is None:
            met = "not measured"
        elif mid <= limit:
            met = "yes"
        else:
            met = "**no** (the min is within)" if low <= limit else "**no**"
        table.append([number, goal, ratio_text(low), ratio_text(mid),
                      "-" if limit is None else f"{limit:g}", met])
        if met.startswith("**no**") and (number, note) not in notes:
            notes.append((number, note))
    counts = sorted({len(r) for _, _, r, _, _ in rows if r})
    text = ("### Goals\n\n"
            f"Each ratio paired per repetition ({', '.join(map(str, counts)) or 0} repetitions), at "
            f"{GOAL_SIZE}-byte expansions; a goal is met when the median of its ratios is within it. Goals 1 "
            "to 7 are set against the floors, on the plug-in's own time: each figure less the benchmark host's "
            "registry timed on its own; goal 8 shows what a plain program would take.\n\n" +
            markdown_table(["goal", "ratio", "min", "median", "at most", "met"], table))
    notes = [f"goal {n}: {note}" for n, note in notes]
    if notes:
        text += "\nWhat stands in the way, measured in the same run:\n\n" + "".join(f"- {n}\n" for n in notes)
    return text


def plot_data(run):
    lines = ["# N start floor fgets save fwrite first_sent page_first page_again crash_safe "
             "(medians, seconds; - none)"]
    for size, count in sorted(run.figures):
        if size != GOAL_SIZE:
            continue
        values = [run.median(size, count, f) for f in ("start_s", "floor_s", "fgets_s", "save_s", "fwrite_s")]
        extra = [run.median(size, count, f) for f in ("first_sent_s", "page_first_s", "page_again_s", "crash_safe_s")]
        if None not in values:
            lines.append(" ".join([str(count)] + [f"{v:.9g}" for v in values] +
                                  ["-" if v is None else f"{v:.9g}" for v in extra]))
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    windows_path, native_path, out_dir = sys.argv[1:]
    run = windows_run(read_windows(windows_path) if windows_path != "-" else {})
    compared = windows_run(read_windows(windows_path, "compared") if windows_path != "-" else {})
    native = read_native(native_path) if native_path != "-" else {}
    plot_made = os.path.exists(os.path.join(out_dir, "start-save.png"))
    tables = (windows_tables(run) if run.figures else "") + ("\n" + native_table(native) if native else "")
    if compared.figures:
        tables += "\n" + compared_table(run, compared)
    goals = goals_text(run, plot_made, compared) if run.figures else ""
    for name, text in (("tables.md", tables), ("goals.md", goals), ("plot.dat", plot_data(run))):
        with open(os.path.join(out_dir, name), "w") as out:
            out.write(text)
    print(tables)
    print(goals)


if __name__ == "__main__":
    main()
