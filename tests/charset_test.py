#!/usr/bin/env python3
"""Pages in the character sets they name, wherever they name them: in a meta
element before or after the title, in an XML declaration, in the HTTP header
of a page served on 127.0.0.1, or by a byte order mark. Each page is written
in its set and converted with -outline; its document must be the one the
same page written in UTF-8 gives, and its title and heading must be the PDF
title and bookmarks with every character. Two pages are typeset with hlx-pdf
and the title and outline of their PDF read back.

usage: charset_test.py path/to/hlx path/to/hlx-pdf
"""
import os
import re
import subprocess
import sys
import tempfile

import pypdf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from local_server import Server  # noqa: E402

# (title, heading, text) in a few scripts.
RUSSIAN = ("Кафе у Жука", "Жук", "Съешь же ещё этих мягких французских булок, да выпей чаю.")
FRENCH = ("Café", "Crème brûlée", "Déjà vu — à la carte.")
POLISH = ("Zażółć gęślą jaźń", "Łódź", "Příliš žluťoučký kůň úpěl ďábelské ódy.")
KOREAN = ("한국어 제목", "안녕하세요", "다람쥐 헌 쳇바퀴에 타고파")
JAPANESE = ("日本語のページ", "見出し", "いろはにほへと ちりぬるを")
CHINESE = ("中文页面", "标题", "我能吞下玻璃而不伤身体。")
GREEK = ("Ελληνικά", "Καλημέρα", "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία. 中文")

BODY = "</head><body><h1>{heading}</h1><p>{text}</p></body></html>"
META = '<html><head><meta charset="{cs}"><title>{title}</title>' + BODY
META_AFTER_TITLE = '<html><head><title>{title}</title><meta charset="{cs}">' + BODY
CONTENT_TYPE = ('<html><head><meta http-equiv="Content-Type" content="text/html; charset={cs}">'
                '<title>{title}</title>' + BODY)
CONTENT_TYPE_AFTER_TITLE = ('<html><head><title>{title}</title>'
                            '<meta http-equiv="content-type" content="text/html;charset={cs}">' + BODY)
XML = '<?xml version="1.0" encoding="{cs}"?>\n<html><head><title>{title}</title>' + BODY
PLAIN = "<html><head><title>{title}</title>" + BODY
# A meta that names a set the page is not in: what names the set before it wins.
WRONG_META = '<html><head><meta charset="iso-8859-1"><title>{title}</title>' + BODY

UTF8_BOM = b"\xef\xbb\xbf"
UTF16LE_BOM = b"\xff\xfe"


class Place:
    """Where a page names its set: in its markup (the template's {cs}), in
    its HTTP header, and with a byte order mark before it."""

    def __init__(self, template, header=False, bom=b""):
        self.template, self.header, self.bom = template, header, bom

    def page(self, label, codec, texts):
        title, heading, text = texts
        markup = self.template.format(cs=label, title=title, heading=heading, text=text)
        return self.bom + markup.encode(codec), label if self.header else None

    def reference(self, texts):
        """The same page in UTF-8, named as UTF-8 in the same places."""
        bom = UTF8_BOM if self.bom else b""
        page, header = Place(self.template, self.header, bom).page("utf-8", "utf-8", texts)
        return page, header


# (name, where the set is named, the set's label, Python's codec, texts)
ROWS = [
    ("meta charset, windows-1251", Place(META), "windows-1251", "cp1251", RUSSIAN),
    ("meta after the title, windows-1251", Place(META_AFTER_TITLE), "windows-1251", "cp1251", RUSSIAN),
    ("meta after the title, UTF-8", Place(META_AFTER_TITLE), "utf-8", "utf-8", FRENCH),
    ("content type, koi8-r", Place(CONTENT_TYPE), "koi8-r", "koi8_r", RUSSIAN),
    ("content type after the title, iso-8859-2", Place(CONTENT_TYPE_AFTER_TITLE), "iso-8859-2", "iso8859_2", POLISH),
    ("XML declaration, euc-kr", Place(XML), "euc-kr", "euc_kr", KOREAN),
    ("meta charset, shift_jis", Place(META), "shift_jis", "shift_jis", JAPANESE),
    ("meta charset, gb2312", Place(META), "gb2312", "gb2312", CHINESE),
    ("byte order mark, UTF-16LE", Place(PLAIN, bom=UTF16LE_BOM), "", "utf-16-le", GREEK),
    ("HTTP header, koi8-r", Place(PLAIN, header=True), "koi8-r", "koi8_r", RUSSIAN),
    ("HTTP header over a meta, euc-kr", Place(WRONG_META, header=True), "euc-kr", "euc_kr", KOREAN),
    ("byte order mark over the HTTP header", Place(PLAIN, header=True, bom=UTF8_BOM), "windows-1251", "utf-8",
     RUSSIAN),
]

