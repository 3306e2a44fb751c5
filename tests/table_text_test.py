#!/usr/bin/env python3
"""Tables keep every word and set their columns as a browser does: each
page is made into a PDF with hlx-pdf, and the words of the PDF (pdftotext
-bbox) must hold each group of marker words of the page, every marker once
and in order; where it matters, a check on the words' positions follows.
The groups of one page are read separately: cells set side by side
interleave their lines in the text.

usage: table_text_test.py path/to/hlx-pdf
"""
import html
import os
import re
import subprocess
import sys
import tempfile


def paragraphs(name, count):
    return "".join("<p>Paragraph %s%d holds several words of running text that fill a line or two "
                   "of the cell at its width." % (name, i) for i in range(count))


def items(name, count):
    return "<ul>" + "".join("<li>item %s%d here" % (name, i) for i in range(count)) + "</ul>"


def markers(name, count):
    return ["%s%d" % (name, i) for i in range(count)]


def at(words, text):
    """The box (x0, y0, x1, y1) of the first word that is the text."""
    return next(box for word, box in words if word == text)


# (name, page, groups of marker words, each group in order[, check of the positions])
PAGES = [
    ("a list in a framed cell, three pages tall",
     "<table border=1><tr><td>" + items("tall", 150) + "</table><p>after",
     [markers("tall", 150) + ["after"]]),
    ("a navigation cell beside a tall main cell",
     "<table><tr><td valign=top>navone<br>navtwo<td>" + paragraphs("main", 120) + "</table><p>after",
     [["navone", "navtwo"], markers("main", 120) + ["after"]]),
    ("nested layout tables around tall content",
     "<table width=100%><tr><td>" * 3 + "<table border=1 bgcolor=#eeeeff><tr><td>side<td>" +
     paragraphs("deep", 150) + "</table>" * 4 + "<p>after",
     [["side"], markers("deep", 150) + ["after"]]),
    ("two tall cells side by side",
     "<table border=2><tr><td>" + paragraphs("left", 90) + "<td>" + paragraphs("right", 60) + "</table>",
     [markers("left", 90), markers("right", 60)]),
    ("a cell taller than TeX can measure",
     "<table><tr><td>" + paragraphs("huge", 1400) + "</table><p>after",
     [markers("huge", 1400) + ["after"]]),
    ("a band with row spans, short and taller than a page",
     "<table border=1><tr><td rowspan=2>span<td>top<tr><td>" + items("below", 30) + "</table>"
     "<table border=1><tr><td rowspan=3 bgcolor=black>&nbsp;<td>" + items("tallone", 120) +
     "<tr><td>" + paragraphs("talltwo", 100) + "<tr><td>last</table>",
     [["span"], ["top"] + markers("below", 30)] + [markers("tallone", 120) + markers("talltwo", 100) + ["last"]]),
    ("a header row repeated on each page the table goes on to",
     "<table border=1><tr><th>headword<th>other" + "".join("<tr><td>r%d<td>x" % i for i in range(160)) +
     "</table><table><thead><tr><td>headcell</thead><tbody>" + "".join("<tr><td>b%d" % i for i in range(160)) +
     "</table>",
     [["r%d" % i for i in range(160)], ["b%d" % i for i in range(160)]],
     lambda words: [w for w, _ in words].count("headword") >= 3 and [w for w, _ in words].count("headcell") >= 3),
    ("an image beside a floating table far wider than the page",
     "<table border=off cellpadding=500 align=left><tr><td rowspan=3 colspan=-1><th width=99999 bgcolor=#ffffff "
     "valign=top><blockquote>elit tempor lorem</blockquote> <p align=center>eiusmod elit</th><td rowspan=2000000000>"
     "sed tempor ipsum <blockquote>sed dolor</pre> ipsum sed</td><td colspan=12 height=-10><div align=right>do "
     "eiusmod</div> dolor <b>sit</b> amet\n<sup><img src=small.png alt=\"\"> <br></sup>\n<hr>\nipsum et\n"
     "<h5>aliqua xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx aliqua ut</h5>",
     []),  # typesets: the line beside the figure has no width left for the image
    ("forty nested tables",
     "<table border=1><tr><td>outer" * 40 + " innermost" + "</table>" * 40 + "<p>after",
     [["innermost", "after"]]),
    ("columns as wide as their content",
     "<table border=1><tr><td>narrow<td>wide wide wide wide wide<td>after</table>",
     [["narrow", "after"]],
     lambda words: at(words, "wide")[0] - at(words, "narrow")[0] < 40 and
                   at(words, "after")[0] - at(words, "wide")[0] > 100),
    ("a cell spanning a thousand columns leaves room for the others",
     "<table border=1><tr><td colspan=1000>spanning<tr><td>first<td>second</table>",
     [["spanning", "first", "second"]],
     lambda words: at(words, "first")[2] < at(words, "second")[0] < at(words, "first")[2] + 20),
    ("rows without padding do not touch",
     "<table cellpadding=0 cellspacing=0><tr><td>rowone<tr><td>rowtwo<tr><td>rowthree</table>",
     [["rowone", "rowtwo", "rowthree"]],
     lambda words: at(words, "rowtwo")[1] - at(words, "rowone")[1] >= 11 and
                   at(words, "rowthree")[1] - at(words, "rowtwo")[1] >= 11),
    ("a caption centred above the rows, header cells aligned as they say",
     "<table border=1 width=100%><caption>thecaption</caption><tr><th align=left>lefthead"
     "<th align=right>righthead<tr><td>cellone<td>celltwo</table>",
     [["thecaption", "lefthead", "cellone"], ["righthead", "celltwo"]],
     lambda words: at(words, "thecaption")[3] <= at(words, "lefthead")[1] and
                   abs((at(words, "thecaption")[0] + at(words, "thecaption")[2]) / 2 - 306) < 20 and
                   abs(at(words, "lefthead")[0] - at(words, "cellone")[0]) < 2 and
                   at(words, "righthead")[2] - at(words, "celltwo")[2] > 150),
]


