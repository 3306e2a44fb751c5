#!/usr/bin/env python3
"""SVG drawings as pictures: small pages with an img of an SVG file or an svg
element are made into PDFs with hlx-pdf (which fails on any LaTeX error), and
each PDF is read back with PyMuPDF: the drawing is there at the expected size,
between the words written around it, and none of its own words (text, title,
description) is among the page's.

usage: pdf_svg_test.py path/to/hlx-pdf
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

import fitz

POINTS_PER_PIXEL = 0.625  # the document's 10 points are a browser's 16 pixels
SIZE_TOLERANCE = 1.5      # points: the edges of a drawing are smoothed
PLACE_TOLERANCE = 8       # points: the space between a word and a picture

NS = 'xmlns="http://www.w3.org/2000/svg"'
FILES = {
    "wide.svg": '<svg %s width="100" height="50"><rect width="100" height="50" fill="red"/></svg>' % NS,
    "boxed.svg": '<svg %s viewBox="0 0 80 40"><rect width="80" height="40" fill="blue"/></svg>' % NS,
    "chart.php": '<?xml version="1.0"?>\n<!-- served under a name no image has -->\n'
               '<svg %s width="60" height="60"><circle cx="30" cy="30" r="30" fill="green"/></svg>' % NS,
    "broken.svg": '<svg %s width="10" height="10"><rect width="10" height="10"' % NS,
    "refs.svg": '<svg %s xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="20">'
                '<rect width="40" height="20" fill="gray"/><image width="20" height="20" xlink:href="red.png"/>'
                '<image x="20" width="20" height="20" href="file://{site}/red.png"/></svg>' % NS,
}


def px(width, height):
    return (width * POINTS_PER_PIXEL, height * POINTS_PER_PIXEL)


# (what, the picture's markup, its size in points or None when none is drawn,
#  words that must be absent, a line the converter must report)
CASES = [
    ("img of an SVG file at its own size", '<img src="wide.svg">', px(100, 50), [], None),
    ("img of an SVG file at the width it asks for", '<img src="wide.svg" width="200">', px(200, 100), [], None),
    ("img of an SVG file with a viewBox only", '<img src="boxed.svg">', px(80, 40), [], None),
    ("img of an SVG file known by its first bytes", '<img src="chart.php">', px(60, 60), [], None),
    ("inline svg with text, title and description",
     '<svg width="160" height="80"><title>Titleword</title><desc>Descword</desc>'
     '<style>text { font: 12px sans-serif }</style><rect width="100%" height="100%" fill="#00aa00"/>'
     '<text x="10" y="40">Hiddenword &amp; more</text></svg>', px(160, 80), ["Hiddenword", "Titleword", "Descword"],
     None),
    ("inline svg with width and viewBox",
     '<svg width="160" viewBox="0 0 100 25"><rect width="100" height="25" fill="blue"/></svg>', px(160, 40), [], None),
    ("inline svg with a viewBox only",
     '<svg viewBox="0 0 64 32"><rect width="64" height="32" fill="purple"/></svg>', px(64, 32), [], None),
    ("inline svg without a size",
     '<svg><rect width="300" height="150" fill="orange"/></svg>', px(300, 150), [], None),
    ("broken SVG file", '<img src="broken.svg" alt="">', None, [],
     "Could not draw SVG picture [broken.svg]: "),
]


def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    data = (b"\0" + b"\xff\0\0" * width) * height
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data)) +
            chunk(b"IEND", b""))


def make_site(site):
    for name, text in FILES.items():
        with open(os.path.join(site, name), "w") as f:
            f.write(text.replace("{site}", site))
    with open(os.path.join(site, "red.png"), "wb") as f:
        f.write(png(20, 20))


def make_pdf(hlx_pdf, site, name, body, keep=None):
    """The PDF of the page and the converter's messages; None when hlx-pdf failed.
    The converter works in keep (by default a folder of its own)."""
    source = os.path.join(site, name + ".html")
    with open(source, "w") as f:
        f.write("<html><body>%s</body></html>" % body)
    pdf = os.path.join(site, name + ".pdf")
    keep = keep or os.path.join(site, name + ".keep")
    run = subprocess.run([hlx_pdf, "-nospider", source, "-o", pdf, "-keep", keep], capture_output=True,
                         timeout=600, cwd=site)
    if run.returncode != 0:
        return None, run.stderr.decode("latin-1")[-1500:]
    with open(os.path.join(keep, "hlx.log"), encoding="latin-1") as f:
        return pdf, f.read()


def drawn_box(page):
    """The rectangle the page's drawings cover, or None."""
    box = None
    for drawing in page.get_drawings():
        box = drawing["rect"] if box is None else box | drawing["rect"]
    return box


