#!/usr/bin/env python3
"""Typesets the input of every conversion case in the case files with latex,
dvips and ps2pdf; a case fails on any LaTeX error or missing output.

usage: typeset_cases.py path/to/hlx path/to/typeset.sh case-file...
"""
import concurrent.futures
import os
import sys
import tempfile

from run_cases import parse
from typeset_pages import typeset


def typeset_case(hlx, script, options, html):
    with tempfile.TemporaryDirectory(prefix="hlxcase.") as tmp:
        page = os.path.join(tmp, "case.html")
        with open(page, "wb") as f:
            f.write(html.encode("latin-1"))
        return typeset(hlx, script, page, options)


def main():
    hlx, script, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    cases = [(path, title, options, html) for path in files for title, options, html, _, _ in parse(path)]
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        problems = pool.map(lambda c: typeset_case(hlx, script, c[2], c[3]), cases)
        for (path, title, _, _), problem in zip(cases, problems):
            if problem:
                failed += 1
                print("FAIL %s: %s\n%s" % (os.path.basename(path), title, problem))
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    return 1 if failed or not cases else 0


if __name__ == "__main__":
    sys.exit(main())
