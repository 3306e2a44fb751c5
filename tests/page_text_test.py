#!/usr/bin/env python3
"""Pages whose markup once lost text: each is converted, typeset with latex,
dvips and ps2pdf, and the text of the PDF (pdftotext) must hold every
expected phrase, in order. Runs of white space are compared as one space, or
as one line break where they hold one.

usage: page_text_test.py path/to/hlx path/to/typeset.sh path/to/tests/pages
"""
import os
import re
import subprocess
import sys
import tempfile

# (name, options, page or file name in tests/pages, phrases in order)
PAGES = [
    ("empty rule in a style sheet", [],
     "<html><head><style>h1 {}</style></head><body><p>Hello world</p></body></html>",
     ["Hello world"]),
    ("comments between and inside rules", [],
     "<html><head><style>p {color:red} /* note */\n  h1 {color:blue; /* x */}</style></head>"
     "<body><p>Hello world</p></body></html>",
     ["Hello world"]),
    ("declarations the sheet rules do not know", [],
     "<html><head><style>p { font: 12px/1.5 Arial; position: absolute } h2 {color: red}</style>"
     "</head><body><p>First</p><p>Second</p></body></html>",
     ["First", "Second"]),
    ("list numbers after a paragraph in an item", [],
     "<ol><li>First<p>More.<li>Second<li>Third</ol>",
     ["1. First\nMore.\n2. Second\n3. Third"]),
    ("bullets after preformatted text and a centred line in an item", [],
     "<ul><li>A<pre>code\n</pre><li>B<center>c</center><li>C</ul>",
     ["\u2022 A\ncode\n\u2022 B\nc\n\u2022 C"]),
    ("XHTML page with a processing instruction and closing slashes", [],
     '<?xml version="1.0"?><html><head><title>T</title></head><body>a<br />b<img src="x" alt="" /></body></html>',
     ["a\nb\n"]),
    ("preformatted text on the line of its tag", [],
     "<p>Example:<pre>one\ntwo</pre> after",
     ["Example:\none\ntwo\nafter"]),
    ("UTF-8 page with quotes, dashes, an ellipsis and Greek letters", [],
     '<meta charset="utf-8"><p>\u201cHello\u201d \u2014 wait\u2026 \u03b1\u03b2\u03b3 &mdash; &lsquo;x&rsquo;',
     ["\u201cHello\u201d \u2014 wait. . . \u03b1\u03b2\u03b3 \u2014 \u2018x\u2019"]),
    ("page built from the constructs of real pages", [], "real_constructs.html",
     ["Frequently asked questions", "A paragraph with a class", "And a line after an XHTML break.",
      "A centred note in maroon.", "1. How do I start?", "quick start", "2. Where are the files?",
      "/usr/local/share/doc/example/index.html", "3. Can I centre things?", "Centred inside an item.",
      "4. Last question.", "\u2022 First point", "with a paragraph", "\u2022 Second point",
      "Example:", "$ ./configure", "Text after the example.", "and is updated often.",
      "Greek: \u03b1\u03b2\u03b3, \u03a9", "\u2018single\u2019", "U+2603"]),
]


def pdf_text(hlx, script, options, page):
    with tempfile.TemporaryDirectory(prefix="hlxtext.") as tmp:
        p = subprocess.run([hlx, "-tmp", tmp + "/", "-spiderlimit", "0", "-noimages"] + options,
                           input=page, capture_output=True, timeout=60)
        if p.returncode != 0:
            return None, "conversion ended with %d" % p.returncode
        tex, pdf = os.path.join(tmp, "page.tex"), os.path.join(tmp, "page.pdf")
        with open(tex, "wb") as f:
            f.write(p.stdout)
        t = subprocess.run([script, tex], capture_output=True, timeout=300,
                           env=dict(os.environ, KEEP_PDF=pdf))
        if t.returncode != 0:
            return None, (t.stdout + t.stderr).decode("latin-1")[-1500:]
        text = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], capture_output=True, timeout=60)
        text = re.sub(r"[ \t\f]+", " ", text.stdout.decode("utf-8"))
        return re.sub(r" ?\n[\s]*", "\n", text), None


def main():
    hlx, script, pages = sys.argv[1], sys.argv[2], sys.argv[3]
    failed = 0
    for name, options, page, phrases in PAGES:
        if page.endswith(".html"):
            with open(os.path.join(pages, page), "rb") as f:
                page = f.read()
        else:
            page = page.encode("utf-8")
        text, problem = pdf_text(hlx, script, options, page)
        if text is not None:
            at = 0
            for phrase in phrases:
                found = text.find(phrase, at)
                if found < 0:
                    problem = "missing %r after %r in %r" % (phrase, text[max(0, at - 40):at], text)
                    break
                at = found + len(phrase)
        if problem:
            failed += 1
            print("FAIL %s: %s" % (name, problem))
    print("%d passed, %d failed" % (len(PAGES) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
