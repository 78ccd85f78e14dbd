#!/usr/bin/env python3
"""Puts one run's figures into docs/performance.md.

    update_docs.py RESULTS_DIR DOC

Replaces what stands between each pair of marks
    <!-- scripts/bench: NAME -->  and  <!-- scripts/bench: end NAME -->
with the run's text of that name: "run" (the machine and the commit, from
machine.txt), "tables" (tables.md) and "goals" (goals.md). Everything
outside the marks is the page's own prose and stays as it is."""
import os
import re
import sys


def run_text(results):
    with open(os.path.join(results, "machine.txt")) as source:
        lines = [line.strip() for line in source if line.strip()]
    return "".join(f"- {line}\n" for line in lines)


def block_text(results, name):
    if name == "run":
        return run_text(results)
    with open(os.path.join(results, f"{name}.md")) as source:
        return source.read().strip() + "\n"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    results, doc = sys.argv[1:]
    with open(doc) as source:
        page = source.read()
    for name in ("run", "tables", "goals"):
        pattern = re.compile(rf"(<!-- scripts/bench: {name} -->\n).*?(<!-- scripts/bench: end {name} -->)", re.S)
        if not pattern.search(page):
            sys.exit(f"update_docs.py: {doc} has no marks for {name}")
        text = block_text(results, name)
        page = pattern.sub(lambda m: m.group(1) + "\n" + text + "\n" + m.group(2), page)
    with open(doc, "w") as out:
        out.write(page)


if __name__ == "__main__":
    main()
