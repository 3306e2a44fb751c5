#!/usr/bin/env python3
"""Images and their temporary files, against a real HTTP server on 127.0.0.1
that the tests start and stop themselves, serving GIF, PNG and JPEG images
made here with GraphicsMagick's gm command; pages with images typeset.

usage: images_test.py path/to/hlx path/to/typeset.sh path/to/converter-dir [path/to/corpus]

With a corpus folder, only the corpus pages with images are tested, and the
run is skipped (exit status 77) when that folder is absent.
"""
import os
import re
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

import shared_folder
from local_server import Server

HLX = TYPESET = TEXINPUTS = None
END = "\\par}\n\\end{document}\n"


def body(out):
    """The output between the opening of the first page body and the end of the document."""
    start = out.find("\\justify\n{")
    start = out.find("\\justify\n", start + 9) + 9 if start >= 0 else 0
    end = out.find(END)
    return out[start:end if end >= 0 else len(out)]


def gm(*args):
    subprocess.run(["gm", "convert"] + list(args), check=True)


def png(width, height, rows=None):
    """A grey PNG file of the given size; with rows, one whose header states
    that size but whose data holds only that many bytes."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    data = b"\0" * rows if rows is not None else (b"\0" + b"\x80" * width) * height
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(data)) + chunk(b"IEND", b""))


class Run:
    def __init__(self, args, stdin):
        p = subprocess.run([HLX] + args, input=stdin.encode("latin-1"), capture_output=True, timeout=120)
        self.rc, self.out, self.err = p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")
        self.body = body(self.out)


class ImageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = tempfile.TemporaryDirectory(prefix="hlximg.site.")
        site = cls.site.name
        gm("-size", "100x50", "xc:red", os.path.join(site, "red.png"))
        gm("-size", "144x72", "gradient:blue-yellow", os.path.join(site, "grad.gif"))
        gm("-size", "60x40", "xc:green", "-density", "300", os.path.join(site, "dense.jpg"))
        gm("-size", "40x20", "xc:none", "-fill", "blue", "-draw", "rectangle 10,5 30,15",
           os.path.join(site, "clear.gif"))
        gm("-size", "3000x1500", "xc:orange", os.path.join(site, "large.png"))
        gm("-size", "30x20", "xc:red", "-size", "50x50", "xc:blue", "-adjoin", os.path.join(site, "two.gif"))
        os.makedirs(os.path.join(site, "a.b"))
        gm("-size", "10x10", "xc:blue", "png:" + os.path.join(site, "a.b", "c"))
        gm("-size", "12x10", "xc:blue", "png:" + os.path.join(site, "show.php"))
        with open(os.path.join(site, "text.gif"), "w") as f:
            f.write("not an image\n")
        with open(os.path.join(site, "huge.png"), "wb") as f:
            f.write(png(20000, 20000, rows=300))
        os.makedirs(os.path.join(site, "many"))
        for i in range(100):
            with open(os.path.join(site, "many", "%d.png" % i), "wb") as f:
                f.write(png(10 + i, 10))
        with open(os.path.join(site, "script.png"), "w") as f:
            f.write("%!PS\n(hello) print\n")
        cls.server = Server(site)
        cls.base = cls.server.base

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.site.cleanup()

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="hlximg.")
        self.tmp = self.dir.name + "/"
        self.server.counts.clear()

    def tearDown(self):
        self.dir.cleanup()

    def hlx(self, html, *args):
        return Run(["-tmp", self.tmp, "-spiderlimit", "0", "-url", self.base + "page.html"] + list(args), html)

    def eps_files(self, run):
        return re.findall(r"\]\{(" + re.escape(self.tmp) + r"img[A-Za-z0-9]{8}\.eps)\}", run.body)

    def files(self):
        return sorted(n for n in os.listdir(self.tmp) if n.startswith("img"))

    # ***  Fetching and placing  ***

    def test_gif_png_and_jpeg_are_placed_at_their_pixel_size(self):
        for name, width, height in (("red.png", 99.5, 49.5), ("grad.gif", 143.5, 71.5), ("dense.jpg", 59.5, 39.5)):
            r = self.hlx("<img src=%s>" % name)
            eps = self.eps_files(r)
            self.assertEqual(len(eps), 1, r.body)
            self.assertEqual(r.body, "\\includegraphics[clip,height=%gbp , width=%gbp]{%s}\\hlxbr " % (height, width, eps[0]))
            self.assertEqual(r.err, "Fetching image: %s%s [ok]\n" % (self.base, name))
            with open(eps[0], "rb") as f:
                self.assertTrue(f.read(20).startswith(b"%!PS-Adobe"), name)

    def test_the_same_image_twice_is_fetched_once(self):
        r = self.hlx("<img src=red.png><img src='%sred.png'>" % self.base)
        eps = self.eps_files(r)
        self.assertEqual(len(eps), 2)
        self.assertEqual(eps[0], eps[1])
        self.assertEqual(r.err, "Fetching image: %sred.png [ok]\n" % self.base)
        self.assertEqual(dict(self.server.counts), {"/red.png": 1})

    def test_images_that_fail_become_their_replacement_text(self):
        parse_error = "[ok]\nError parsing image [{url}] [{tmp}img.{ext}]\n"
        cases = [("missing.gif", "[ERROR]\n"), ("text.gif", parse_error), ("script.png", parse_error),
                 ("huge.png", parse_error)]
        for name, message in cases:
            r = self.hlx("<img src=%s alt=gone>" % name)
            self.assertEqual(r.body, "[gone]", name)
            url = self.base + name
            expected = "Fetching image: %s " % url + message.format(url=url, tmp=self.tmp, ext=name[-3:])
            self.assertEqual(re.sub(r"img[A-Za-z0-9]{8}", "img", r.err), expected, name)
            self.assertFalse([n for n in self.files() if "." in n], name)

    def test_a_failed_image_is_fetched_again(self):
        r = self.hlx("<img src=missing.gif><img src=missing.gif>")
        self.assertEqual(r.err.count("[ERROR]"), 2)
        self.assertEqual(dict(self.server.counts), {"/missing.gif": 2})

    def test_download_name_takes_the_extension_of_the_file_name_only(self):
        for src in ("show.php?f=a/b.c", "show.php?x=1.5", "show.php?a#b/c.d"):
            r = self.hlx("<img src='%s%s'>" % (self.base, src))
            self.assertEqual(r.err, "Fetching image: %s%s [ok]\n" % (self.base, src), src)
            self.assertIn("\\includegraphics", r.body, src)

    def test_temporary_files_are_private_and_downloads_are_removed(self):
        r = self.hlx("<img src=red.png><img src='show.php?f=x/y'><img src=grad.gif>")
        names = self.files()
        self.assertEqual(len([n for n in names if n.endswith(".eps")]), 3, names)
        self.assertFalse([n for n in names if n.endswith((".png", ".gif", ".php"))], names)
        for name in names:
            mode = os.lstat(self.tmp + name).st_mode
            self.assertTrue(stat.S_ISREG(mode), name)
            self.assertEqual(stat.S_IMODE(mode), 0o600, name)
        self.assertEqual(len(self.eps_files(r)), 3)

    def test_noimages_fetches_nothing(self):
        r = self.hlx("a<img src=red.png alt=x>b", "-noimages")
        self.assertEqual((r.body, r.err), ("ab", ""))
        self.assertEqual(dict(self.server.counts), {})
        self.assertEqual(self.files(), [])

    def test_file_urls_need_allowfilefetch(self):
        local = "file://" + os.path.join(self.site.name, "red.png")
        r = self.hlx("<img src='%s' alt=local>" % local)
        self.assertEqual((r.body, r.err), ("[local]", "Fetching image: %s [ERROR]\n" % local))
        r = self.hlx("<img src='%s' alt=local>" % local, "-allowfilefetch")
        self.assertEqual(r.err, "Fetching image: %s [ok]\n" % local)
        self.assertIn("height=49.5bp , width=99.5bp", r.body)

    def test_relative_sources_of_a_local_page_need_allowfilefetch(self):
        page = Run(["-tmp", self.tmp, "-spiderlimit", "0"], "<img src=red.png alt=r>")
        self.assertEqual(page.body, "[r]")
        os.symlink(os.path.join(self.site.name, "red.png"), self.tmp + "red.png")
        cwd = os.getcwd()
        os.chdir(self.tmp)
        try:
            allowed = Run(["-tmp", self.tmp, "-spiderlimit", "0", "-allowfilefetch"], "<img src=red.png alt=r>")
        finally:
            os.chdir(cwd)
        self.assertIn("width=99.5bp", allowed.body)

    def test_distinct_images_take_time_in_proportion_to_their_number(self):
        def convert(count):
            html = "".join("<img src=many/%d.png>" % i for i in range(count))
            start = time.monotonic()
            r = self.hlx(html)
            self.assertEqual(r.err.count("[ok]"), count)
            self.assertEqual(r.body.count("\\includegraphics"), count)
            return time.monotonic() - start
        few, many = convert(25), convert(100)
        self.assertEqual(len(self.server.counts), 100)
        self.assertLess(many, 8 * few)

    # ***  Sizes  ***

    def test_sizes_from_attributes(self):
        cases = [
            ("width=50%", "height=0.25\\textwidth , width=0.5\\textwidth"),
            ("width=50% height=10", "height=9.5bp , width=0.5\\textwidth"),
            ("width=200", "height=99.5bp , width=199.5bp"),
            ("height=100", "height=99.5bp , width=199.5bp"),
            ("height=10%", "height=0.1\\textheight , width=0.2\\textheight"),
            ("width=30 height=30", "height=29.5bp , width=29.5bp"),
            ("width=0 height=-3", "height=49.5bp , width=99.5bp"),
            ("width=abc height=''", "height=49.5bp , width=99.5bp"),
            ("width=0%", "height=49.5bp , width=99.5bp"),
            ("width=1", "height=0.5bp , width=0.5bp"),
            ("width=2147483647 height=99999999%", "height=10\\textheight , width=9999.5bp"),
        ]
        for attributes, size in cases:
            r = self.hlx("<img src=red.png %s>" % attributes)
            self.assertIn("\\includegraphics[clip,%s]" % size, r.body, attributes)

    def test_wrapped_images(self):
        r = self.hlx("<img src=red.png align=LEFT width=50%><img src=grad.gif align=right><img src=dense.jpg align=right>")
        eps = self.eps_files(r)
        lead = ("\\endtrivlist\n\\makeatletter\n\\csname @parboxrestore\\endcsname\n\\makeatother\n\\unskip\n")
        self.assertEqual(r.body,
                         lead + "\\begin{wrapfigure}{l}{0.5\\textwidth}\n"
                         "\\includegraphics[clip,height=0.25\\textwidth , width=0.5\\textwidth]{%s}\n"
                         "\\end{wrapfigure}\n" % eps[0] +
                         lead + "\\begin{wrapfigure}{r}{2in}\n"
                         "\\includegraphics[clip,height=71.5bp , width=143.5bp]{%s}\n"
                         "\\end{wrapfigure}\n" % eps[1] +
                         lead + "\\begin{wrapfigure}{r}{0.833333in}\n"
                         "\\includegraphics[clip,height=39.5bp , width=59.5bp]{%s}\n"
                         "\\end{wrapfigure}\n" % eps[2])

    def test_figures_too_wide_for_text_beside_them_are_inline(self):
        cases = [((), "width=405", True), ((), "width=406", False), ((), "width=75%", True),
                 ((), "width=76%", False), (("-paperwidth", "20cm", "-hmargin", "1cm"), "width=382", True),
                 (("-paperwidth", "20cm", "-hmargin", "1cm"), "width=383", False),
                 (("-paperwidth", "17in"), "width=700", True)]
        for options, size, wrapped in cases:
            r = self.hlx("<img src=red.png align=left %s>" % size, *options)
            self.assertIn("\\includegraphics", r.body, size)
            self.assertEqual("wrapfigure" in r.body, wrapped, (options, size))

    def test_aligned_images_inside_lists_quotations_headings_and_boxes_are_inline(self):
        for open_tag, close_tag in (("<ul><li>", "</ul>"), ("<blockquote>", "</blockquote>"), ("<h2>", "</h2>"),
                                    ("<sub>", "</sub>"), ("<nobr>", "</nobr>"), ("<dl><dd>", "</dl>")):
            r = self.hlx("%s<img src=red.png align=left>%s" % (open_tag, close_tag))
            self.assertIn("\\includegraphics", r.body, open_tag)
            self.assertNotIn("wrapfigure", r.body, open_tag)

    def test_images_in_underlined_text_are_braced(self):
        r = self.hlx("<u>a<img src=red.png>b</u>")
        self.assertIn("a{\\includegraphics[clip,height=49.5bp , width=99.5bp]{%s}}b" % self.eps_files(r)[0], r.body)

    # ***  What the library is given  ***

    def test_large_images_are_written_scaled_down(self):
        r = self.hlx("<img src=large.png>")
        self.assertIn("height=1499.5bp , width=2999.5bp", r.body)
        self.assertLess(os.path.getsize(self.eps_files(r)[0]), 30 << 20)

    def test_only_the_first_image_of_a_file_is_read(self):
        r = self.hlx("<img src=two.gif>")
        self.assertIn("height=19.5bp , width=29.5bp", r.body)

    def test_transparent_pixels_are_white(self):
        r = self.hlx("<img src=clear.gif>")
        png = self.tmp + "clear.png"
        gm(self.eps_files(r)[0], "-crop", "1x1+0+0", "txt:" + png)
        with open(png) as f:
            self.assertRegex(f.read(), r"#FFFFFF|white|255,255,255")

    # ***  Typesetting  ***

    def typeset(self, html):
        r = self.hlx(html)
        tex = self.tmp + "doc.tex"
        with open(tex, "w", encoding="latin-1") as f:
            f.write(r.out)
        t = subprocess.run([TYPESET, tex, TEXINPUTS], capture_output=True, timeout=300)
        self.assertEqual(t.returncode, 0, (t.stdout + t.stderr).decode("latin-1")[-2000:])
        return r

    def test_pages_with_images_typeset(self):
        lorem = "Words that flow around the images on the page. " * 12
        html = ("<h1>Title <img src=red.png align=left></h1><p>" + lorem +
                "<p><img src=grad.gif align=left>" + lorem + "<img src=red.png align=right width=30%>" + lorem +
                "<p><img src=clear.gif align=left><img src=dense.jpg align=left><img src=red.png align=right>" +
                "<ul><li>item <img src=red.png align=left>" + lorem + "<li><ol><li><img src=grad.gif></ol></ul>" +
                "<blockquote><img src=red.png align=right>" + lorem + "</blockquote>" +
                "<u>under <img src=red.png></u><s><img src=red.png align=left></s><sup><img src=show.php></sup>" +
                "<p>sizes <img src=red.png width=0 height=-1><img src=red.png width=1 height=1>"
                "<img src=red.png width=300%><img src=missing.gif alt='$&#%'>" +
                "".join("<p>%s<img src=grad.gif align=%s>" % (lorem[:80 * (i % 5)], ("left", "right")[i % 2])
                        for i in range(40)) +
                "<spacer type=block width=144 height=72 align=top><spacer type=horizontal size=30>"
                "<spacer type=block width=-50 height=2147483647 align=bottom><spacer type=vertical size=-3000>"
                "<img src=red.png align=left>")
        r = self.typeset(html)
        self.assertGreater(r.body.count("wrapfigure"), 40)


class CorpusImageTest(unittest.TestCase):
    """The corpus pages with images, served from their own folders, typeset
    with their images."""
    corpus = None

    def test_corpus_pages_with_images_typeset_with_their_images(self):
        server = Server(self.corpus)
        base = server.base
        shown = 0
        try:
            for page in pages_with_images(self.corpus):
                with self.subTest(page=page), tempfile.TemporaryDirectory(prefix="hlximg.") as tmp:
                    with open(os.path.join(self.corpus, page), "rb") as f:
                        p = subprocess.run([HLX, "-tmp", tmp + "/", "-spiderlimit", "0", "-url", base + page],
                                           stdin=f, capture_output=True, timeout=300)
                    self.assertEqual(p.returncode, 0)
                    tex = os.path.join(tmp, "doc.tex")
                    with open(tex, "wb") as f:
                        f.write(p.stdout)
                    t = subprocess.run([TYPESET, tex, TEXINPUTS], capture_output=True, timeout=300)
                    self.assertEqual(t.returncode, 0, (t.stdout + t.stderr).decode("latin-1")[-2000:])
                    shown += p.stdout.count(b"\\includegraphics")
        finally:
            server.stop()
        self.assertGreater(shown, 20)


def pages_with_images(corpus):
    for root, _, files in os.walk(corpus):
        for name in sorted(files):
            if name.lower().endswith((".html", ".htm")):
                path = os.path.join(root, name)
                with open(path, "rb") as f:
                    if re.search(rb"<img", f.read(), re.I):
                        yield os.path.relpath(path, corpus)


if __name__ == "__main__":
    HLX, TYPESET, TEXINPUTS = (os.path.abspath(p) for p in sys.argv[1:4])
    CorpusImageTest.corpus = sys.argv[4] if len(sys.argv) > 4 else None
    if CorpusImageTest.corpus:
        shared_folder.require(CorpusImageTest.corpus)
    which = "CorpusImageTest" if CorpusImageTest.corpus else "ImageTest"
    suite = unittest.defaultTestLoader.loadTestsFromName(which, sys.modules[__name__])
    sys.exit(0 if unittest.TextTestRunner(verbosity=1).run(suite).wasSuccessful() else 1)
