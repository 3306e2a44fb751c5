#!/usr/bin/env python3
"""Typesetting fuzz of whole pages: random pages built from every element
family (text and formatting, headings, lists, forms, links, images, tables,
style attributes and sheets, character references), nested in random ways
and with end tags left out, are converted and typeset with latex, dvips and
ps2pdf; any LaTeX error fails. Several pages go into one document to keep
the number of LaTeX runs down; a failing document is split into its pages,
and each failing page is printed. The seed is fixed, so a failure repeats.

usage: page_fuzz.py path/to/hlx path/to/typeset.sh [--seed N] [--pages N]
                    [--per-document N] [--seconds S] [--workers N] [--with CONSTRUCT...]

--seconds runs batches on fresh seeds (seed, seed+1, ...) until the time
is up. Constructs known to break typesetting are generated only when named
with --with (see PENDING); --with all names every one of them.
"""
import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

import table_fuzz

# Constructs that do not typeset yet, off unless named with --with.
PENDING = {
    "empty-style": 'style="" on any element',
    "leading-bracket": 'text starting with "[" right after li, dt, dd or multicol',
    "huge-rule": "hr widths and multicol gutters far beyond the page",
    "heading-in-phrase": "headings inside sub, sup, u, s and nobr",
    "font-size-overflow": "font sizes beyond any integer, style font sizes of zero or below",
    "unclosed-paired": "headings, lists, q, blockquote, select and tables without their end tags, so "
                       "that later end tags close the wrong elements and blocks and images land "
                       "in table cells; lists in table cells without their end tags",
}

WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
         "incididunt ut labore et dolore magna aliqua").split()
SPECIALS = ["#", "$", "%", "&", "~", "_", "^", "\\", "{", "}", "<", ">", "a[1]", "|", '"', "--", "``", "'"]
REFERENCES = ["&amp;", "&lt;", "&gt;", "&quot;", "&nbsp;", "&copy;", "&eacute;", "&szlig;", "&bogus;",
              "&#169;", "&#x263A;", "&#8364;", "&#0;", "&#99999999;", "&#x110000;", "&#65", "&amp",
              "&#160;", "&shy;", "&#8212;", "&AElig;"]
COLORS = ["red", "#00ff00", "#0000FF", "navy", "nonsense", "#abc", "white", "#ffffff", "#12345"]
FACES = ["Arial", "Courier", "Times New Roman", "Helvetica, sans-serif", "x\\y{z}"]
IMAGES = ["small.gif", "small.png", "small.svg", "missing.png", "sub/small.gif", "../outside.png", "/etc/passwd",
          "file:///etc/passwd", "http://127.0.0.1:9/none.gif", "small.gif#x", ""]
LINKS = ["other.html", "other.html#part", "#top", "#nowhere", "sub/page.html", "../up.html",
         "http://example.com/a?b=1&c=2", "mailto:someone@example.com", "javascript:void(0)",
         "ftp://example.com/f", "%7e{odd}#x", ""]
INLINE_GROUPS = ["u", "s", "strike", "del", "ins", "nobr"]
PHRASES = ["b", "strong", "i", "em", "cite", "tt", "code", "kbd", "var", "samp", "dfn", "abbr",
           "acronym", "big", "small", "blink", "span", "q", "address"]


