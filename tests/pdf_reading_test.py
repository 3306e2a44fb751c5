#!/usr/bin/env python3
"""Every character and every line as a browser shows them: each row is a
small page made into a PDF with hlx-pdf, and a check of what the PDF shows,
read from the PDF itself: its words, their places and their fonts.

usage: pdf_reading_test.py path/to/hlx-pdf
"""
import os
import subprocess
import sys
import tempfile
import unicodedata

import fitz


def square_png(path, side):
    pixmap = fitz.Pixmap(fitz.csRGB, fitz.IRect(0, 0, side, side), False)
    pixmap.clear_with(120)
    pixmap.save(path)


class Page:
    """The first page of the PDF and its words with their boxes."""

    def __init__(self, document):
        self.document = document
        self.page = document[0]
        self.words = [(w[4], fitz.Rect(w[:4])) for w in self.page.get_text("words")]
        # Ligatures ("fi") read as their letters, line ends as spaces.
        text = unicodedata.normalize("NFKC", "".join(p.get_text() for p in document))
        self.text = " ".join(text.split())

    def box(self, word):
        return next((rect for text, rect in self.words if text == word), None)

    def font(self, word):
        for block in self.page.get_text("dict")["blocks"]:
            for line in block.get("lines", []):
                for span in line["spans"]:
                    if word in span["text"].split():
                        return span["font"]
        return ""

    def images(self):
        return [self.page.get_image_bbox(image) for image in self.page.get_images(full=True)]


# Each check returns what is wrong, or "".

def words_in_order(*words):
    def check(pdf):
        at = 0
        for word in words:
            found = pdf.text.find(word, at)
            if found < 0:
                return "%r missing or out of order in %r" % (word, pdf.text[:300])
            at = found + len(word)
        return ""
    return check


def absent(*words):
    def check(pdf):
        present = [w for w in words if w in pdf.text]
        return "printed: %s" % present if present else ""
    return check


def below(upper, lower, gap_lines=0.5):
    """The lower word starts a line of its own, at least gap_lines lines down."""
    def check(pdf):
        a, b = pdf.box(upper), pdf.box(lower)
        if not a or not b:
            return "%s or %s missing" % (upper, lower)
        if b.y0 - a.y0 < gap_lines * a.height:
            return "%s at %.1f is not %.1f lines below %s at %.1f" % (lower, b.y0, gap_lines, upper, a.y0)
        return ""
    return check


def centred(word):
    def check(pdf):
        box = pdf.box(word)
        if not box:
            return "%s missing" % word
        middle = (box.x0 + box.x1) / 2
        return "" if abs(middle - pdf.page.rect.width / 2) < 20 else "%s not centred: middle at %.0f" % (word, middle)
    return check


def within_margins(pdf):
    right = pdf.page.rect.width - 30
    outside = [text for text, rect in pdf.words if rect.x1 > right]
    return "beyond the right margin: %s" % outside if outside else ""


def one_page(pdf):
    return "" if len(pdf.document) == 1 else "%d pages" % len(pdf.document)


def font_of(word, *marks):
    def check(pdf):
        font = pdf.font(word)
        return "" if any(mark in font for mark in marks) else "%s in font %r, expected %s" % (word, font, marks)
    return check


def beside_image(word):
    """The word is set to the right of the page's image, within its height."""
    def check(pdf):
        images, box = pdf.images(), pdf.box(word)
        if len(images) != 1 or not box:
            return "%d images, %s %s" % (len(images), word, "found" if box else "missing")
        image = images[0]
        if box.x0 < image.x1 or not image.y0 - 20 <= box.y0 <= image.y1:
            return "%s at %s, not beside the image at %s" % (word, box, image)
        return ""
    return check


def every(*checks):
    def check(pdf):
        return "; ".join(filter(None, (c(pdf) for c in checks)))
    return check


