"""One HTML page made into a PDF with hlx-pdf, and what the PDF shows of
its words: their spans (colour, font, size) and the colours painted in a box.
"""
import os
import subprocess
import sys

import fitz

TOLERANCE = 2  # in 0-255 units: the PDF stores fractions


def make_pdf(hlx_pdf, tmp, html):
    """The path of the PDF made from the page; exits when hlx-pdf fails."""
    source = os.path.join(tmp, "page.html")
    with open(source, "w") as f:
        f.write(html)
    pdf = os.path.join(tmp, "page.pdf")
    run = subprocess.run([hlx_pdf, "-nospider", source, "-o", pdf], capture_output=True, timeout=600, cwd=tmp)
    if run.returncode != 0:
        sys.exit("hlx-pdf failed:\n" + run.stderr.decode("latin-1")[-1500:])
    return pdf


def spans_by_word(page):
    """The span each word first appears in."""
    spans = {}
    for block in page.get_text("dict")["blocks"]:
        for line in block.get("lines", []):
            for span in line["spans"]:
                for word in span["text"].split():
                    spans.setdefault(word, span)
    return spans


def painted(page, rect):
    """The colours painted in the rectangle, glyphs and background."""
    pixmap = page.get_pixmap(dpi=144, clip=rect)
    samples = pixmap.samples
    return {tuple(samples[i:i + 3]) for i in range(0, len(samples), pixmap.n)}


def close(a, b):
    return all(abs(x - y) <= TOLERANCE for x, y in zip(a, b))