class Page:
    """Generates one page fragment; enabled holds the pending constructs
    it may use."""

    def __init__(self, rng, enabled):
        self.rng = rng
        self.enabled = enabled

    def on(self, construct):
        return construct in self.enabled

    def chance(self, p):
        return self.rng.random() < p

    def end_tag(self, name, p):
        """The end tag of an element whose start and end tags the grammar
        pairs, present with probability p while unclosed-paired is on."""
        return "</%s>" % name if not self.on("unclosed-paired") or self.chance(p) else ""

    def pick(self, values):
        return self.rng.choice(values)

    # ***  Text  ***

    def word(self):
        r = self.rng.random()
        if r < 0.08:
            return self.pick(SPECIALS)
        if r < 0.15:
            return self.pick(REFERENCES)
        if r < 0.17:
            return "x" * self.rng.randint(30, 90)  # a word wider than a narrow column
        return self.pick(WORDS)

    def text(self, most=10):
        words = [self.word() for _ in range(self.rng.randint(0, most))]
        text = " ".join(words)
        # A text that starts with "[" becomes an optional argument after some
        # openings; its leading brackets go, so that none of them sees one.
        while text.startswith("[") and not self.on("leading-bracket"):
            text = text[1:]
        return text

    def bracketed(self):
        return "[x] " if self.on("leading-bracket") and self.chance(0.2) else ""

    # ***  Attributes  ***

    def attr(self, name, values, p=0.3):
        return ' %s="%s"' % (name, self.pick(values)) if self.chance(p) else ""

    def style(self):
        if self.on("empty-style") and self.chance(0.05):
            return ' style=""'
        if not self.chance(0.15):
            return ""
        align = self.pick(["center", "right", "left", "justify"])
        declarations = ["color: %s" % self.pick(COLORS), "font-weight: bold", "font-style: italic",
                        "text-align: %s" % align,
                        "font-size: %s" % self.pick(self.style_font_sizes()),
                        "background-color: %s" % self.pick(COLORS), "font-family: monospace",
                        "text-decoration: underline", "margin-left: 2em", "color:", ";;", "x: y"]
        chosen = "; ".join(self.pick(declarations) for _ in range(self.rng.randint(1, 3)))
        return ' style="%s"' % chosen

    def common(self):
        return (self.style() + self.attr("class", ["a", "b", "big", "note"], 0.15)
                + self.attr("id", ["top", "part", "x1"], 0.05)
                + self.attr("align", ["center", "right", "left"], 0.1))

    def style_font_sizes(self):
        sizes = ["12pt", "2em", "150%", "large", "x-small", "larger", "+2pt", "1in", "7mm"]
        return sizes + (["-3px", "0", "-20pt", "99999pt"] if self.on("font-size-overflow") else [])

    def font_size(self):
        sizes = ["1", "2", "3", "4", "5", "6", "7", "+1", "+2", "-1", "-2", "+4", "-7", "0", "x", "10"]
        if self.on("font-size-overflow"):
            sizes += ["2147483647", "+2147483647", "-2147483648", "99999999999999999999"]
        return self.pick(sizes)

    # ***  Elements  ***

    def phrase(self, depth, inline_only):
        name = self.pick(PHRASES)
        if name == "q":  # the one phrase whose start and end tags the grammar pairs
            end = "</q>" if inline_only else self.end_tag("q", 0.8)
        else:
            end = "</%s>" % name if inline_only or self.chance(0.8) else ""
        return "<%s%s>%s%s" % (name, self.common(), self.inline_content(depth + 1, inline_only), end)

    def font(self, depth, inline_only):
        attrs = (self.attr("size", [self.font_size()], 0.6) + self.attr("color", COLORS, 0.4)
                 + self.attr("face", FACES, 0.3))
        end = "</font>" if inline_only or self.chance(0.8) else ""
        return "<font%s>%s%s" % (attrs, self.inline_content(depth + 1, inline_only), end)

    def inline_group(self, depth):
        """u, s, nobr and the like around inline content or, now and then,
        around blocks; sub and sup around inline content."""
        name = self.pick(INLINE_GROUPS + ["sub", "sup"])
        across = name in INLINE_GROUPS and self.chance(0.3)
        heading = self.on("heading-in-phrase") and self.chance(0.3)
        inner = self.flow(depth + 1) if across else self.inline_content(depth + 1, True)
        if heading:
            inner += self.heading(depth + 1)
        return "<%s>%s</%s>" % (name, inner, name)

    def link(self, depth):
        attrs = self.attr("href", LINKS, 0.85) + self.attr("name", ["top", "part", "a b", "x{y}"], 0.2)
        if self.chance(0.3):
            return "<a%s>%s%s" % (attrs, self.text(4), self.pick([self.lists(depth + 1), self.blockquote(depth + 1)]))
        return "<a%s>%s</a>" % (attrs, self.inline_content(depth + 1, True))

    def image(self):
        attrs = (self.attr("src", IMAGES, 0.9) + self.attr("alt", ["a picture", "", "{x}$", "[alt]"], 0.4)
                 + self.attr("width", ["10", "50%", "0", "-4", "3000", "x"], 0.3)
                 + self.attr("height", ["10", "200", "0", "99999"], 0.3)
                 + self.attr("align", ["left", "right", "middle", "top", "bottom"], 0.3)
                 + self.attr("border", ["0", "2"], 0.1))
        return "<img%s>" % attrs

    def drawing(self):
        attrs = (self.attr("width", ["40", "50%", "0", "2in", "x"], 0.5) + self.attr("height", ["20", "5em", "-1"], 0.5)
                 + self.attr("viewBox", ["0 0 10 5", "0 0 0 0", "x"], 0.4))
        return ('<svg%s><title>%s</title><rect width="10" height="5" fill="#36c"/><text y="4">%s</text>%s'
                % (attrs, self.text(2), self.text(3), self.end_tag("svg", 0.9)))

    def form_control(self, depth):
        r = self.rng.random()
        if r < 0.4:
            kind = self.pick(["text", "password", "checkbox", "radio", "submit", "reset", "hidden",
                              "image", "button", "file", "bogus", ""])
            return "<input%s%s%s%s>" % (self.attr("type", [kind], 0.9), self.attr("name", ["q", "x y"]),
                                        self.attr("value", ["go", "", "{$}", "a&amp;b"], 0.5),
                                        self.attr("size", ["10", "0", "500", "-1"]) + (" checked" if self.chance(0.2) else ""))
        if r < 0.7:
            options = "".join("<option%s>%s%s" % (" selected" if self.chance(0.2) else "", self.text(3),
                                                   "</option>" if self.chance(0.5) else "")
                              for _ in range(self.rng.randint(0, 4)))
            if self.chance(0.2):
                options = "<optgroup label=g>%s</optgroup>" % options
            return "<select%s%s>%s%s" % (self.attr("size", ["1", "3"]), " multiple" if self.chance(0.2) else "",
                                          options, self.end_tag("select", 0.9))
        if r < 0.85:
            return "<textarea%s%s>%s\n%s</textarea>" % (self.attr("rows", ["2", "0", "40"]),
                                                        self.attr("cols", ["20", "0", "400"]),
                                                        self.text(8), self.text(8))
        return "<button>%s</button>" % self.inline_content(depth + 1, True)

    def inline(self, depth, inline_only):
        r = self.rng.random()
        if r < 0.35 or depth > 5:
            return self.text()
        if r < 0.5:
            return self.phrase(depth, inline_only)
        if r < 0.58:
            return self.font(depth, inline_only)
        if r < 0.66:
            return self.inline_group(depth)
        if r < 0.76:
            return self.link(depth)
        if r < 0.82:
            return self.image() if self.chance(0.8) else self.drawing()
        if r < 0.88:
            return self.form_control(depth)
        if r < 0.94:
            return "<br%s>" % self.attr("clear", ["all", "left"], 0.2)
        return self.text(3) + self.pick(REFERENCES)

    def inline_content(self, depth, inline_only):
        return " ".join(self.inline(depth, inline_only) for _ in range(self.rng.randint(0, 3)))

    def heading(self, depth):
        level = self.rng.randint(1, 6)
        end = self.end_tag("h%d" % level, 0.85)
        return "<h%d%s>%s%s" % (level, self.common(), self.inline_content(depth + 1, True), end)

    def item(self, name, depth):
        start = "<%s%s>" % (name, self.attr("value", ["3", "-1", "x"], 0.05) + self.attr("type", ["a", "I", "disc"], 0.05))
        body = self.bracketed() + self.flow(depth + 1, 2)
        return start + body + ("</%s>" % name if self.chance(0.4) else "")

    def lists(self, depth):
        name = self.pick(["ul", "ol", "dl", "menu", "dir", "ul", "ol"])
        attrs = (self.attr("type", ["1", "a", "A", "i", "I", "disc", "square", "circle"], 0.3)
                 + self.attr("start", ["1", "5", "0", "-3", "x", "2147483647"], 0.2) + self.common())
        items = []
        for _ in range(self.rng.randint(0, 4)):
            if name == "dl":
                items.append(self.item(self.pick(["dt", "dd", "dd"]), depth))
            else:
                items.append(self.item("li", depth))
        if name != "dl" and self.chance(0.1):
            items.insert(0, "<lh>%s</lh>" % self.text(3))
        return "<%s%s>%s%s" % (name, attrs, "".join(items), self.end_tag(name, 0.8))

    def blockquote(self, depth):
        end = self.end_tag("blockquote", 0.8)
        body = self.flow(depth + 1, 2)
        return "<blockquote%s>%s%s" % (self.common(), body, end)

    def rule(self):
        widths = ["50%", "100", "0", "-10", "100%", "x", "300"]
        if self.on("huge-rule"):
            widths += ["20000", "2000000000", "99999%"]
        return "<hr%s%s%s>" % (self.attr("width", widths, 0.5), self.attr("size", ["1", "5", "0", "300"], 0.3),
                               self.attr("align", ["left", "right", "center"], 0.3)
                               + (" noshade" if self.chance(0.2) else ""))

    def multicol(self, depth):
        gutters = ["10", "0", "-5", "40"]
        if self.on("huge-rule"):
            gutters += ["2147483647", "99999"]
        attrs = self.attr("cols", ["2", "3", "1", "0", "5", "-2", "x"], 0.8) + self.attr("gutter", gutters, 0.3)
        return "<multicol%s>%s%s</multicol>" % (attrs, self.bracketed(), self.flow(depth + 1, 2))

    def preformatted(self):
        name = self.pick(["pre", "pre", "xmp", "listing"])
        lines = "\n".join(self.text(6) for _ in range(self.rng.randint(0, 4)))
        if name == "pre" and self.chance(0.5):
            lines = "<b>%s</b>\n\t%s" % (self.text(3), lines)
        return "<%s>%s</%s>" % (name, lines, name)

    def division(self, depth):
        name = self.pick(["p", "div", "center", "p", "div"])
        end = "</%s>" % name if self.chance(0.6) else ""
        return "<%s%s>%s%s" % (name, self.common(), self.flow(depth + 1, 2), end)

    def form(self, depth):
        controls = " ".join(self.form_control(depth) + " " + self.text(3) for _ in range(self.rng.randint(1, 4)))
        end = "</form>" if self.chance(0.8) else ""
        return '<form action="x.cgi"%s>%s%s' % (self.attr("method", ["post", "get"]), controls, end)

    def block(self, depth):
        if depth > 4:
            return self.inline(depth, False)
        r = self.rng.random()
        if r < 0.2:
            return self.division(depth)
        if r < 0.3:
            return self.heading(depth)
        if r < 0.45:
            return self.lists(depth)
        if r < 0.52:
            return self.blockquote(depth)
        if r < 0.57:
            return self.preformatted()
        if r < 0.62:
            return self.rule()
        if r < 0.67:
            return self.form(depth)
        if r < 0.7:
            return self.multicol(depth)
        if r < 0.78 and depth < 3:
            table = table_fuzz.table(self.rng, 1)
            # Tables nested in cells may lack their end tags too: the end
            # tags that are missing close them all, so that what follows
            # stays out of the table.
            missing = table.count("<table") - table.count("</table>")
            return table + "".join(self.end_tag("table", 0) for _ in range(missing))
        return self.inline(depth, False)

    def flow(self, depth, most=4):
        return "\n".join(self.block(depth) for _ in range(self.rng.randint(0, most)))

    def sheet(self):
        rules = ["p { color: %s }" % self.pick(COLORS), ".a { font-weight: bold }", "#top { font-style: italic }",
                 "h1, h2 { text-align: center; color: navy }", "td { background-color: #eeeeee }",
                 ".big { font-size: 18pt }", "li { font-family: monospace }", "a:link { color: green }",
                 "@import url(other.css);", "body { background: white }", "p.note { margin-left: 3em }",
                 "}", "{ x }", "/* a comment */", "b { font-size: %s }" % self.pick(self.style_font_sizes())]
        return "<style>%s</style>" % " ".join(self.pick(rules) for _ in range(self.rng.randint(1, 5)))

    def fragment(self):
        parts = []
        if self.chance(0.3):
            parts.append(self.sheet())
        if self.chance(0.1):
            parts.append("<basefont size=%s>" % self.font_size())
        parts.append(self.flow(0, 6))
        return "\n".join(parts)


