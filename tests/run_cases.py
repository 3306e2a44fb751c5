#!/usr/bin/env python3
"""Runs conversion cases: HTML in, the LaTeX the page body becomes out.

A case file holds cases like this one:

    ## Bold inside bold writes one series command
    options: -nohyperlinks            (optional line)
    <b>x<b>y</b>z</b>
    .
    \\bfseries x y...
    ---- stderr                       (optional: what standard error must say)
    ...
    .

The input and the expected text are the lines between the markers, without
the last newline. The output compared is the page body: what follows the
opening of the first page body, up to the end of the document. Trailing
newlines are not compared. Prints a diff per failure and a last line
"N passed, N failed".

usage: run_cases.py path/to/hlx case-file...
"""
import difflib
import os
import subprocess
import sys
import tempfile

from hlx_output import body


def parse(path):
    cases, lines = [], open(path, encoding="latin-1").read().split("\n")
    i = 0
    while i < len(lines):
        if not lines[i].startswith("## "):
            i += 1
            continue
        title, i = lines[i][3:].strip(), i + 1
        options = []
        if i < len(lines) and lines[i].startswith("options:"):
            options, i = lines[i][len("options:"):].split(), i + 1
        start = i
        while lines[i] != ".":
            i += 1
        html, i = "\n".join(lines[start:i]), i + 1
        start = i
        while lines[i] != ".":
            i += 1
        expected, i = lines[start:i], i + 1
        err = None
        if "---- stderr" in expected:
            cut = expected.index("---- stderr")
            expected, err = expected[:cut], "\n".join(expected[cut + 1:])
        cases.append((title, options, html, "\n".join(expected), err))
    return cases


def run(hlx, options, html):
    with tempfile.TemporaryDirectory(prefix="hlxcase.") as tmp:
        p = subprocess.run([hlx, "-tmp", tmp + "/", "-spiderlimit", "0"] + options,
                           input=html.encode("latin-1"), capture_output=True, timeout=60)
    return body(p.stdout.decode("latin-1")), p.stderr.decode("latin-1")


def main():
    hlx, files = sys.argv[1], sys.argv[2:]
    passed = failed = 0
    for path in files:
        for title, options, html, expected, err in parse(path):
            out, actual_err = run(hlx, options, html)
            problems = []
            if out.rstrip("\n") != expected.rstrip("\n"):
                problems += difflib.unified_diff(expected.rstrip("\n").split("\n"),
                                                 out.rstrip("\n").split("\n"), "expected", "actual", lineterm="")
            if err is not None and actual_err.rstrip("\n") != err.rstrip("\n"):
                problems += ["standard error:"] + list(difflib.unified_diff(
                    err.rstrip("\n").split("\n"), actual_err.rstrip("\n").split("\n"), "expected", "actual",
                    lineterm=""))
            if problems:
                failed += 1
                print("FAIL %s: %s\n%s\n" % (os.path.basename(path), title, "\n".join(problems)))
            else:
                passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
