#!/usr/bin/env python3
"""Spidering: the pages a first page links to are fetched one after another
and appended to the same document, in URL order, each once, up to the
limit; and the local files a page may reach.

Sites are served by a real HTTP server on 127.0.0.1 that the tests start and
stop themselves; the server counts the requests for every path.

usage: spider_test.py path/to/hlx
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from local_server import Server

# The style sheets of these tests give paragraphs a font of their own: the
# family a sheet's rule was applied with shows that the sheet was read.
SHEET_FONT = {"inside": "{ppl}", "deeper": "{pbk}", "outside": "{pzc}", "sheet": "{phv}"}

HLX = None

END = "\\par}\n\\end{document}\n"


class Run:
    """One run of the converter, in the folder cwd when given."""

    def __init__(self, args, stdin=b"", cwd=None, env=None, timeout=120):
        """stdin: the page's bytes, or an open file to read it from."""
        given = {"input": stdin} if isinstance(stdin, bytes) else {"stdin": stdin}
        with tempfile.TemporaryDirectory(prefix="hlxspider.") as tmp:
            p = subprocess.run([HLX, "-tmp", tmp + "/"] + args, capture_output=True, cwd=cwd, env=env,
                               timeout=timeout, **given)
        self.rc, self.out = p.returncode, p.stdout.decode("latin-1")
        lines = p.stderr.decode("latin-1").splitlines()
        self.fetched = [l[len("Fetching "):] for l in lines if l.startswith("Fetching ")]

    def pages(self):
        """The anchor names of the pages in the document, in order."""
        return re.findall(r"\{\\hypertarget\{(spider_xxx_\d+)\}\{\}\\justify\n", self.out)

    def listing(self):
        """The last spider table listing as (url, tag, processed) lines."""
        return re.findall(r"%% url=(\S*) tag=(\S*) processed=(\w+)\n", self.out[self.out.rfind(END):])


def write(folder, name, text):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="latin-1") as f:
        f.write(text)


class TestCase(unittest.TestCase):
    """Reports a missing or unexpected text without the whole document."""

    def assertIn(self, text, out, msg=None):
        self.assertTrue(text in out, "%r not in the output %s" % (text, msg or ""))

    def assertNotIn(self, text, out, msg=None):
        self.assertTrue(text not in out, "%r in the output %s" % (text, msg or ""))