def document(rng, enabled, count):
    """A document of count page fragments; returns (fragments, options)."""
    fragments = [Page(rng, enabled).fragment() for _ in range(count)]
    options = []
    for option, p in (("-inlinetables", 0.2), ("-utf8", 0.2), ("-outline", 0.2), ("-nostyles", 0.1),
                      ("-noimages", 0.2), ("-nohyperlinks", 0.1)):
        if rng.random() < p:
            options.append(option)
    return fragments, options


def html_of(fragments, title="fuzz"):
    return "<html><head><title>%s</title></head><body>\n%s\n</body></html>" % (
        title, "\n<hr>\n".join(fragments))


def make_site(folder):
    """Small images the pages may show, and a page they may link to."""
    os.makedirs(os.path.join(folder, "sub"), exist_ok=True)
    for name in ("small.gif", "small.png", "sub/small.gif"):
        subprocess.run(["gm", "convert", "-size", "8x6", "xc:#3366cc", os.path.join(folder, name)], check=True)
    with open(os.path.join(folder, "small.svg"), "w") as drawing:
        drawing.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 6"><rect width="8" height="6"/></svg>')
    with open(os.path.join(folder, "other.html"), "w") as page:
        page.write("<html><body><a name=part>other page</a></body></html>")


def typeset(hlx, script, site, html, options):
    """None when the page converts and typesets, else what went wrong."""
    with tempfile.TemporaryDirectory(prefix="hlxfuzz.") as tmp:
        tex = os.path.join(tmp, "page.tex")
        try:
            with open(tex, "wb") as out:
                p = subprocess.run([hlx, "-tmp", tmp + "/", "-nospider"] + options, cwd=site,
                                   input=html.encode("latin-1", "replace"), stdout=out,
                                   stderr=subprocess.DEVNULL, timeout=60)
            if p.returncode != 0:
                return "conversion ended with %d" % p.returncode
            t = subprocess.run([script, tex], capture_output=True, timeout=180)
        except subprocess.TimeoutExpired as e:
            return "timed out: %s" % e.cmd[0]
        return None if t.returncode == 0 else (t.stdout + t.stderr).decode("latin-1")[-1500:]