DEEP = "<p>before " + '<foo/><b x="1">w</b> ' * 98 + "<p>after"
LONG_URL = ("<p>See http://www.example.com/some/very/long/path/to/a/resource/index.php?with=many"
            "&amp;more=parameters&amp;and_even_more=values_here_too_and_again_and_more_values_still for details.</p>"
            "<h1>http://www.example.com/some/very/long/path/to/a/resource/index.php?with=many</h1>"
            "<pre>./configure --prefix=/usr/local/very/long/prefix/path/that/goes/on/and/on/forever/and/ever/more</pre>")
IMAGES = '<p><img src="big.png"> <img src="big.png"> <img src="big.png"> wordafter</p>'
FLOAT = ('<img src="small.png" align=left><p>Floating beside the image as a browser shows it, '
         "with words enough to fill a line or two of the page.</p>")

# (what, page body, check)
ROWS = [
    ("deep unknown and self-closed elements", DEEP, every(words_in_order("before", " w" * 98, "after"), one_page)),
    ("a page without its end tags", "<p>first<p>second", words_in_order("first", "second")),
    ("sectioning elements are blocks", "<section>one</section><article>two</article><nav>three</nav>",
     every(below("one", "two"), below("two", "three"))),
    ("text after a paragraph's end", "<p>para</p>after", below("para", "after")),
    ("two line breaks leave an empty line", "top<br><br>bottom", below("top", "bottom", 1.8)),
    ("a heading's align", "<h2 align=center>middle</h2>", centred("middle")),
    ("an aligned image floats beside the next paragraph", FLOAT, beside_image("Floating")),
    ("a line breaks after inline images", IMAGES, every(words_in_order("wordafter"), within_margins)),
    ("phrase elements' faces",
     "<samp>sampw</samp> <kbd>kbdw</kbd> <code>codew</code> <var>varw</var> <dfn>dfnw</dfn> <cite>citew</cite>",
     every(*[font_of(w, "Mon", "Courier") for w in ("sampw", "kbdw", "codew")],
           *[font_of(w, "Ital", "Obli") for w in ("varw", "dfnw", "citew")])),
    ("long words break within the margins", LONG_URL, every(within_margins, words_in_order("parameters"))),
    ("accented letters, underscore and euro are characters",
     "<meta charset=utf-8><p>na\u00efve accents_db \u20ac5 \u00c5ngstr\u00f6m",
     words_in_order("na\u00efve", "accents_db", "\u20ac5", "\u00c5ngstr\u00f6m")),
    ("straight quotes; code keeps its quotes and hyphens",
     "<p>\"quoted\"</p><pre>name='xyz' --prefix</pre><code>a--b 'c'</code>",
     words_in_order('"quoted"', "name='xyz'", "--prefix", "a--b", "'c'")),
    ("a selection shows its selected option", "<select><option>one<option selected>chosen</select>",
     every(words_in_order("chosen"), absent("SELECT", "one"))),
    ("an unquoted value keeps its slash", "<a href=/abs.html>linked</a>",
     every(words_in_order("linked"), absent("/"))),
    ("hexadecimal references in a Latin-1 page", "<p>&#x41;&#x42;&#xe9;", words_in_order("AB\u00e9")),
]


def make_pdf(hlx_pdf, tmp, body):
    source = os.path.join(tmp, "page.html")
    with open(source, "w", encoding="utf-8") as f:
        f.write("<html><body>%s</body></html>" % body)
    pdf = os.path.join(tmp, "page.pdf")
    run = subprocess.run([hlx_pdf, "-nospider", source, "-o", pdf], capture_output=True, timeout=600, cwd=tmp)
    if run.returncode != 0 or not os.path.exists(pdf):
        return None, run.stderr.decode("latin-1")[-800:]
    return fitz.open(pdf), ""


def main():
    failures = 0
    with tempfile.TemporaryDirectory(prefix="hlxreading.") as tmp:
        square_png(os.path.join(tmp, "small.png"), 60)
        square_png(os.path.join(tmp, "big.png"), 300)
        for what, body, check in ROWS:
            document, error = make_pdf(sys.argv[1], tmp, body)
            problem = check(Page(document)) if document else "hlx-pdf failed: " + error
            if problem:
                failures += 1
                print("FAIL %s: %s" % (what, problem))
    print("%d of %d rows failed" % (failures, len(ROWS)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