class ServedSite(TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.TemporaryDirectory(prefix="hlxsite.")
        cls.server = Server(cls.root.name)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.root.cleanup()

    def site(self, pages):
        """Serves the pages ({name: html}) under a folder of the test's own;
        gives the folder's URL."""
        folder = self.id().rsplit(".", 1)[-1]
        for name, text in pages.items():
            write(self.root.name, os.path.join(folder, name), text)
        return self.server.base + folder + "/"

    def requests(self, base, name):
        return self.server.counts["/" + base[len(self.server.base):] + name]

    def test_pages_come_in_url_order_each_once(self):
        base = self.site({"index.html": '<a href="c.html">c</a><a href="a.html">a</a> @I@',
                          "a.html": '<a href="b.html">b</a> @A@',
                          "b.html": "@B@", "c.html": '<a href="a.html#x">a</a> @C@'})
        r = Run(["-url", base + "index.html", "-"])
        self.assertEqual(r.rc, 0)
        self.assertEqual(r.fetched, [base + n for n in ("index.html", "a.html", "b.html", "c.html")])
        self.assertEqual([self.requests(base, n) for n in ("index.html", "a.html", "b.html", "c.html")],
                         [1, 1, 1, 1])
        # index is spider_xxx_0; c and a are named in the order their links were met
        self.assertEqual(r.pages(), ["spider_xxx_0", "spider_xxx_2", "spider_xxx_3", "spider_xxx_1"])
        order = [r.out.find(t) for t in ("@I@", "@A@", "@B@", "@C@")]
        self.assertEqual(order, sorted(order))
        self.assertIn("\\href{\\#spider_xxx_2}{a}\\ @C@", r.out)
        self.assertTrue(all(p == "true" for _, _, p in r.listing()))

    def test_the_limit_counts_the_pages_after_the_first(self):
        base = self.site({"index.html": "".join('<a href="p%d.html">%d</a>' % (i, i) for i in range(5)),
                          **{"p%d.html" % i: "page %d" % i for i in range(5)}})
        r = Run(["-url", base + "index.html", "-", "-spiderlimit", "2"])
        self.assertEqual(r.fetched, [base + n for n in ("index.html", "p0.html", "p1.html")])
        self.assertEqual(len(r.pages()), 3)
        self.assertEqual([p for _, _, p in r.listing()], ["true"] * 3 + ["false"] * 3)

    def test_nospider_converts_one_page_and_lists_the_table_once(self):
        base = self.site({"index.html": '<a href="p.html">p</a>', "p.html": "never"})
        r = Run(["-url", base + "index.html", "-", "-nospider"])
        self.assertEqual(r.fetched, [base + "index.html"])
        self.assertNotIn("never", r.out)
        self.assertEqual(r.out.count("%% Spider Table"), 1)
        self.assertEqual(r.listing(), [(base + "index.html", "spider_xxx_0", "true"),
                                       (base + "p.html", "spider_xxx_1", "false")])
        self.assertIn("\\href{\\#spider_xxx_1}{p}", r.out)

    def test_without_hyperlinks_pages_are_still_spidered(self):
        base = self.site({"index.html": '<a name=n href="p.html">p</a>', "p.html": "@P@"})
        r = Run(["-url", base + "index.html", "-", "-nohyperlinks"])
        self.assertEqual(r.fetched, [base + "index.html", base + "p.html"])
        self.assertIn("@P@", r.out)
        self.assertNotIn("\\href", r.out)
        self.assertNotIn("\\hypertarget{n}", r.out)

    def test_a_link_to_the_first_page_adds_nothing(self):
        base = self.site({"index.html": '<a href="p.html">p</a>', "p.html": '<a href="index.html">home</a>'})
        r = Run(["-url", base + "index.html", "-"])
        self.assertEqual(r.fetched, [base + "index.html", base + "p.html"])
        self.assertIn("\\href{\\#spider_xxx_0}{home}", r.out)
        self.assertEqual(len(r.listing()), 2)

    def test_three_links_to_one_page_make_one_entry_and_use_three_numbers(self):
        base = self.site({"index.html": '<a href="p.html">1</a><a href="p.html#b">2</a><a href="./p.html">3</a>'
                                        '<a href="q.html">q</a>', "p.html": "p", "q.html": "q"})
        r = Run(["-url", base + "index.html", "-"])
        self.assertEqual(r.listing(), [(base + "index.html", "spider_xxx_0", "true"),
                                       (base + "p.html", "spider_xxx_1", "true"),
                                       (base + "q.html", "spider_xxx_4", "true")])
        self.assertEqual(self.requests(base, "p.html"), 1)

    def test_an_unreachable_page_is_skipped(self):
        base = self.site({"index.html": '<a href="gone.html">g</a><a href="z.html">z</a>', "z.html": "last"})
        r = Run(["-url", base + "index.html", "-"])
        self.assertEqual(r.rc, 0)
        self.assertEqual(r.fetched, [base + n for n in ("index.html", "gone.html", "z.html")])
        self.assertEqual(r.pages(), ["spider_xxx_0", "spider_xxx_2"])
        self.assertIn("last", r.out)

    def test_a_host_without_a_path_is_its_root_folder(self):
        write(self.root.name, "index.html", '<a href="top.html">t</a>')
        write(self.root.name, "top.html", "@TOP@")
        host = self.server.base.rstrip("/")
        r = Run(["-url", host, "-"])
        self.assertEqual(r.fetched, [host, host + "/top.html"])
        self.assertIn("@TOP@", r.out)

    def test_a_sheet_address_keeps_its_query(self):
        base = self.site({"q.html": '<head><link rel=stylesheet href="s.css?v=1"></head><p>t',
                          "s.css": "p {font-family: Helvetica}"})
        r = Run(["-url", base + "q.html", "-", "-spiderlimit", "0"])
        self.assertIn(SHEET_FONT["sheet"], r.out)

    def test_a_thousand_pages_are_fetched_once_each_in_linear_time(self):
        def generate(count):
            pages = {}
            for i in range(count):
                links = {0, (i + 1) % count, (i * 7 + 3) % count, (i * 13 + 5) % count}
                pages["big%d/p%04d.html" % (count, i)] = "".join(
                    '<a href="p%04d.html#s">%d</a> ' % (j, j) for j in sorted(links)) + "page %d" % i
            return pages

        seconds = {}
        for count in (250, 1000):
            base = self.site(generate(count))
            start = time.monotonic()
            r = Run(["-url", base + "big%d/p0000.html" % count, "-", "-noimages"], timeout=600)
            seconds[count] = time.monotonic() - start
            self.assertEqual(r.rc, 0)
            self.assertEqual(len(r.fetched), count)
            self.assertEqual(len(set(r.fetched)), count)
            self.assertEqual(len(r.pages()), count)
            prefix = "/" + base[len(self.server.base):] + "big%d/" % count
            self.assertEqual(sorted(n for p, n in self.server.counts.items() if p.startswith(prefix)),
                             [1] * count)
        print("spidered 250 pages in %.2f s, 1000 pages in %.2f s" % (seconds[250], seconds[1000]),
              file=sys.stderr)
        # Linear time gives a ratio of about 4; a generous bound for a busy machine.
        self.assertLess(seconds[1000], 8 * seconds[250] + 2)


class LocalFiles(TestCase):
    """A page read from standard input reaches only the files in the folder
    tree the run was started from, unless -allowfilefetch is given."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="hlxlocal.")
        self.site = os.path.join(self.dir.name, "site")
        write(self.site, "inside.css", "p {font-family: Palatino}")
        write(self.site, "sub/deeper.css", "p {font-family: Bookman}")
        write(self.dir.name, "outside.css", "p {font-family: ZapfChancery}")
        write(self.dir.name, "outside.html", "@OUTSIDEPAGE@")
        os.symlink(os.path.join(self.dir.name, "outside.css"), os.path.join(self.site, "escape.css"))
        os.symlink(os.path.join(self.dir.name, "outside.html"), os.path.join(self.site, "escape.html"))
        os.symlink(self.dir.name, os.path.join(self.site, "up"))

    def tearDown(self):
        self.dir.cleanup()

    def convert(self, page, *args):
        return Run(["-spiderlimit", "1"] + list(args), page.encode(), cwd=self.site).out

    def test_sheets_inside_the_folder_tree_are_read(self):
        for href in ('"inside.css"', "'sub/deeper.css'", "sub/../inside.css", '"./sub/deeper.css"'):
            out = self.convert("<head><link rel=stylesheet href=%s></head><p>t" % href)
            self.assertRegex(out, r"\{(ppl|pbk)\}", href)

    def test_sheets_outside_the_folder_tree_are_refused(self):
        outside = os.path.join(self.dir.name, "outside.css")
        for href in ('"%s"' % outside, "'%s'" % outside, outside, '"../outside.css"', "../../../" + outside,
                     "'escape.css'", "up/outside.css", '"file://%s"' % outside, "'FILE:%s'" % outside):
            out = self.convert("<head><link rel=stylesheet href=%s></head><p>t" % href)
            self.assertNotIn(SHEET_FONT["outside"], out, href)
        for href in (outside, "'../outside.css'", "escape.css"):
            out = self.convert("<head><link rel=stylesheet href=%s></head><p>t" % href, "-allowfilefetch")
            self.assertIn(SHEET_FONT["outside"], out, href)

    def test_imports_reach_only_the_folder_tree(self):
        write(self.site, "sub/imports.css", "@import 'deeper.css'; @import '../../outside.css';")
        out = self.convert("<head><link rel=stylesheet href=sub/imports.css></head><p>t")
        self.assertIn(SHEET_FONT["deeper"], out)
        self.assertNotIn(SHEET_FONT["outside"], out)
        for sheet in ("'../outside.css'", "url(escape.css)", 'url("%s")' % os.path.join(self.dir.name, "outside.css")):
            page = "<head><style>@import %s;</style></head><p>t" % sheet
            self.assertNotIn(SHEET_FONT["outside"], self.convert(page), sheet)
            self.assertIn(SHEET_FONT["outside"], self.convert(page, "-allowfilefetch"), sheet)

    def test_linked_pages_outside_the_folder_tree_are_refused(self):
        out = self.convert('<a href="escape.html">e</a>')
        self.assertNotIn("@OUTSIDEPAGE@", out)
        self.assertIn("@OUTSIDEPAGE@", self.convert('<a href="escape.html">e</a>', "-allowfilefetch"))

    def test_a_local_first_page_opens_its_own_folder_tree(self):
        write(self.site, "index.html", '<head><link rel=stylesheet href="inside.css">'
                                       '<link rel=stylesheet href="up/outside.css"></head>'
                                       '<p><a href="page.html">p</a>')
        write(self.site, "page.html", "@PAGE@")
        r = Run(["-url", os.path.join(self.site, "index.html"), "-"], cwd=self.dir.name)
        self.assertIn(SHEET_FONT["inside"], r.out)
        self.assertIn("@PAGE@", r.out)
        self.assertNotIn(SHEET_FONT["outside"], r.out)

    def test_a_page_file_on_standard_input_is_not_fetched_again(self):
        write(self.site, "index.html", '<a href="page.html">p</a>@INDEX@')
        write(self.site, "page.html", '<a href="index.html">home</a>')
        with open(os.path.join(self.site, "index.html"), "rb") as page:
            r = Run([], page, cwd=self.site)
        self.assertEqual(r.fetched, ["page.html"])
        self.assertEqual(r.out.count("@INDEX@"), 1)
        self.assertEqual(r.pages(), ["spider_xxx_0", "spider_xxx_1"])
        self.assertIn("\\href{\\#spider_xxx_0}{home}", r.out)

    def test_a_remote_first_page_reaches_no_local_file(self):
        r = Run(["-url", "http://127.0.0.1:1/", "-spiderlimit", "0"],
                b'<head><link rel=stylesheet href="/%s"></head><p>t' % os.path.join(self.site, "inside.css").encode(),
                cwd=self.site)
        self.assertNotIn(SHEET_FONT["inside"], r.out)

    def test_the_fetch_helper_is_not_taken_from_the_working_directory(self):
        alone = os.path.join(self.dir.name, "bin")
        os.mkdir(alone)
        shutil.copy(HLX, alone)
        marker = os.path.join(self.dir.name, "ran")
        write(self.site, "fetch", "#!/bin/sh\ntouch %s\n" % marker)
        os.chmod(os.path.join(self.site, "fetch"), 0o755)
        for path in ("", ":/nonexistent", "/nonexistent::/bin", ".", "bin:."):
            subprocess.run([os.path.join(alone, "hlx"), "-tmp", self.dir.name + "/"],
                           input=b"<head><link rel=stylesheet href='inside.css'></head><a href='p.html'>p</a>",
                           capture_output=True, cwd=self.site, env={"PATH": path}, timeout=60)
            self.assertFalse(os.path.exists(marker), path)


if __name__ == "__main__":
    HLX = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
