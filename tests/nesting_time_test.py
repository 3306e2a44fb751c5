#!/usr/bin/env python3
"""Deep nesting costs time in proportion to the depth: each kind of element is
nested N and 10 N deep, and the deeper page may take at most a generous
multiple of ten times as long (a cost that grows with the square of the
depth takes a hundred times as long).

usage: nesting_time_test.py path/to/hlx [N]
"""
import os
import resource
import subprocess
import sys
import tempfile

# Each kind: the start tags of one level, innermost last.
KINDS = [
    "div", "font size=+1", "center", "ul><li", "ol><li", "dl><dt", "dl><dd", "blockquote", "b",
    "a href=x.html", "h1", "pre", "table><tr><td", "select", "sub", "u", "p align=right",
    "form", "span style='color: red'", "nobr", "tt",
]
# End tags of groups that are not open, read below the whole depth of the
# nesting: each must not look through all of it.
STRAY_END_TAGS = ["u", "s", "nobr", "sub"]
# Ten times the depth may take this many times as long, plus a fixed allowance
# for start-up and the noise of a shared machine.
ALLOWED_FACTOR = 25
ALLOWED_SECONDS = 0.5


def page(kind, depth):
    tags = kind.split("><")
    level = "".join("<%s>" % tag for tag in tags) + "x "
    closing = "".join("</%s>" % tag.split()[0] for tag in reversed(tags))
    return ("<html><body>" + level * depth + closing * depth + "</body></html>").encode()


def stray_end_tags_page(tag, depth):
    return ("<html><body>" + "<div>x " * depth + "</%s>" % tag * depth + "</body></html>").encode()


def cpu_seconds(hlx, tmp, text):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run([hlx, "-tmp", tmp + "/", "-spiderlimit", "0"], input=text,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    hlx = sys.argv[1]
    depth = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    failed = 0
    with tempfile.TemporaryDirectory(prefix="hlxnest.") as tmp:
        cases = [(kind, kind, page) for kind in KINDS]
        cases += [("stray </%s>" % tag, tag, stray_end_tags_page) for tag in STRAY_END_TAGS]
        for label, kind, make_page in cases:
            try:
                shallow = cpu_seconds(hlx, tmp, make_page(kind, depth))
                deep = cpu_seconds(hlx, tmp, make_page(kind, 10 * depth))
            except subprocess.TimeoutExpired:
                print("FAIL %s: timed out" % label)
                failed += 1
                continue
            ok = deep <= ALLOWED_FACTOR * shallow + ALLOWED_SECONDS
            print("%s %-28s depth %d: %.2f s, depth %d: %.2f s" %
                  ("ok  " if ok else "FAIL", label, depth, shallow, 10 * depth, deep))
            failed += not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
