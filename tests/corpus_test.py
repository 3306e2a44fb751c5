#!/usr/bin/env python3
"""Every page of the shared corpus converts: exit status 0, in time, with a
non-empty document, whatever its markup or bytes.

usage: corpus_test.py path/to/hlx path/to/corpus

Skipped (exit status 77) when the corpus folder is absent.
"""
import os
import subprocess
import sys
import tempfile

import shared_folder


def pages(corpus):
    for root, _, files in os.walk(corpus):
        for name in sorted(files):
            if name.lower().endswith((".html", ".htm")):
                yield os.path.join(root, name)


def main():
    hlx, corpus = sys.argv[1], sys.argv[2]
    shared_folder.require(corpus)
    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="hlxcorpus.") as tmp:
        for page in sorted(pages(corpus)):
            with open(page, "rb") as f:
                try:
                    p = subprocess.run([hlx, "-tmp", tmp + "/", "-spiderlimit", "0", "-noimages"],
                                       stdin=f, capture_output=True, timeout=60)
                    problem = None if p.returncode == 0 and p.stdout else "exit %d" % p.returncode
                except subprocess.TimeoutExpired:
                    problem = "timed out"
            if problem:
                failed += 1
                print("FAIL %s: %s" % (os.path.relpath(page, corpus), problem))
            else:
                passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
