#!/usr/bin/env python3
"""Converts pages with hlx and typesets each document with latex, dvips and
ps2pdf; a page fails on any LaTeX error or missing output.

usage: typeset_pages.py path/to/hlx path/to/typeset.sh [--hlx-option=OPTION...] [--shared=FOLDER]
                        page-or-folder...
A --shared folder lies in the shared folder beside the project: its pages
are typeset when it is there, and the whole run is skipped (exit status 77)
when it is absent.
Set KEEP_PDF_DIR to keep the PDFs there.
"""
import concurrent.futures
import os
import subprocess
import sys
import tempfile

import shared_folder


def pages(paths):
    for path in paths:
        if os.path.isdir(path):
            for root, _, files in os.walk(path):
                for name in sorted(files):
                    if name.lower().endswith((".html", ".htm")):
                        yield os.path.join(root, name)
        else:
            yield path


def typeset(hlx, script, page, options=()):
    with tempfile.TemporaryDirectory(prefix="hlxpage.") as tmp:
        tex = os.path.join(tmp, "page.tex")
        with open(page, "rb") as src, open(tex, "wb") as out:
            p = subprocess.run([hlx, "-tmp", tmp + "/", "-spiderlimit", "0", "-noimages", *options],
                               stdin=src, stdout=out, stderr=subprocess.DEVNULL, timeout=120)
        if p.returncode != 0:
            return "conversion ended with %d" % p.returncode
        env = dict(os.environ)
        keep = os.environ.get("KEEP_PDF_DIR")
        if keep:
            env["KEEP_PDF"] = os.path.join(keep, os.path.basename(page).rsplit(".", 1)[0] + ".pdf")
        t = subprocess.run([script, tex], capture_output=True, timeout=300, env=env)
        report = (t.stdout + t.stderr).decode("latin-1")[-1500:]
        return None if t.returncode == 0 else report or "typesetting failed"


def main():
    hlx, script, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    prefix, shared = "--hlx-option=", "--shared="
    options = [a[len(prefix):] for a in args if a.startswith(prefix)]
    folders = [a[len(shared):] for a in args if a.startswith(shared)]
    for folder in folders:
        shared_folder.require(folder)
    paths = [a for a in args if not a.startswith((prefix, shared))] + folders
    todo = sorted(set(pages(paths)))
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for page, problem in zip(todo, pool.map(lambda p: typeset(hlx, script, p, options), todo)):
            if problem:
                failed += 1
                print("FAIL %s:\n%s" % (page, problem))
    print("%d passed, %d failed" % (len(todo) - failed, failed))
    return 1 if failed or not todo else 0


if __name__ == "__main__":
    sys.exit(main())
