#!/usr/bin/env python3
"""Style sheets reach the PDF as a browser applies them: a page with a style
sheet is made into a PDF with hlx-pdf, and each marked word's colour, font,
size and place is read from the PDF itself.

usage: pdf_styles_test.py path/to/hlx-pdf
"""
import sys
import tempfile

import fitz

from pdf_page import close, make_pdf, painted, spans_by_word

SHEET = """
body { color: #333333 }
.warning { color: #cc0000; font-weight: bold }
.note { color: #0000cc }
p.big { font-size: 200% }
.mono { font-family: "Courier New", monospace }
.sans { font-family: Verdana, sans-serif }
h1 { text-align: center }
#main > p.lead { font-style: italic }
div p.inner { color: rgb(0, 128, 0) }
#y { color: #cc0000 }
.loud { color: #0000cc !important }
.under { text-decoration: underline }
.gone { display: none }
a:hover { color: #cc0000 }
td.shade { background-color: #ffcc00 }
@media screen { .screenonly { color: #cc0000 } }
@media print { .printonly { color: #0000cc } }
"""

BODY = """
<h1>centred</h1>
<div id="main" class="box">
<p class="lead">plainmain leaning <span class="warning">warned</span> <span class="note">noted</span></p>
<p class="big">doubled</p> <p>normalsize</p>
<p><span class="mono">typewriter</span> <span class="sans">sansword</span></p>
<div><p class="inner">greened</p></div>
<p id="y" style="color: #00aa00">attributed</p>
<p class="loud" style="color: #cc0000">importance</p>
<p><span class="under">underlined</span> <a href="http://example.com/">hovered</a></p>
<p class="gone">vanished</p><p hidden>concealed</p>
<p><span class="screenonly">screenword</span> <span class="printonly">printword</span></p>
<table border="1"><tr><td class="shade">shaded</td></tr></table>
</div>
"""

# (word, colour as red, green, blue 0-255)
COLORS = [
    ("plainmain", (0x33, 0x33, 0x33)),
    ("warned", (0xcc, 0, 0)),
    ("noted", (0, 0, 0xcc)),
    ("greened", (0, 128, 0)),
    ("attributed", (0, 0xaa, 0)),
    ("importance", (0, 0, 0xcc)),
    ("hovered", None),  # not the colour of a state print does not show
    ("screenword", (0x33, 0x33, 0x33)),
    ("printword", (0, 0, 0xcc)),
]
ABSENT = ["vanished", "concealed"]


def check_colors(spans, failures):
    for word, expected in COLORS:
        span = spans.get(word)
        if span is None:
            failures.append("%s: missing" % word)
            continue
        got = fitz.sRGB_to_rgb(span["color"])
        if expected is None:
            if close(got, (0xcc, 0, 0)):
                failures.append("%s: takes the colour of :hover" % word)
        elif not close(got, expected):
            failures.append("%s: colour %s, expected %s" % (word, got, expected))


def check_fonts(spans, failures):
    def font(word):
        return spans[word]["font"] if word in spans else ""

    # The PostScript faces go by names of their own: "Medi" is bold, "Ital"
    # italic, "Mon" the typewriter face, "San" the sans-serif one.
    def has(word, *marks):
        return any(mark in font(word) for mark in marks)

    if not has("warned", "Bold", "Medi"):
        failures.append("warned: font %s is not bold" % font("warned"))
    if has("plainmain", "Bold", "Medi"):
        failures.append("plainmain: a class rule applied to an element without the class")
    if not has("leaning", "Ital", "Obli"):
        failures.append("leaning: font %s is not italic (child rule)" % font("leaning"))
    if not has("typewriter", "Courier", "Mon"):
        failures.append("typewriter: font %s is not a typewriter face" % font("typewriter"))
    if not has("sansword", "Helvetica", "San"):
        failures.append("sansword: font %s is not a sans-serif face" % font("sansword"))
    if "doubled" in spans and "normalsize" in spans:
        ratio = spans["doubled"]["size"] / spans["normalsize"]["size"]
        if abs(ratio - 2) > 0.05:
            failures.append("doubled: 200%% gives %.2f times the size" % ratio)


def line_under(page, box):
    """Whether a dark line runs under most of the word, about its baseline."""
    pixmap = page.get_pixmap(dpi=144, clip=fitz.Rect(box.x0, box.y1 - 3, box.x1, box.y1 + 3))
    dark_columns = set()
    for y in range(pixmap.height):
        for x in range(pixmap.width):
            if sum(pixmap.pixel(x, y)[:3]) < 200:
                dark_columns.add(x)
    return len(dark_columns) > 0.9 * pixmap.width


def check_layout(page, spans, failures):
    words = {w[4]: fitz.Rect(w[:4]) for w in page.get_text("words")}
    if "centred" in words:
        middle = (words["centred"].x0 + words["centred"].x1) / 2
        if abs(middle - page.rect.width / 2) > 20:
            failures.append("centred: middle at %.0f, page middle %.0f" % (middle, page.rect.width / 2))
    for word in ABSENT:
        if word in words:
            failures.append("%s: printed, though not displayed" % word)
    if "underlined" in words and not line_under(page, words["underlined"]):
        failures.append("underlined: no line under it")
    if "shaded" in words:
        if not any(close(p, (0xff, 0xcc, 0)) for p in painted(page, words["shaded"])):
            failures.append("shaded: the cell's background colour is not painted")


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix="hlxstyles.") as tmp:
        html = "<html><head><style>%s</style></head><body>%s</body></html>" % (SHEET, BODY)
        document = fitz.open(make_pdf(sys.argv[1], tmp, html))
        page = document[0]
        spans = spans_by_word(page)
        check_colors(spans, failures)
        check_fonts(spans, failures)
        check_layout(page, spans, failures)
    for failure in failures:
        print(failure)
    print("%d problems" % len(failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