def pdf_words(hlx_pdf, page):
    with tempfile.TemporaryDirectory(prefix="hlxtables.") as tmp:
        subprocess.run(["gm", "convert", "-size", "8x6", "xc:#3366cc", os.path.join(tmp, "small.png")], check=True)
        source = os.path.join(tmp, "page.html")
        with open(source, "w") as f:
            f.write("<html><body>" + page + "</body></html>")
        pdf = os.path.join(tmp, "page.pdf")
        run = subprocess.run([hlx_pdf, "-nospider", source, "-o", pdf],
                             capture_output=True, timeout=600, cwd=tmp)
        if run.returncode != 0:
            return None, run.stderr.decode("latin-1")[-1500:]
        text = subprocess.run(["pdftotext", "-bbox", "-enc", "UTF-8", pdf, "-"], capture_output=True, timeout=60)
        words = []
        for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                             text.stdout.decode("utf-8")):
            box = tuple(float(m.group(i)) for i in range(1, 5))
            words += [(w, box) for w in re.findall(r"\w+", html.unescape(m.group(5)))]
        return words, None


def check_group(words, group):
    wanted = set(group)
    found = [w for w, _ in words if w in wanted]
    if found == group:
        return None
    missing = [w for w in group if w not in found]
    if missing:
        return "%d of %d missing, first %s" % (len(missing), len(group), missing[:5])
    return "out of order or repeated: %s" % [w for w, g in zip(found, group) if w != g][:5]


def main():
    hlx_pdf = sys.argv[1]
    failed = 0
    for name, page, groups, *check in PAGES:
        words, problem = pdf_words(hlx_pdf, page)
        problems = [problem] if problem else [p for p in (check_group(words, g) for g in groups) if p]
        if not problems and check and not check[0](words):
            problems = ["words out of place"]
        if problems:
            failed += 1
            print("FAIL %s: %s" % (name, "; ".join(problems)))
    print("%d passed, %d failed" % (len(PAGES) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
