#!/usr/bin/env python3
"""Text beyond Latin in the typeset PDF: each UTF-8 page is made into a PDF
with hlx-pdf (which fails on any LaTeX error); the PDF's text (pdftotext)
must hold the page's words as the same Unicode letters, in order, and no
word may reach beyond the right margin.

usage: scripts_pdf_test.py path/to/hlx-pdf
"""
import html
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

RIGHT_MARGIN = 36  # hlx-pdf's default margins are half an inch
TOLERANCE = 1

GREEK = ("Ξεσκεπάζω την ψυχοφθόρα βδελυγμία, ἄνθρωπος ᾠδή καὶ ψυχῆς· "
         "ΑΒΓΔ αβγδεζηθικλμνξοπρστυφχψως ϊΐ ")
CYRILLIC = "Съешь же ещё этих мягких французских булок, да выпей чаю. Ґанок, їжак, Ђорђе, Љубљана. "
CHINESE = "我能吞下玻璃而不伤身体。「中文」、日本語のひらがなとカタカナ。繁體字。"
HEBREW = "שלום עולם "
ARABIC = "مرحبا بالعالم "


def framed(text):
    return ["U+%04X" % ord(c) for c in text if not c.isspace()]


def at(words, text):
    """The box (x0, y0, x1, y1) of the first word that is the text."""
    return next(box for word, box in words if word == text)


# (name, page body, the words the PDF must hold in order[, check of the words' boxes])
PAGES = [
    ("Greek words, accents and breathings, over several lines",
     "<p>" + GREEK * 12 + "<h2>ἡ ἑλληνικὴ</h2><p><b>ἑλληνική γλῶσσα</b> <i>ἀρετή</i>",
     GREEK.split() * 12 + ["ἡ", "ἑλληνικὴ", "ἑλληνική", "γλῶσσα", "ἀρετή"]),
    ("Cyrillic words in three families, bold and italic, over several lines",
     "<p>" + CYRILLIC * 10 + "<p><tt>Моноширинный</tt> <font face=Arial>Рубленый</font> <b>Жирный</b> <i>Курсив</i>"
     "<table border=1><tr><td>Ячейка<td>таблицы</table>",
     CYRILLIC.split() * 10 + ["Моноширинный", "Рубленый", "Жирный", "Курсив", "Ячейка", "таблицы"],
     lambda words: at(words, "Ячейка")[2] < at(words, "таблицы")[0]),
    ("Chinese and Japanese without spaces break between characters",
     "<p>" + CHINESE * 12 + "<p><b>粗体</b><table border=1><tr><td>表格<td>单元</table>",
     list(CHINESE * 12) + ["粗体", "表格", "单元"],
     lambda words: at(words, "表格")[2] < at(words, "单元")[0]),
    ("Hebrew and Arabic letters framed by code point, their runs broken across lines",
     "<p>" + (HEBREW + ARABIC) * 8,
     framed(HEBREW + ARABIC) * 8),
]


def letters(text):
    """The text without white space, its letters composed alike."""
    return unicodedata.normalize("NFC", "".join(text.split()))


def boxed_words(bbox):
    """The words of pdftotext -bbox with their boxes (x0, y0, x1, y1)."""
    return [(unicodedata.normalize("NFC", html.unescape(m.group(5))), tuple(float(m.group(i)) for i in range(1, 5)))
            for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                                 bbox)]


def words_beyond_margin(bbox):
    page_width = float(re.search(r'<page width="([\d.]+)"', bbox).group(1))
    edge = page_width - RIGHT_MARGIN + TOLERANCE
    return [word for word, box in boxed_words(bbox) if box[2] > edge]


def check(hlx_pdf, body, words, *place):
    with tempfile.TemporaryDirectory(prefix="hlxscripts.") as tmp:
        source = os.path.join(tmp, "page.html")
        with open(source, "w", encoding="utf-8") as f:
            f.write('<html><head><meta charset="utf-8"></head><body>' + body + "</body></html>")
        pdf = os.path.join(tmp, "page.pdf")
        run = subprocess.run([hlx_pdf, "-nospider", source, "-o", pdf], capture_output=True, timeout=600, cwd=tmp)
        if run.returncode != 0:
            return "hlx-pdf failed: " + run.stderr.decode("utf-8", "replace")[-1500:]
        text = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], capture_output=True, timeout=60,
                              check=True).stdout.decode("utf-8")
        bbox = subprocess.run(["pdftotext", "-bbox", "-enc", "UTF-8", pdf, "-"], capture_output=True, timeout=60,
                              check=True).stdout.decode("utf-8")
    found, at = letters(text), 0
    for word in words:
        at = found.find(letters(word), at)
        if at < 0:
            return "%r not found (in order) in %r" % (word, text[:300])
        at += len(letters(word))
    beyond = words_beyond_margin(bbox)
    if beyond:
        return "beyond the right margin: %s" % beyond[:5]
    if place and not place[0](boxed_words(bbox)):
        return "words out of place"
    return None


def main():
    hlx_pdf = sys.argv[1]
    failed = 0
    for name, body, words, *place in PAGES:
        problem = check(hlx_pdf, body, words, *place)
        if problem:
            failed += 1
            print("FAIL %s: %s" % (name, problem))
    print("%d passed, %d failed" % (len(PAGES) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
