#!/usr/bin/env python3
"""The links of a typeset site work in the PDF: a small site served on
127.0.0.1 is converted into one document and typeset with latex, dvips and
ps2pdf; every internal link annotation must name a destination that exists,
on the page where the linked text is, and every external one must carry its
URI. The pages hold hostile targets and anchor names: they must typeset
and still link.

usage: pdf_links_test.py path/to/hlx path/to/typeset.sh
"""
import os
import subprocess
import sys
import tempfile
import unittest

import pypdf

from local_server import Server

HLX = TYPESET = None

HOSTILE_NAME = "n {\\x} #%$~^^5c"
HOSTILE_URL = "http://h/{x}\\input{/etc/passwd}^^5c~$%_&#top"

SITE = {
    "index.html": """<html><head><title>Site</title></head><body><h1>MARKINDEX</h1>
<p><a href="a.html">to a</a> <a href="sub/b.html#frag">to b</a> <a href="#local">down</a>
<a href="http://example.org/x?y=1&amp;z=2#f">example</a>
<a href="%s">hostile</a> <a href="#%s">hostile name</a>
<a href="http://h/a b	é">blanks and bytes</a>
<p><a name=local>here</a> <a name="%s">hostile target</a>
</body></html>""" % (HOSTILE_URL, HOSTILE_NAME, HOSTILE_NAME),
    "a.html": """<h1>MARKA</h1><a href="index.html">home</a>
<a href="sub/b.html">a link holding <p>a paragraph<ul><li>and a list</ul> ends</a> here""",
    "sub/b.html": """<h1>MARKB</h1><a href="../a.html">back</a> <a name="frag">fragment</a>
<a href="../index.html"><h2>a heading in a link</h2></a>""",
}

EXTERNAL = {"http://example.org/x?y=1&z=2#f", "http://h/a%20b%09%E9%01",
            "http://h/%7Bx%7D%5Cinput%7B/etc/passwd%7D%5E%5E5c~$%_&#top"}
PAGE_MARKS = {"spider_xxx_0": "MARKINDEX", "spider_xxx_1": "MARKA", "spider_xxx_2": "MARKB"}


class PdfLinks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory(prefix="hlxpdf.")
        site = os.path.join(cls.dir.name, "site")
        for name, text in SITE.items():
            os.makedirs(os.path.dirname(os.path.join(site, name)), exist_ok=True)
            with open(os.path.join(site, name), "w", encoding="latin-1") as f:
                f.write(text)
        server = Server(site)
        try:
            base = server.base
            tex = os.path.join(cls.dir.name, "site.tex")
            with open(tex, "wb") as out:
                subprocess.run([HLX, "-tmp", cls.dir.name + "/", "-url", base + "index.html", "-"],
                               stdout=out, stderr=subprocess.DEVNULL, check=True, timeout=120)
        finally:
            server.stop()
        pdf = os.path.join(cls.dir.name, "site.pdf")
        t = subprocess.run([TYPESET, tex], capture_output=True, env=dict(os.environ, KEEP_PDF=pdf), timeout=600)
        if t.returncode != 0:
            raise AssertionError("typesetting failed:\n" + (t.stdout + t.stderr).decode("latin-1")[-3000:])
        cls.reader = pypdf.PdfReader(pdf)
        cls.links = [a.get_object() for page in cls.reader.pages for a in page.get("/Annots") or []
                     if a.get_object().get("/Subtype") == "/Link"]

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def internal(self):
        return [str(a["/Dest"]) for a in self.links if "/Dest" in a]

    def test_every_link_is_internal_or_a_uri(self):
        for a in self.links:
            self.assertTrue("/Dest" in a or a["/A"]["/S"] == "/URI", a)

    def test_every_internal_link_names_an_existing_destination(self):
        names = self.reader.named_destinations
        # Eight links; the one holding a paragraph and a list and the one
        # holding a heading are linked piece by piece around the blocks.
        self.assertEqual(len(self.internal()), 11)
        for name in self.internal():
            self.assertIn(name, names)

    def test_page_links_jump_to_the_page_of_the_linked_text(self):
        names = self.reader.named_destinations
        self.assertEqual(set(self.internal()) & set(PAGE_MARKS), set(PAGE_MARKS))
        for name, mark in PAGE_MARKS.items():
            page = self.reader.get_destination_page_number(names[name])
            self.assertIn(mark, self.reader.pages[page].extract_text(), name)

    def test_names_and_fragments_meet(self):
        self.assertIn("local", self.internal())
        hostile = [n for n in self.internal() if n.startswith("n+20")]
        self.assertEqual(len(hostile), 1)
        self.assertIn(hostile[0], self.reader.named_destinations)

    def test_external_links_carry_their_uri(self):
        uris = {str(a["/A"]["/URI"]) for a in self.links if "/A" in a}
        self.assertEqual(uris, EXTERNAL)


if __name__ == "__main__":
    HLX, TYPESET = os.path.abspath(sys.argv.pop(1)), os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
