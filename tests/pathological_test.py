#!/usr/bin/env python3
"""Inputs built to hurt: each is converted in its own process under a time
limit and must end with status 0 (or the scanner's 2 for unreadable input).

usage: pathological_test.py path/to/hlx
"""
import random
import subprocess
import sys
import tempfile

random.seed(7)

CASES = {
    "25000 nested paired elements": b"<html>" + b"<x>t" * 25000,
    "25000 open bold tags": b"<b>x" * 25000,
    "25000 stray end tags": b"</x>" * 25000,
    "25000 mismatched pairs": b"<body>" + b"<x>a</y>" * 25000,
    "5 MB word": b"<p>" + b"y" * 5000000,
    "5 MB of words without tags": b"lorem ipsum " * 400000,
    "5 MB attribute value": b'<a href="' + b"y" * 5000000 + b'">x</a>',
    "5 MB after the html end tag": b"<html>x</html>" + b"z\n" * 2500000,
    "unterminated comment": b"a<!--" + b"-" * 1000000,
    "unterminated quote": b'<a href="x>' + b"t " * 500000,
    "zero bytes": b"a\0b<b\0>\0&#0;&#256;c",
    "zero byte before a brace, in every scanner state": b"\0}".join(
        [b"", b"a", b"<p ", b"<p a=", b"<!--", b"-->", b"<script>", b"</script>", b"<?x",
         b"?><style>", b"p {", b"color:", b"red;", b"@media {", b"}</style><p style='", b"color:",
         b"'><link ", b"href=", b">x"]),
    "random bytes": bytes(random.randrange(256) for _ in range(300000)),
    "random markup": bytes(random.choice(b"<>/=\"' abc&#;!-%{}:.pb\n") for _ in range(300000)),
    "style sheet soup": b"<style>" + b"p.x #y, h1 {color: red; x:}} { ;" * 20000 + b"</style>t",
    "10000 title starts": b"<title>" * 10000,
}


def main():
    hlx = sys.argv[1]
    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="hlxpath.") as tmp:
        for name, page in CASES.items():
            try:
                p = subprocess.run([hlx, "-tmp", tmp + "/", "-spiderlimit", "0"], input=page,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)
                problem = None if p.returncode == 0 else "exit %d" % p.returncode
            except subprocess.TimeoutExpired:
                problem = "timed out"
            if problem:
                failed += 1
                print("FAIL %s: %s" % (name, problem))
            else:
                passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
