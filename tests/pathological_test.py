#!/usr/bin/env python3
"""Inputs built to hurt: each is converted in its own process under a time
limit and must end with status 0 (or the scanner's 2 for unreadable input).
The style-sheet cases also have a bound on their memory.

usage: pathological_test.py path/to/hlx
"""
import random
import resource
import subprocess
import sys
import tempfile

random.seed(7)

CASES = {
    "25000 nested paired elements": b"<html>" + b"<x>t" * 25000,
    "10000 unclosed unknown elements": b"<html>" + b"<x>t" * 10000,
    "100000 unclosed unknown elements": b"<html>" + b"<x>t" * 100000,
    "100000 self-closed unknown elements": b"<svg>" + b"<path d='m 0 0'/>" * 100000 + b"</svg>x",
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

HEAD = b"<html><head><style>"
BODY = b"</style></head><body>"
# Style sheets: (page, seconds, megabytes of memory at most). Matching costs
# an element its own frame, whatever the number of rules or the depth; what a
# sheet may hold is bounded.
STYLE_CASES = {
    "100000 style rules": (HEAD + b"".join(b".c%d p, #i%d {color:red}\n" % (i, i) for i in range(100000))
                           + BODY + b"<div class=c7><p>x</p></div>" * 2000, 30, 400),
    "2000 p elements 100 deep under 100000 chained rules":
        (HEAD + b"".join(b"div .c%d p {color:red}\n" % i for i in range(100000)) + BODY
         + (b"<div class=c5>" * 100 + b"<p>x</p>" + b"</div>" * 100) * 20, 20, 400),
    "20000 nested div elements under chained rules":
        (HEAD + b"div p {color:red} div div {margin:0} .a div div {margin:1} body div {margin:2}" + BODY
         + b"<div class=a>x" * 20000, 60, 400),
    "100000 nested div elements under child and descendant chains":
        (HEAD + b"div > div > div {color:red} .a div .b div {font-weight:bold} li:first-child {color:blue}" + BODY
         + b"<div class=a>x<div class=b>y" * 50000, 60, 400),
    "200000 classes on one element": (HEAD + b".a {color:red} .b.a {font-weight:bold} [class~=zz] {color:blue}" + BODY
                                      + b'<p class="' + b" ".join(b"c%d a" % i for i in range(200000)) + b' zz">x',
                                      20, 400),
    "100 rules of 1000 distinct properties on one element": (HEAD + b"".join(
        b"p {" + b"".join(b"x%s:1;" % bytes(97 + (n // 26 ** k) % 26 for k in range(4))
                          for n in range(r * 1000, r * 1000 + 1000)) + b"}\n" for r in range(100)) + BODY
        + b"<p>x", 20, 400),
    "10 MB selector group of a,": (HEAD + b"a," * 5000000 + b"a {color:red}" + BODY + b"x", 10, 200),
    "10 MB unclosed style sheet": (HEAD + b"word " * 2000000, 10, 200),
    # Drawings: what the converter keeps of a drawing is bounded whatever its
    # size; one beyond the size a drawing may have is not drawn at all.
    "40 MB svg element": (b"<svg><text>" + b"word " * 8000000 + b"</text></svg>x", 60, 300),
    "200000 nested elements in an svg element": (b"<svg>" + b"<g>" * 200000 + b"</svg>x", 60, 300),
    "unclosed svg element with 1000000 distinct attributes":
        (b"<svg><rect " + b"".join(b"a%d=1 " % i for i in range(1000000)), 60, 300),
    "10 MB style sheet in an svg element": (b"<svg><style>" + b"rect { fill: red } " * 500000 + b"</style></svg>x",
                                           60, 300),
    "10 MB of distinct rules": (HEAD + b"".join(b"#x%d .y%d {color:red; margin:%d}\n" % (i, i, i)
                                                for i in range(300000)) + BODY + b"x", 30, 400),
    "10 MB block of distinct declarations": (HEAD + b"p {" + b"".join(
        b"%s:1;" % bytes(97 + (i // 26 ** k) % 26 for k in range(5)) for i in range(1500000)) + b"}" + BODY
        + b"<p>x", 20, 400),
}


def run_limited(hlx, tmp, page, seconds, megabytes):
    """Converts the page; None, or what went wrong."""
    def limit():
        if megabytes:
            resource.setrlimit(resource.RLIMIT_AS, (megabytes << 20, megabytes << 20))
    try:
        p = subprocess.run([hlx, "-tmp", tmp + "/", "-spiderlimit", "0"], input=page, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=seconds, preexec_fn=limit)
        return None if p.returncode == 0 else "exit %d" % p.returncode
    except subprocess.TimeoutExpired:
        return "took more than %d s" % seconds


def main():
    hlx = sys.argv[1]
    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="hlxpath.") as tmp:
        cases = {name: (page, 20, None) for name, page in CASES.items()}
        cases.update(STYLE_CASES)
        for name, (page, seconds, megabytes) in cases.items():
            problem = run_limited(hlx, tmp, page, seconds, megabytes)
            if problem:
                failed += 1
                print("FAIL %s: %s" % (name, problem))
            else:
                passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