def check_document(hlx, script, site, fragments, options):
    """The failures of one document: the failing fragments, each alone, or
    the whole document when no fragment fails alone."""
    problem = typeset(hlx, script, site, html_of(fragments), options)
    if problem is None:
        return []
    alone = [(html_of([f]), typeset(hlx, script, site, html_of([f]), options)) for f in fragments]
    failing = [(html, p) for html, p in alone if p]
    return failing or [(html_of(fragments), problem)]


def run_batch(args, site, seed, pool):
    rng = random.Random(seed)
    enabled = set(PENDING) if "all" in args.with_ else set(args.with_)
    table_fuzz.UNCLOSED_LISTS = "unclosed-paired" in enabled
    documents = []
    left = args.pages
    while left > 0:
        documents.append(document(rng, enabled, min(args.per_document, left)))
        left -= args.per_document
    failures = 0
    results = pool.map(lambda d: check_document(args.hlx, args.script, site, *d), documents)
    for (fragments, options), failing in zip(documents, results):
        for html, problem in failing:
            failures += 1
            print("FAIL (seed %d, options %s):\n%s\n---- page ----\n%s\n" % (seed, options, problem, html))
    return len(documents), failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("hlx")
    parser.add_argument("script")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--pages", type=int, default=300)
    parser.add_argument("--per-document", type=int, default=15)
    parser.add_argument("--seconds", type=float, default=0)
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--with", dest="with_", nargs="*", default=[], choices=sorted(PENDING) + ["all"])
    args = parser.parse_args()
    args.hlx = os.path.abspath(args.hlx)
    args.script = os.path.abspath(args.script)
    site = tempfile.mkdtemp(prefix="hlxfuzzsite.")
    try:
        make_site(site)
        pages = documents = failures = 0
        seed = args.seed
        end = time.monotonic() + args.seconds
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.workers) as pool:
            while True:
                batch_documents, batch_failures = run_batch(args, site, seed, pool)
                pages += args.pages
                documents += batch_documents
                failures += batch_failures
                seed += 1
                if time.monotonic() >= end or failures:
                    break
        print("%d pages typeset in %d documents (seeds %d to %d), %d failed" %
              (pages, documents, args.seed, seed - 1, failures))
        return 1 if failures else 0
    finally:
        shutil.rmtree(site, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
