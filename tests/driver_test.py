#!/usr/bin/env python3
"""The command line and the run: options, usage, version, exit statuses,
messages, fetched first pages and linked style sheets, against a real HTTP
server on 127.0.0.1 that the tests start and stop themselves.

usage: driver_test.py path/to/hlx
"""
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from hlx_output import body, tail
from local_server import Server

HLX = None
FETCH = None  # the fetch helper beside HLX

USAGE = """\
-                            Data NOT coming from stdin. Fetch it based on -url parameter
-allowfilefetch              Allow file:/// URL type (security risk)
-data <path>                 Path to data file (hlx.tex - should end in slash)
-tmp <path>                  Path for temp files (should end in slash). Default is /var/tmp/
-paperwidth <dimspec>        Width of paper
-paperheight <dimspec>       Height of paper
-hmargin <dimspec>           Horizontal margin
-vmargin <dimspec>           Vertical margin
-nostyles                    Ignore all style sheet commands (embedded or otherwise)
-inlinetables                Do not use external file for table dimensions (limits size of tables)
-nohyperlinks                Do not embed PDF hyperlinks
-notables                    Ignore table tags and just dump the cell data as paragraphs
-nospider                    Do not follow local hyperlinks
-noimages                    Do not fetch images
-spiderlimit <cnt>           Max pages to spider. -1 means no limit (default)
-url <url>                   Base url used for hyperlinks and images
-nowhitecolortables          Do not use Latex color tables for white tables. Plain black and white tables might
                             look better with this option, but special effects that use a white table over a
                             colored table won't work
-outline                     PDF bookmarks for every page and its headings; the first page's title names the PDF
-utf8                        Read pages as UTF-8 unless they name another character set
"""

LISTING_HEAD = "\n%% %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%\n%% Spider Table\n%% %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%\n\n"


class Run:
    """One run of the converter. err holds the converter's own messages; the
    fetch helper's lines ("fetch: ...") are kept apart in fetchErr."""

    def __init__(self, args, stdin=b""):
        p = subprocess.run([HLX] + args, input=stdin, capture_output=True, timeout=60)
        self.rc, self.out = p.returncode, p.stdout.decode("latin-1")
        lines = p.stderr.decode("latin-1").splitlines(keepends=True)
        self.err = "".join(l for l in lines if not l.startswith("fetch: "))
        self.fetchErr = "".join(l for l in lines if l.startswith("fetch: "))


class DriverTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="hlxdrv.")
        self.tmp = self.dir.name + "/"

    def tearDown(self):
        self.dir.cleanup()

    def hlx(self, *args, stdin=b""):
        return Run(["-tmp", self.tmp] + list(args), stdin)

    # ***  Options  ***

    def test_a_failed_write_to_standard_output_is_reported(self):
        with open("/dev/full", "wb") as full:
            p = subprocess.run([HLX, "-tmp", self.tmp], input=b"<p>" + b"word " * 100000,
                               stdout=full, stderr=subprocess.PIPE, timeout=60)
        self.assertNotEqual(p.returncode, 0)
        self.assertIn(b"could not be written", p.stderr)

    def test_a_closed_pipe_on_standard_output_is_reported(self):
        p = subprocess.Popen([HLX, "-tmp", self.tmp], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        p.stdout.close()
        _, err = p.communicate(b"<p>" + b"word " * 200000, timeout=60)
        self.assertNotEqual(p.returncode, 0)
        self.assertIn(b"could not be written", err)

    def test_base_url_is_written_so_that_it_keeps_the_preamble_whole(self):
        run = Run(["-tmp", self.tmp, "-spiderlimit", "0", "-url", "http://a}b%c@ex.com/p%41 x.html"],
                  b"<p>Hi")
        self.assertIn("baseurl={http://a\\%7Db\\%25c@ex.com},", run.out)

    def test_paper_and_margins_that_are_dimensions_reach_the_preamble_as_given(self):
        r = self.hlx("-spiderlimit", "0", "-paperwidth", "210mm", "-paperheight", "11.5IN",
                     "-hmargin", "-1.5cm", "-vmargin", "2em", stdin=b"a")
        self.assertEqual(r.err, "")
        self.assertIn("\\geometry{dvips,nohead,paperheight=11.5IN,paperwidth=210mm,hmargin=-1.5cm,vmargin=2em}\n",
                      r.out)

    def test_paper_and_margins_that_are_not_dimensions_are_reported_and_ignored(self):
        cases = [("-paperwidth", "8in},hmargin={9in"), ("-paperwidth", "abc"), ("-paperheight", "1pt"),
                 ("-paperheight", "0.5"), ("-hmargin", "\\relax 1in"), ("-hmargin", "1in "),
                 ("-vmargin", "17000pt"), ("-vmargin", "1e3pt"), ("-vmargin", "")]
        for option, value in cases:
            with self.subTest(option=option, value=value):
                r = self.hlx("-spiderlimit", "0", option, value, stdin=b"a")
                self.assertEqual(r.err, "Invalid dimension for %s [%s]\n" % (option, value))
                self.assertIn("\\geometry{dvips,nohead,paperheight=11in,paperwidth=8.5in,hmargin=0.5in,"
                              "vmargin=0.5in}\n", r.out)

    def test_paths_with_bytes_tex_reads_specially_are_reported_and_ignored(self):
        for value in ("/x}/", "/a%b/", "/a  b/", " /a/", "/a\tb/", "~/tex/", "/a$b#c/", "/caf\xe9/", "/a\\input/"):
            with self.subTest(value=value):
                r = self.hlx("-spiderlimit", "0", "-data", value, stdin=b"a")
                self.assertEqual(r.err, "Invalid path for -data [%s]\n" % value.encode().decode("latin-1"))
                self.assertIn("\n\\input{hlx}\n", r.out)
        r = self.hlx("-spiderlimit", "0", "-data", "/usr/share/my data/hlx-1.0/", stdin=b"a")
        self.assertIn("\n\\input{/usr/share/my data/hlx-1.0/hlx}\n", r.out)
        r = Run(["-tmp", self.tmp, "-tmp", "/a%b/", "-spiderlimit", "0"], b"a")
        self.assertEqual(r.err, "Invalid path for -tmp [/a%b/]\n")
        self.assertIn("\\input{" + self.tmp + "tab", r.out)

    def test_help_prints_the_usage_exactly(self):
        for option in ("-h", "-help"):
            r = Run([option])
            self.assertEqual((r.rc, r.out, r.err), (0, USAGE, ""))

    def test_version(self):
        r = Run(["-v"])
        self.assertEqual((r.rc, r.out), (0, "Version 1.15\n"))

    def test_the_first_of_version_and_help_wins(self):
        self.assertEqual(Run(["-v", "-help"]).out, "Version 1.15\n")
        self.assertEqual(Run(["-help", "-v"]).out, USAGE)

    def test_unknown_options_are_reported_and_skipped(self):
        r = self.hlx("-x", "word", "", "-URL", stdin=b"a")
        self.assertEqual(r.err, "Unknown option [-x]\nUnknown option [word]\nUnknown option []\n"
                                "Unknown option [-URL]\n")
        self.assertEqual(r.rc, 0)
        self.assertTrue(body(r.out).startswith("a"))

    def test_value_option_as_the_last_argument_is_ignored(self):
        r = self.hlx("-url", stdin=b"a")
        self.assertEqual((r.rc, r.err), (0, ""))
        self.assertNotIn("url=", r.out)

    def test_url_names_the_first_page_in_the_spider_table(self):
        r = self.hlx("-url", "HTTP://WWW.Example.com:80/Dir/Page.html", "-spiderlimit", "0", stdin=b"a")
        self.assertIn("{\\hypertarget{spider_xxx_0}{}\\justify\na", r.out)
        self.assertIn("\\usepackage[dvips,baseurl={http://www.example.com},colorlinks=true]{hyperref}\n", r.out)
        self.assertEqual(tail(r.out), LISTING_HEAD +
                         "%% url=http://www.example.com/Dir/Page.html tag=spider_xxx_0 processed=true\n")

    def test_spider_table_is_listed_after_each_page_and_at_the_end(self):
        r = self.hlx(stdin=b"a")
        self.assertTrue(r.out.endswith("a" + LISTING_HEAD + "\\par}\n\\end{document}\n" + LISTING_HEAD))
        for args in (("-spiderlimit", "0"), ("-nospider",), ("-spiderlimit", "x")):
            out = self.hlx(*args, stdin=b"a").out
            self.assertTrue(out.endswith("a\\par}\n\\end{document}\n" + LISTING_HEAD), args)

    def test_the_small_page_comes_out_as_its_text(self):
        r = self.hlx("-spiderlimit", "0", stdin=b"<html><body><p>Hi <b>you</b></body></html>")
        self.assertEqual((r.rc, r.err), (0, ""))
        self.assertEqual(body(r.out), "\\justify\n\\justify\nHi\\ \\bfseries you\\mdseries ")

    def test_outline_adds_bookmarks_and_nothing_else_changes_without_it(self):
        page = b"<html><head><title>T</title></head><body><h1>Head</h1><p>x</body></html>"
        plain = self.hlx("-spiderlimit", "0", "-inlinetables", stdin=page)
        outlined = self.hlx("-spiderlimit", "0", "-inlinetables", "-outline", stdin=page)
        self.assertEqual((outlined.rc, outlined.err), (0, ""))
        self.assertNotIn("bookmark", plain.out)
        self.assertIn("{hyperref}\n\\usepackage[open]{bookmark}\n\\begin{document}\n", outlined.out)
        self.assertIn("\\hypersetup{pdftitle={T}}%\n", outlined.out)
        self.assertIn("\\bookmark[dest={hlxmarka},level=0]{T}%\n"
                      "\\bookmark[dest={hlxmarkb},level=1]{Head}%\n", outlined.out)
        without = lambda out: re.sub(r"\\usepackage\[open\]\{bookmark\}\n|\\hypertarget\{hlxmark.\}\{\}|"
                                     r"\\(bookmark\[|hypersetup\{pdftitle)[^\n]*%\n", "", out)
        self.assertEqual(without(outlined.out), plain.out)

    # ***  Dimension file and exit statuses  ***

    def test_dimension_file_is_reserved_in_the_temporary_directory(self):
        self.hlx("-tmp", "  " + self.tmp + " ", stdin=b"a")
        names = sorted(os.listdir(self.tmp))
        self.assertEqual(len(names), 2, names)
        self.assertRegex(names[0], r"^tab[A-Za-z0-9]{8}$")
        self.assertEqual(names[1], names[0] + ".tex")

    def test_missing_temporary_directory_ends_the_run(self):
        r = Run(["-tmp", "/nonexistent/dir/"], b"a")
        self.assertEqual((r.rc, r.out, r.err), (255, "", "Could not open temp file for table dimensions\n"))

    def test_inline_tables_need_no_temporary_directory(self):
        r = Run(["-tmp", "/nonexistent/dir/", "-inlinetables", "-spiderlimit", "0"], b"a")
        self.assertEqual(r.rc, 0)

    def test_unreadable_input_ends_the_run_with_status_two(self):
        directory = os.open("/", os.O_RDONLY)
        try:
            p = subprocess.run([HLX, "-tmp", self.tmp], stdin=directory, capture_output=True, timeout=60)
        finally:
            os.close(directory)
        self.assertEqual(p.returncode, 2)

    def test_mismatched_tags_are_reported_and_the_page_goes_on(self):
        r = self.hlx("-spiderlimit", "0", stdin=b"<body>\n<x>a\n<y>b</x>c")
        self.assertEqual(r.err, "Mismatched tags y x\n")
        self.assertEqual(body(r.out), "\\justify\na\\ bc")


class FetchTest(unittest.TestCase):
    """Runs with pages served over HTTP on 127.0.0.1."""

    @classmethod
    def setUpClass(cls):
        cls.site = tempfile.TemporaryDirectory(prefix="hlxsite.")
        cls.server = Server(cls.site.name)
        cls.base = cls.server.base

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.site.cleanup()

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="hlxdrv.")

    def tearDown(self):
        self.dir.cleanup()

    def serve(self, name, text):
        path = os.path.join(self.site.name, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def hlx(self, *args):
        return Run(["-tmp", self.dir.name + "/", "-spiderlimit", "0"] + list(args))

    def test_first_page_is_fetched_in_fetch_mode(self):
        self.serve("page.html", "<html><body>served</body></html>")
        r = self.hlx("-url", self.base + "page.html", "-")
        self.assertEqual(r.err, "Fetching " + self.base + "page.html\n")
        self.assertEqual(body(r.out), "\\justify\nserved")
        self.assertIn("tag=spider_xxx_0 processed=true", r.out)

    def test_password_is_not_shown(self):
        self.serve("page.html", "x")
        r = self.hlx("-url", self.base.replace("//", "//joe:secret@") + "page.html", "-")
        self.assertEqual(r.err, "Fetching " + self.base.replace("//", "//joe@") + "page.html\n")
        self.assertNotIn("secret", r.out)

    def test_missing_page_gives_an_empty_page(self):
        r = self.hlx("-url", self.base + "missing.html", "-")
        self.assertEqual(r.err, "Fetching " + self.base + "missing.html\nError: syntax error[] line 1\n")
        self.assertEqual(r.rc, 0)

    def test_fetch_mode_without_url_fetches_nothing(self):
        r = self.hlx("-")
        self.assertEqual(r.err, "Fetching \nError: syntax error[] line 1\n")

    def test_local_files_are_refused_unless_allowed(self):
        page = os.path.join(self.dir.name, "local.html")
        with open(page, "w") as f:
            f.write("local text")
        for url in ("file://" + page, " FILE:" + page, "file:" + page):
            r = self.hlx("-url", url, "-")
            self.assertEqual(r.err.splitlines()[0], "Fetching http://127.0.0.1:0/file-fetch-refused", url)
            self.assertNotIn("local\\ text", r.out)
        r = self.hlx("-allowfilefetch", "-url", "file://" + page, "-")
        self.assertIn("local\\ text", r.out)

    def test_linked_style_sheet_is_read_in_place(self):
        # The rule of the sheet colours the paragraph, which shows that the sheet was read.
        self.serve("s.css", "p {color: red}")
        self.serve("sheet.html", "<html><head><link rel=stylesheet href='s.css'></head><body><p>t</body></html>")
        r = self.hlx("-url", self.base + "sheet.html", "-")
        self.assertEqual(r.err, "Fetching " + self.base + "sheet.html\n")
        self.assertIn("\\color{red}t", body(r.out))
        r = self.hlx("-nostyles", "-url", self.base + "sheet.html", "-")
        self.assertNotIn("\\color{red}", r.out)

    def test_a_link_is_read_when_it_names_a_sheet_for_print(self):
        self.serve("s.txt", "p {color: red}")
        for link, read in (("rel=stylesheet href=s.txt", True),
                           ("href='s.txt' REL='Alternate  StyleSheet'", False),
                           ("media=screen href=s.txt rel=stylesheet", False),
                           ('media="screen, PRINT" href="s.txt" rel="preload stylesheet"', True),
                           ("media='All and (min-width: 0)' rel=stylesheet href=s.txt /", True),
                           ("media=handheld rel=stylesheet href=s.txt", False),
                           ("rel=stylesheet type=text/plain href=s.txt", False),
                           ("rel=stylesheet type='TEXT/CSS' href=s.txt", True),
                           ("rel=icon href=s.txt", False),
                           ("href=s.txt", False)):
            self.serve("q.html", "<head><link %s></head><p>t" % link)
            r = self.hlx("-url", self.base + "q.html", "-")
            self.assertEqual("\\color{red}t" in r.out, read, link)

    def test_linked_sheet_cannot_name_a_local_file(self):
        sheet = os.path.join(self.dir.name, "local.css")
        with open(sheet, "w") as f:
            f.write("p {color: red}")
        page = '<head><link rel=stylesheet href="file://%s"></head><p>t' % sheet
        self.assertNotIn("\\color{red}", Run(["-tmp", self.dir.name + "/", "-spiderlimit", "0"], page.encode()).out)
        r = Run(["-tmp", self.dir.name + "/", "-spiderlimit", "0", "-allowfilefetch"], page.encode())
        self.assertIn("\\color{red}t", r.out)

    def test_without_the_fetch_helper_pages_and_sheets_are_empty(self):
        alone = os.path.join(self.dir.name, "hlx")
        with open(HLX, "rb") as src, open(alone, "wb") as dst:
            dst.write(src.read())
        os.chmod(alone, 0o755)
        env = {"PATH": "/nonexistent"}
        p = subprocess.run([alone, "-tmp", self.dir.name + "/", "-spiderlimit", "0"],
                           input=b"<head><link rel=stylesheet href='s.css'></head>t", capture_output=True, env=env,
                           timeout=60)
        self.assertEqual(p.stderr.decode(), "Could not open linked file s.css\n")
        self.assertEqual(body(p.stdout.decode()), "t")
        p = subprocess.run([alone, "-tmp", self.dir.name + "/", "-url", self.base, "-"],
                           capture_output=True, env=env, timeout=60)
        self.assertEqual(p.returncode, 0)
        self.assertEqual(p.stderr.decode(), "Fetching %s\nError: syntax error[] line 1\n" % self.base)

    def test_dangling_selector_at_the_end_of_a_sheet_costs_only_itself(self):
        self.serve("bad.css", "p {color:red} q")
        self.serve("bad.html", "<html><head><link rel=stylesheet href='bad.css'> rest of\n the page</head><p>t</html>")
        r = self.hlx("-url", self.base + "bad.html", "-")
        self.assertEqual(r.err, "Fetching " + self.base + "bad.html\n")
        self.assertIn("\\color{red}t", body(r.out))

    def test_sheets_nest_at_most_ten_deep(self):
        for i in range(12):
            self.serve("nest%d.css" % i, "</style><link rel=stylesheet href='nest%d.css'>" % (i + 1))
        self.serve("nest.html", "<head><link rel=stylesheet href='nest0.css'></head>t")
        r = self.hlx("-url", self.base + "nest.html", "-")
        self.assertEqual(r.rc, 0)
        self.assertEqual(r.err.count("Includes nested too deeply\n"), 1)
        self.assertEqual([self.server.counts["/nest%d.css" % i] for i in range(12)], [1] * 10 + [0, 0])

    def test_a_sheet_is_fetched_once_per_page(self):
        self.serve("self.css", "</style><link rel=stylesheet href='self.css'><link rel=stylesheet href='self.css'>")
        self.serve("self.html", "<head><link rel=stylesheet href='self.css'><link rel=stylesheet href='self.css'>"
                   "</head><p>t"
                   "<a href='self2.html'>next</a>")
        self.serve("self2.html", "<head><link rel=stylesheet href='self.css'></head><p>u")
        r = Run(["-tmp", self.dir.name + "/", "-url", self.base + "self.html", "-"])
        self.assertEqual(r.rc, 0)
        self.assertEqual(self.server.counts["/self.css"], 2)
        self.assertEqual(r.err.count("Fetching "), 2)

    def test_a_sheet_linked_again_keeps_its_rules(self):
        self.serve("red.css", "p {color: red}")
        self.serve("red.html", "<head><link rel=stylesheet href='red.css'><link rel=stylesheet href='red.css'>"
                   "</head><p>t")
        r = self.hlx("-url", self.base + "red.html", "-")
        self.assertEqual(r.err, "Fetching %sred.html\n" % self.base)
        self.assertEqual(self.server.counts["/red.css"], 1)
        self.assertIn("\\color{red}t", body(r.out))

    def test_a_page_fetches_at_most_fifty_sheets(self):
        for i in range(60):
            self.serve("many%d.css" % i, "p {color: red}")
        links = "".join("<link rel=stylesheet href='many%d.css'>" % i for i in range(60))
        self.serve("many.html", "<head>" + links + "</head>t")
        r = self.hlx("-url", self.base + "many.html", "-")
        self.assertEqual(r.rc, 0)
        self.assertEqual(sum(self.server.counts["/many%d.css" % i] for i in range(60)), 50)
        self.assertEqual(self.server.counts["/many50.css"], 0)
        self.assertEqual(r.err, "Fetching %smany.html\nWarning: too many linked style sheets, %smany50.css"
                         " and later ones not fetched\n" % (self.base, self.base))

    def imports(self, name, sheet):
        """Converts a page whose style sheet is the text given; the run."""
        self.serve(name, "<head><style>%s</style></head><p>t <span>s</span>" % sheet)
        return self.hlx("-url", self.base + name, "-")

    def assertColoured(self, r, red, msg=None):
        """The imported sheets colour the paragraph red; the page's own
        sheet colours the span blue after its imports."""
        self.assertEqual("\\color{red}t" in r.out, red, msg)
        self.assertIn("\\color{blue}s", r.out, msg)

    def test_an_import_reads_its_sheet_in_place(self):
        self.serve("red.css", "p {color: red}")
        for rules, read in (('@import url("red.css");', True),
                            ("@IMPORT url( red.css ) print;", True),
                            ("@import 'red.css' screen, PRINT;", True),
                            ('@charset "utf-8"; @import "red.css";', True),
                            ("@import url(red.css) screen;", False),
                            ("q {margin: 0} @import 'red.css';", False),
                            ("@media print {} @import 'red.css';", False)):
            r = self.imports("imp.html", rules + " span {color: blue}")
            self.assertEqual(r.err, "Fetching %simp.html\n" % self.base, rules)
            self.assertColoured(r, read, rules)

    def test_an_import_names_a_sheet_beside_the_sheet_it_is_in(self):
        self.serve("sub/main.css", "@import 'part.css'; span {color: blue}")
        self.serve("sub/part.css", "p {color: red}")
        self.serve("sub.html", "<head><link rel=stylesheet href='sub/main.css'></head><p>t <span>s</span>")
        self.assertColoured(self.hlx("-url", self.base + "sub.html", "-"), True)

    def test_what_an_imported_sheet_leaves_open_ends_with_it(self):
        for i, sheet in enumerate(("q {margin: 0", "q {margin:", "q", "q >", "@media print { q {margin: 0}",
                                   "@media screen { q {", "@import", "/* open", "</style>", "q {margin: 0} }")):
            self.serve("open%d.css" % i, sheet)
            r = self.imports("open.html", "@import 'open%d.css'; p {color: red} span {color: blue}" % i)
            self.assertEqual(r.err, "Fetching %sopen.html\n" % self.base, sheet)
            self.assertColoured(r, True, sheet)

    def test_sheets_that_import_each_other_are_read_once(self):
        self.serve("a.css", "@import 'b.css'; @import 'a.css'; p {color: red}")
        self.serve("b.css", "@import url(a.css); @import 'missing.css';")
        r = self.imports("cycle.html", "@import 'a.css'; @import 'b.css'; span {color: blue}")
        self.assertEqual(r.err, "Fetching %scycle.html\n" % self.base)
        self.assertEqual([self.server.counts[n] for n in ("/a.css", "/b.css", "/missing.css")], [1, 1, 1])
        self.assertColoured(r, True)

    def test_imports_nest_at_most_ten_deep(self):
        for i in range(12):
            self.serve("deep%d.css" % i, "@import 'deep%d.css';" % (i + 1))
        r = self.imports("deep.html", "@import 'deep0.css'; span {color: blue}")
        self.assertEqual(r.err.count("Includes nested too deeply\n"), 1)
        self.assertEqual([self.server.counts["/deep%d.css" % i] for i in range(12)], [1] * 10 + [0, 0])
        self.assertColoured(r, False)

    def test_without_styles_nothing_is_imported(self):
        self.serve("none.css", "p {color: red}")
        self.serve("none.html", "<head><style>@import 'none.css';</style></head><p>t")
        self.hlx("-nostyles", "-url", self.base + "none.html", "-")
        self.assertEqual(self.server.counts["/none.css"], 0)


class Trickle(http.server.BaseHTTPRequestHandler):
    """Sends a style sheet of blanks, one byte every tenth of a second, for a minute."""

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/css")
        self.end_headers()
        try:
            for _ in range(600):
                self.wfile.write(b" ")
                self.wfile.flush()
                time.sleep(0.1)
        except OSError:
            pass

    def log_message(self, *args):
        pass


class SheetTimeTest(unittest.TestCase):
    """A sheet fetch is bounded in time as a page fetch is. The converter runs
    beside a stand-in for the fetch helper that shortens the bound it is given
    to two seconds and runs the real helper; a fetch given no bound would
    take the helper's default of five minutes."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="hlxslow.")
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Trickle)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.hlx = os.path.join(self.dir.name, "hlx")
        shutil.copy(HLX, self.hlx)
        helper = os.path.join(self.dir.name, "fetch")
        with open(helper, "w") as f:
            f.write("#!%s\nimport os, sys\nargs = sys.argv[1:]\n"
                    "if '-T' in args: args[args.index('-T') + 1] = '2'\n"
                    "os.execv(%r, [%r] + args)\n" % (sys.executable, FETCH, FETCH))
        os.chmod(helper, 0o755)

    def tearDown(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.dir.cleanup()

    def test_a_trickling_sheet_is_given_up_like_a_page(self):
        sheet = "http://127.0.0.1:%d/slow.css" % self.httpd.server_address[1]
        page = ("<head><link rel=stylesheet href='%s'></head><p>after" % sheet).encode()
        start = time.monotonic()
        p = subprocess.run([self.hlx, "-tmp", self.dir.name + "/", "-spiderlimit", "0"], input=page,
                           capture_output=True, timeout=30)
        self.assertLess(time.monotonic() - start, 15)
        self.assertEqual(p.returncode, 0)
        self.assertEqual(body(p.stdout.decode()), "\\justify\nafter")


if __name__ == "__main__":
    HLX = os.path.abspath(sys.argv.pop(1))
    FETCH = os.path.join(os.path.dirname(HLX), "fetch")
    unittest.main(verbosity=1)
