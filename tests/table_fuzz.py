#!/usr/bin/env python3
"""Typesetting fuzz of tables: random table markup (spans of every size,
widths, heights, colours, nesting, floating tables, missing rows and end
tags, text and lists in cells) is converted page by page and each document
is typeset with latex, dvips and ps2pdf; any LaTeX error fails the test.
The seed is fixed, so a failure repeats; the failing page is printed.

usage: table_fuzz.py path/to/hlx path/to/typeset.sh [seed] [pages]
"""
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile

# Lists in cells may lack their end tags; the page fuzz turns that off
# while such lists still break tables.
UNCLOSED_LISTS = True

WORDS = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor".split()


def attr(rng, name, values):
    return " %s=%s" % (name, rng.choice(values)) if rng.random() < 0.3 else ""


def span(rng, huge):
    return rng.choice(["1", "2", "3", "0", "-1", "5", "x", '"2"', huge])


def text(rng):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(0, 12)))


def inline(rng, depth):
    pick = rng.random()
    if pick < 0.4:
        return text(rng)
    if pick < 0.5:
        return "<b>%s</b> %s" % (text(rng), text(rng))
    if pick < 0.55:
        return "<u>%s</u>" % text(rng)
    if pick < 0.6:
        return "<font color=red size=+2>%s</font>" % text(rng)
    if pick < 0.65:
        return "<br>" + text(rng)
    if pick < 0.7:
        return "<p align=center>%s" % text(rng)
    if pick < 0.77:
        end = "</ul>" if rng.random() < 0.7 or not UNCLOSED_LISTS else ""
        return "<ul><li>%s<li>%s%s" % (text(rng), text(rng), end)
    if pick < 0.8:
        return "<center>%s</center>" % text(rng)
    if pick < 0.83:
        return "<div align=right>%s</div>" % text(rng)
    if pick < 0.87:
        return "<pre>%s\n%s</pre>" % (text(rng), text(rng))
    # Two levels of nesting at most: deeper, the random cells in narrowed
    # columns grow taller than the largest box TeX can hold.
    if pick < 0.95 and depth < 2:
        return table(rng, depth + 1)
    return "<blockquote>%s</blockquote>" % text(rng)


def cell(rng, depth):
    tag = "th" if rng.random() < 0.15 else "td"
    # Row spans past the table's end are cut there; a table of a thousand
    # columns narrows every column to a sliver, so colspans stay smaller.
    attrs = (attr(rng, "rowspan", [span(rng, "2000000000")]) + attr(rng, "colspan", [span(rng, "12")])
             + attr(rng, "width", ["50%", "120", "-5", "0", "150%", "1", "99999", '"30%"'])
             + attr(rng, "height", ["40", "-10", "0", "120"])
             + attr(rng, "bgcolor", ["red", "#ccddee", "white", "#fff", "nonsense", "#ffffff"])
             + attr(rng, "valign", ["top", "BOTTOM", "middle"])
             + attr(rng, "align", ["right", "center", "left"]))
    body = " ".join(inline(rng, depth) for _ in range(rng.randint(0, 3)))
    end = "</%s>" % tag if rng.random() < 0.6 else ""
    return "<%s%s>%s%s" % (tag, attrs, body, end)


def row(rng, depth):
    attrs = attr(rng, "bgcolor", ["yellow", "#eeeeee"]) + attr(rng, "align", ["center"])
    cells = "".join(cell(rng, depth) for _ in range(rng.randint(0, 5)))
    start = "<tr%s>" % attrs if rng.random() < 0.93 else ""
    return start + cells + ("</tr>" if rng.random() < 0.6 else "")


def table(rng, depth=0):
    attrs = (attr(rng, "border", ["1", "0", "5", "off", "-3", "200"])
             + attr(rng, "width", ["100%", "60%", "300", "800", "-1", "0", "250%"])
             + attr(rng, "cellpadding", ["0", "4", "-2", "10%", "500"])
             + attr(rng, "cellspacing", ["0", "2", "300"])
             + attr(rng, "align", ["left", "right", "center"])
             + attr(rng, "bgcolor", ["#ffffcc", "white"]))
    rows = "".join(row(rng, depth) for _ in range(rng.randint(0, 6 if depth == 0 else 3)))
    if rng.random() < 0.1:
        rows = text(rng) + rows  # text before the first row
    end = "</table>" if rng.random() < 0.85 else ""
    return "<table%s>%s%s" % (attrs, rows, end)


def page(rng):
    parts = [text(rng)]
    for _ in range(rng.randint(1, 4)):
        parts.append(table(rng))
        parts.append(inline(rng, 2))
    body = "<html><body%s>%s" % (attr(rng, "bgcolor", ["white", "#ffeedd"]), "\n".join(parts))
    return body + ("</body></html>" if rng.random() < 0.7 else "")


def check(hlx, script, html, options):
    with tempfile.TemporaryDirectory(prefix="hlxfuzz.") as tmp:
        tex = os.path.join(tmp, "page.tex")
        with open(tex, "wb") as out:
            p = subprocess.run([hlx, "-tmp", tmp + "/", "-spiderlimit", "0", "-noimages"] + options,
                               input=html.encode("latin-1"), stdout=out, stderr=subprocess.DEVNULL, timeout=60)
        if p.returncode != 0:
            return "conversion ended with %d" % p.returncode
        t = subprocess.run([script, tex], capture_output=True, timeout=120)
        return None if t.returncode == 0 else (t.stdout + t.stderr).decode("latin-1")[-1500:]


def main():
    hlx, script = sys.argv[1], sys.argv[2]
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 40
    rng = random.Random(seed)
    pages = [page(rng) for _ in range(count)]
    options = [["-inlinetables"] if i % 5 == 4 else [] for i in range(count)]
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        results = pool.map(lambda i: check(hlx, script, pages[i], options[i]), range(count))
        for i, problem in enumerate(results):
            if problem:
                failed += 1
                print("FAIL page %d (seed %d, options %s):\n%s\n---- page ----\n%s\n" %
                      (i, seed, options[i], problem, pages[i]))
    print("%d passed, %d failed" % (count - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
