#!/usr/bin/env python3
"""Colours reach the PDF as a browser shows them: a page whose words carry
colours written in the forms pages use (hexadecimal with three or six
digits, rgb() with numbers or percentages, names in any case) is made into
a PDF with hlx-pdf, and each word's colour is read from the PDF itself; a
table cell's background colour must be painted behind its word.

usage: pdf_colors_test.py path/to/hlx-pdf
"""
import os
import subprocess
import sys
import tempfile

import fitz

# (markup around the word, the word, its colour as red, green, blue 0-255)
WORDS = [
    ('<font color="#00c">{}</font>', "hexthree", (0, 0, 204)),
    ('<font color="#CC0000">{}</font>', "hexsix", (204, 0, 0)),
    ('<font color="Red">{}</font>', "namecase", (255, 0, 0)),
    ('<span style="color: rgb(0, 128, 0)">{}</span>', "rgbnumbers", (0, 128, 0)),
    ('<span style="color: rgb(100%, 0%, 100%)">{}</span>', "rgbpercent", (255, 0, 255)),
    ('<font color="#nothing">{}</font>', "broken", (0, 0, 0)),
    ("{}", "plain", (0, 0, 0)),
]

# (the cell's colour attribute, a word in it, the painted colour)
CELLS = [
    ("lightblue", "cellname", (173, 216, 230)),
    ("#fc0", "cellhex", (255, 204, 0)),
]

TOLERANCE = 2  # in 0-255 units: the PDF stores fractions


def page_html():
    words = " ".join(markup.format(word) for markup, word, _ in WORDS)
    cells = "".join('<td bgcolor="{}">{}</td>'.format(color, word) for color, word, _ in CELLS)
    return "<html><body><p>{}</p><table border=1><tr>{}</tr></table></body></html>".format(words, cells)


def make_pdf(hlx_pdf, tmp):
    source = os.path.join(tmp, "page.html")
    with open(source, "w") as f:
        f.write(page_html())
    pdf = os.path.join(tmp, "page.pdf")
    run = subprocess.run([hlx_pdf, "-nospider", source, "-o", pdf], capture_output=True, timeout=600, cwd=tmp)
    if run.returncode != 0:
        sys.exit("hlx-pdf failed:\n" + run.stderr.decode("latin-1")[-1500:])
    return pdf


def word_colors(page):
    colors = {}
    for block in page.get_text("dict")["blocks"]:
        for line in block.get("lines", []):
            for span in line["spans"]:
                rgb = fitz.sRGB_to_rgb(span["color"])
                for word in span["text"].split():
                    colors.setdefault(word, rgb)
    return colors


def background_colors(page, word):
    """The colours painted in the box of the word, glyphs and background."""
    rects = [fitz.Rect(w[:4]) for w in page.get_text("words") if w[4] == word]
    if not rects:
        return set()
    pixmap = page.get_pixmap(dpi=144, clip=rects[0])
    samples = pixmap.samples
    step = pixmap.n
    return {tuple(samples[i:i + 3]) for i in range(0, len(samples), step)}


def close(a, b):
    return all(abs(x - y) <= TOLERANCE for x, y in zip(a, b))


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix="hlxcolors.") as tmp:
        document = fitz.open(make_pdf(sys.argv[1], tmp))
        page = document[0]
        colors = word_colors(page)
        for _, word, expected in WORDS:
            got = colors.get(word)
            if got is None or not close(got, expected):
                failures.append("%s: colour %s, expected %s" % (word, got, expected))
        for color, word, expected in CELLS:
            painted = background_colors(page, word)
            if not any(close(pixel, expected) for pixel in painted):
                failures.append("cell %s (%s): %s is not painted behind it" % (word, color, expected))
    for failure in failures:
        print(failure)
    print("%d of %d colours as expected" % (len(WORDS) + len(CELLS) - len(failures), len(WORDS) + len(CELLS)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