def word(page, text):
    return next((fitz.Rect(w[:4]) for w in page.get_text("words") if w[4] == text), None)


def check_place(page, box, failures):
    """The picture stands between the words around it, on their line."""
    before, after = word(page, "Before"), word(page, "after")
    if before is None or after is None:
        return failures.append("the words around the picture are missing")
    if not -1 <= box.x0 - before.x1 <= PLACE_TOLERANCE or not -1 <= after.x0 - box.x1 <= PLACE_TOLERANCE:
        failures.append("picture at x %.1f-%.1f, words end at %.1f and start at %.1f" %
                        (box.x0, box.x1, before.x1, after.x0))
    if not 0 <= before.y1 - box.y1 <= 4:
        failures.append("picture bottom at %.1f, the line's words end at %.1f" % (box.y1, before.y1))


def check_case(hlx_pdf, site, index, case):
    what, markup, size, absent, message = case
    pdf, log = make_pdf(hlx_pdf, site, "case%d" % index, "<p>Before %s after</p>" % markup)
    if pdf is None:
        return ["hlx-pdf failed: " + log]
    failures = []
    document = fitz.open(pdf)
    page = document[0]
    box = drawn_box(page)
    if size is None and box is not None:
        failures.append("a picture is drawn at %s" % box)
    if size is not None:
        if box is None:
            return failures + ["no picture drawn; converter said: " + log]
        if abs(box.width - size[0]) > SIZE_TOLERANCE or abs(box.height - size[1]) > SIZE_TOLERANCE:
            failures.append("picture of %.1f x %.1f points, expected %.1f x %.1f" %
                            (box.width, box.height, size[0], size[1]))
        check_place(page, box, failures)
    words = page.get_text()
    failures += ["the drawing's word %s is printed" % w for w in absent if w in words]
    if message and message not in log:
        failures.append("the converter did not say %r: %r" % (message, log))
    if not message and "Could not draw" in log:
        failures.append("the converter said: " + log)
    return failures


def check_references_are_not_followed(hlx_pdf, site):
    """A drawing that names other files is drawn without them, even where the
    converter's own files lie beside them."""
    inline = ('<svg width="40" height="20"><rect width="40" height="20" fill="gray"/>'
              '<image width="20" height="20" href="red.png"/>'
              '<image width="20" height="20" href="file://%s/red.png"/></svg>' % site)
    pdf, log = make_pdf(hlx_pdf, site, "refs", '<p>Before <img src="refs.svg"> %s after</p>' % inline, keep=site)
    if pdf is None:
        return ["hlx-pdf failed: " + log]
    document = fitz.open(pdf)
    page = document[0]
    if drawn_box(page) is None:
        return ["the drawings are missing: " + log]
    images = page.get_image_info()
    return ["an image the drawing names was read: %s" % (images,)] if images else []


def check_style_rules_stay_in_the_drawing(hlx_pdf, site):
    pdf, log = make_pdf(hlx_pdf, site, "style",
                        '<svg width="20" height="20"><style>p { font-size: 40px }</style></svg><p>Sizeword</p>')
    if pdf is None:
        return ["hlx-pdf failed: " + log]
    document = fitz.open(pdf)
    for block in document[0].get_text("dict")["blocks"]:
        for line in block.get("lines", []):
            for span in line["spans"]:
                if "Sizeword" in span["text"] and span["size"] > 12:
                    return ["the drawing's style rule reached the page: size %.1f" % span["size"]]
    return []


def main():
    hlx_pdf = os.path.abspath(sys.argv[1])
    passed = failed = 0
    with tempfile.TemporaryDirectory(prefix="hlxsvg.") as site:
        make_site(site)
        checks = [(case[0], lambda i=i, case=case: check_case(hlx_pdf, site, i, case))
                  for i, case in enumerate(CASES)]
        checks += [("references to other files", lambda: check_references_are_not_followed(hlx_pdf, site)),
                   ("style rules of a drawing", lambda: check_style_rules_stay_in_the_drawing(hlx_pdf, site))]
        for what, check in checks:
            failures = check()
            if failures:
                failed += 1
                print("FAIL %s:\n  %s" % (what, "\n  ".join(failures)))
            else:
                passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