# Pages typeset with hlx-pdf, by row name.
TYPESET = ["meta after the title, UTF-8", "HTTP header, koi8-r"]


def document(lines):
    """The document without what names the run's files and addresses."""
    return "\n".join(line for line in lines.split("\n")
                     if not line.startswith("%%") and "\\input{" not in line and "baseurl=" not in line)


class Site:
    """The pages of the rows that are fetched, served on 127.0.0.1."""

    def __init__(self, folder):
        self.folder, self.types = folder, {}

    def add(self, name, page, label):
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(page)
        if label is not None:
            self.types["/" + name] = "text/html; charset=" + label

    def start(self):
        self.server = Server(self.folder, self.types)
        return self.server.base


def convert(hlx, tmp, page, header, url):
    """hlx's document and messages for a page: read from standard input, or
    fetched from url when its set is named in a header."""
    args = [hlx, "-tmp", tmp + "/", "-nospider", "-noimages", "-outline"]
    if header is None:
        p = subprocess.run(args, input=page, capture_output=True, timeout=60)
    else:
        p = subprocess.run(args + ["-url", url, "-"], capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def check_row(hlx, tmp, base, index, row):
    name, place, label, codec, (title, heading, _) = row
    runs = []
    for kind, (page, header) in (("page", place.page(label, codec, row[4])), ("reference", place.reference(row[4]))):
        runs.append(convert(hlx, tmp, page, header, "%s%s%d.html" % (base, kind, index)))
    (rc, out, err), (_, reference, _) = runs
    messages = [line for line in err.splitlines() if not line.startswith("Fetching ")]
    if rc != 0 or messages:
        return "hlx ended with %d: %s" % (rc, messages)
    if "\\hypersetup{pdftitle={%s}}" % title not in out:
        return "no title %r in %r" % (title, re.findall(r"pdftitle=\{.*", out))
    if not re.search(r"\\bookmark\[dest=\{\w+\},level=1\]\{%s\}" % re.escape(heading), out):
        return "no bookmark %r in %r" % (heading, re.findall(r"\\bookmark.*", out))
    if document(out) != document(reference):
        lines = [(a, b) for a, b in zip(document(out).split("\n"), document(reference).split("\n")) if a != b]
        return "the document differs from the page's in UTF-8: %r" % lines[:3]
    return None


def titles(outline):
    """The titles of an outline's items, nested as the items are."""
    return [titles(item) if isinstance(item, list) else item.title for item in outline]


def check_pdf(hlx_pdf, tmp, source, row):
    """The PDF's title and outline hold the page's title and heading."""
    _, _, _, _, (title, heading, _) = row
    pdf = os.path.join(tmp, "page.pdf")
    p = subprocess.run([hlx_pdf, "-nospider", source, "-o", pdf], capture_output=True, timeout=600, cwd=tmp)
    if p.returncode != 0:
        return "hlx-pdf failed: " + p.stderr.decode("utf-8", "replace")[-1500:]
    reader = pypdf.PdfReader(pdf)
    shown = (reader.metadata or {}).get("/Title")
    outline = titles(reader.outline)
    if shown != title or outline != [title, [heading]]:
        return "the PDF shows the title %r and the outline %r" % (shown, outline)
    return None


def main():
    hlx, hlx_pdf = sys.argv[1], sys.argv[2]
    failed = 0
    with tempfile.TemporaryDirectory(prefix="hlxcharset.") as tmp:
        site = Site(tempfile.mkdtemp(dir=tmp))
        for index, (name, place, label, codec, texts) in enumerate(ROWS):
            for kind, (page, header) in (("page", place.page(label, codec, texts)), ("reference", place.reference(texts))):
                site.add("%s%d.html" % (kind, index), page, header)
        base = site.start()
        try:
            for index, row in enumerate(ROWS):
                problem = check_row(hlx, tmp, base, index, row)
                if not problem and row[0] in TYPESET:
                    header = row[1].header
                    source = base + "page%d.html" % index if header else os.path.join(site.folder, "page%d.html" % index)
                    problem = check_pdf(hlx_pdf, tmp, source, row)
                if problem:
                    failed += 1
                    print("FAIL %s: %s" % (row[0], problem))
        finally:
            site.server.stop()
    print("%d passed, %d failed" % (len(ROWS) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
