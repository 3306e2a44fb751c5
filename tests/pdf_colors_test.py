#!/usr/bin/env python3
"""Colours reach the PDF as a browser shows them: a page whose words carry
colours written in the forms pages use (hexadecimal with three or six
digits, rgb() with numbers or percentages, names in any case) is made into
a PDF with hlx-pdf, and each word's colour is read from the PDF itself; a
table cell's background colour must be painted behind its word.

usage: pdf_colors_test.py path/to/hlx-pdf
"""
import sys
import tempfile

import fitz

from pdf_page import close, make_pdf, painted, spans_by_word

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

def page_html():
    words = " ".join(markup.format(word) for markup, word, _ in WORDS)
    cells = "".join('<td bgcolor="{}">{}</td>'.format(color, word) for color, word, _ in CELLS)
    return "<html><body><p>{}</p><table border=1><tr>{}</tr></table></body></html>".format(words, cells)


def word_colors(page):
    return {word: fitz.sRGB_to_rgb(span["color"]) for word, span in spans_by_word(page).items()}


def background_colors(page, word):
    """The colours painted in the box of the word, glyphs and background."""
    rects = [fitz.Rect(w[:4]) for w in page.get_text("words") if w[4] == word]
    return painted(page, rects[0]) if rects else set()


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix="hlxcolors.") as tmp:
        document = fitz.open(make_pdf(sys.argv[1], tmp, page_html()))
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
