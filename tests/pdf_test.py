#!/usr/bin/env python3
"""hlx-pdf from end to end: the example site and sites served over HTTP on
127.0.0.1 become PDFs whose outline lists every converted page with its
headings and whose title property is the first page's title; failures exit
non-zero with a short message; names with spaces and shell characters are
single arguments all the way.

usage: pdf_test.py path/to/hlx-pdf path/to/examples
"""
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

import pypdf

from local_server import Server

HLX_PDF = None
EXAMPLES = None


class PageOutline(html.parser.HTMLParser):
    """The title and the headings of a page, as its outline should show them."""

    def __init__(self, html_text):
        super().__init__()
        self.title, self.headings, self._open, self._text = "", [], None, ""
        self.feed(html_text)

    def handle_starttag(self, tag, attrs):
        if tag == "title" or re.fullmatch("h[1-6]", tag):
            self._open, self._text = tag, ""

    def handle_endtag(self, tag):
        if tag != self._open:
            return
        text = " ".join(self._text.split())
        if tag == "title":
            self.title = text
        elif text:
            self.headings.append((int(tag[1]), text))
        self._open = None

    def handle_data(self, data):
        if self._open:
            self._text += data


def expected_outline(pages):
    """[(text, children)] for pages given as (name, html): one entry per page,
    its headings nested below it by level."""
    tree = []
    for name, html_text in pages:
        page = PageOutline(html_text)
        root = (page.title or name, [])
        tree.append(root)
        stack = [(0, root)]
        for level, text in page.headings:
            while stack[-1][0] >= level:
                stack.pop()
            node = (text, [])
            stack[-1][1][1].append(node)
            stack.append((level, node))
    return tree


def pdf_outline(items):
    tree = []
    for item in items:
        if isinstance(item, list):
            tree[-1][1].extend(pdf_outline(item))
        else:
            tree.append((item.title, []))
    return tree


def words(text):
    return " ".join(text.split())


class Result:
    def __init__(self, args, cwd, env, stdin=None):
        p = subprocess.run([HLX_PDF] + args, cwd=cwd, env=env, input=stdin,
                           capture_output=True, timeout=300)
        self.rc, self.out = p.returncode, p.stdout
        self.err = p.stderr.decode("utf-8", "replace")
        # The pages the run fetched after the first, as hlx-pdf names them.
        self.fetched = re.findall(r"^hlx-pdf: fetching (.*)$", self.err, re.M)


class PdfTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="hlxpdf.")
        self.work = self.dir.name
        # hlx-pdf's private directories go here, to see them removed.
        self.tmp = os.path.join(self.work, "tmp")
        os.mkdir(self.tmp)
        self.env = dict(os.environ, TMPDIR=self.tmp)

    def tearDown(self):
        self.dir.cleanup()

    def run_pdf(self, *args, stdin=None):
        return Result(list(args), self.work, self.env, stdin)

    def serve(self, site):
        server = Server(site)
        self.addCleanup(server.stop)
        return server.base

    def write_site(self, folder, pages):
        site = os.path.join(self.work, folder)
        os.makedirs(site, exist_ok=True)
        for name, text in pages.items():
            with open(os.path.join(site, name), "w", encoding="latin-1") as f:
                f.write(text)
        return site

    def assert_made(self, result, pdf_path, pages):
        """The run succeeded, left no working files, and the PDF has the
        pages with their outline; pages are (name, html) of the pages the
        run converted, the first first."""
        self.assertEqual(result.rc, 0, result.err)
        for step in ("converting", "latex, run 1", "dvips", "ps2pdf", "wrote"):
            self.assertIn("hlx-pdf: " + step, result.err)
        self.assertEqual(os.listdir(self.tmp), [])
        reader = pypdf.PdfReader(pdf_path)
        self.assertGreaterEqual(len(reader.pages), len(pages))
        self.assertEqual(pdf_outline(reader.outline), expected_outline(pages))
        first_title = PageOutline(pages[0][1]).title
        self.assertEqual((reader.metadata or {}).get("/Title"), first_title or None)
        text = words(" ".join(page.extract_text() for page in reader.pages))
        for _, html_text in pages:
            for _, heading in PageOutline(html_text).headings[:1]:
                self.assertIn(heading, text)

    def converted_files(self, folder, first, result, first_name="Page 1"):
        """(name, html) of the first page and of the pages fetched after it;
        first_name is what the first page is called when it has no title."""
        pages = []
        for name in [first] + [url for url in result.fetched if url != first]:
            path = urllib.parse.unquote(urllib.parse.urlsplit(name).path).rsplit("/", 1)[-1]
            with open(os.path.join(folder, path), encoding="latin-1") as f:
                pages.append((name if name != first else first_name, f.read()))
        return pages

    def test_the_example_site(self):
        result = self.run_pdf(os.path.join(EXAMPLES, "index.html"), "-o", "site.pdf")
        pdf = os.path.join(self.work, "site.pdf")
        self.assert_made(result, pdf, self.converted_files(EXAMPLES, "index.html", result))
        self.assertIn("hlx-pdf: wrote site.pdf", result.err)

    def test_a_served_site(self):
        site = self.write_site("site", {
            "index.html": "<html><head><title>Tom &amp; Jerry {50%} #1 \\relax &eacute;</title></head>"
                          "<body><h1>Top</h1><p>One<h2>Middle &lt;part&gt;</h2><p>Two"
                          "<h3>Bottom</h3><p>Three<h2>Again</h2><p>See the "
                          "<a href=\"next%20page.html\">next page</a>.</body></html>",
            "next page.html": "<html><body><h2>No title here</h2><p>Text.</body></html>",
        })
        base = self.serve(site)
        result = self.run_pdf(base + "index.html", "-o", "served.pdf")
        self.assertIn("hlx-pdf: fetching " + base + "index.html", result.err)
        pages = self.converted_files(site, base + "index.html", result, base + "index.html")
        self.assert_made(result, os.path.join(self.work, "served.pdf"), pages)
        # A first page that cannot be fetched makes no PDF.
        result = self.run_pdf(base + "missing.html", "-o", "missing.pdf")
        self.assertEqual(result.rc, 1)
        self.assertIn("hlx-pdf: fetch: " + base + "missing.html: ", result.err)
        self.assertTrue(result.err.endswith("hlx-pdf: fetching failed: the page could not be fetched\n"), result.err)
        self.assertFalse(os.path.exists(os.path.join(self.work, "missing.pdf")))

    def test_urls_and_file_names_with_spaces_and_shell_characters(self):
        name = "it's a $(touch hacked) & `b`;.html"
        site = self.write_site("dir with space", {
            name: "<title>Odd $name</title><h1>Odd heading</h1><p>text",
        })
        base = self.serve(site)
        url = base + urllib.parse.quote(name, safe="$()&;'`")
        out = "out $(touch hacked) dir/a 'b' & c;.pdf"
        os.mkdir(os.path.join(self.work, os.path.dirname(out)))
        result = self.run_pdf(url, "-o", out)
        with open(os.path.join(site, name), encoding="latin-1") as f:
            self.assert_made(result, os.path.join(self.work, out), [(url, f.read())])
        # A file with such a name, read from its own folder; the PDF is named after it.
        result = self.run_pdf(os.path.join("dir with space", name))
        self.assertEqual(result.rc, 0, result.err)
        self.assertTrue(os.path.exists(os.path.join(self.work, "it's a $(touch hacked) & `b`;.pdf")))
        self.assertNotIn("hacked", os.listdir(self.work))

    def test_a_latex_error_is_reported_briefly(self):
        data = self.write_site("broken data", {"hlx.tex": "\\hlxnosuchmacro\n"})
        page = self.write_site("site", {"p.html": "<title>T</title><p>text"})
        result = self.run_pdf("-data", data + "/", os.path.join(page, "p.html"), "-o", "p.pdf")
        self.assertNotEqual(result.rc, 0)
        self.assertIn("hlx-pdf: latex failed: LaTeX error\n  ! Undefined control sequence.\n"
                      "  l.1 \\hlxnosuchmacro\n", result.err)
        self.assertLess(len(result.err.splitlines()), 10, result.err)
        self.assertNotIn("memory you used", result.err)
        self.assertFalse(os.path.exists(os.path.join(self.work, "p.pdf")))
        self.assertEqual(os.listdir(self.tmp), [])
        # Kept, the working files show the whole story.
        result = self.run_pdf("-data", data + "/", os.path.join(page, "p.html"), "-keep", "kept")
        self.assertNotEqual(result.rc, 0)
        kept = os.path.join(self.work, "kept")
        with open(os.path.join(kept, "document.log"), encoding="latin-1") as log:
            self.assertIn("! Undefined control sequence.", log.read())
        # The kept document names the files beside it, so it can be typeset there again.
        with open(os.path.join(kept, "document.tex"), encoding="latin-1") as tex:
            self.assertIn("\\input{" + kept + "/tab", tex.read())
        self.assertEqual(os.listdir(self.tmp), [])
        # A folder whose name TeX would misread gets a copy.
        result = self.run_pdf("-data", data + "/", os.path.join(page, "p.html"), "-keep", "kept {%}")
        self.assertIn("hlx-pdf: kept the working files in kept {%}\n", result.err)
        self.assertTrue(os.path.exists(os.path.join(self.work, "kept {%}", "document.log")))
        self.assertEqual(os.listdir(self.tmp), [])

    def test_standard_input_to_standard_output(self):
        result = self.run_pdf("-", "-o", "-", stdin=b"<title>From stdin</title><h2>Piped</h2>")
        self.assertEqual(result.rc, 0, result.err)
        self.assertTrue(result.out.startswith(b"%PDF"))
        with open(os.path.join(self.work, "out.pdf"), "wb") as f:
            f.write(result.out)
        reader = pypdf.PdfReader(os.path.join(self.work, "out.pdf"))
        self.assertEqual(pdf_outline(reader.outline), [("From stdin", [("Piped", [])])])

    def test_command_line_mistakes(self):
        cases = [
            ([], 2, "hlx-pdf: no page given"),
            (["-nosuchoption", "p.html"], 2, "hlx-pdf: unknown option [-nosuchoption]"),
            (["a.html", "b.html"], 2, "hlx-pdf: more than one page given"),
            (["missing.html"], 1, "hlx-pdf: conversion failed: no such file: missing.html"),
        ]
        for args, rc, message in cases:
            result = self.run_pdf(*args)
            self.assertEqual(result.rc, rc, args)
            self.assertIn(message + "\n", result.err, args)


if __name__ == "__main__":
    HLX_PDF = os.path.abspath(sys.argv.pop(1))
    EXAMPLES = os.path.abspath(sys.argv.pop(1))
    unittest.main()
