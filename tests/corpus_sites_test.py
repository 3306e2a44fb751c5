#!/usr/bin/env python3
"""The linked sites of the shared corpus become one document each: spidered
from their entry page read from standard input in the site's folder, and
served by an HTTP server on 127.0.0.1 and fetched with -url. Every page of
the site that exists is in the document once, the pages come in URL order,
and the document typesets.

usage: corpus_sites_test.py path/to/hlx path/to/typeset.sh path/to/corpus

Skipped (exit status 77) when the corpus folder is absent.
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

import shared_folder
from local_server import Server

HLX = TYPESET = CORPUS = None

SITES = [("linuxgazette/issue09", "index.html"),
         ("apache-1.3.3-manual/manual", "index.html"),
         ("cern-www-1992/info.cern.ch/hypertext/WWW", "TheProject.html")]

LISTING = re.compile(r"%% Spider Table\n%% %+\n\n((?:%% url=.*\n)*)")
ENTRY = re.compile(r"%% url=(\S*) tag=(\S*) processed=(\w+)")


class CorpusSites(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(CORPUS)
        cls.counts = cls.server.counts
        cls.base = cls.server.base

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def convert(self, tmp, args, cwd, stdin=None):
        p = subprocess.run([HLX, "-tmp", tmp + "/", "-noimages"] + args, stdin=stdin, capture_output=True,
                           cwd=cwd, timeout=600)
        self.assertEqual(p.returncode, 0)
        return p.stdout.decode("latin-1"), [l[len("Fetching "):] for l in p.stderr.decode("latin-1").splitlines()
                                            if l.startswith("Fetching ")]

    def check_document(self, out, fetched, exists, tmp):
        listings = [[ENTRY.match(l).groups() for l in m.group(1).splitlines()] for m in LISTING.finditer(out)]
        final = listings[-1]
        self.assertTrue(all(p == "true" for _, _, p in final))
        # Each page was taken once, and always the first one not yet taken.
        self.assertEqual(len(fetched), len(set(fetched)))
        for listing, url in zip(listings, fetched[1:]):
            self.assertEqual(url, next(u for u, _, p in listing if p == "false"))
        # Every page that exists is in the document once; missing ones are not.
        for url, tag, _ in final:
            anchors = out.count("{\\hypertarget{%s}{}\\justify\n" % tag)
            self.assertEqual(anchors, 1 if exists(url) else 0, url)
        tex = os.path.join(tmp, "site.tex")
        with open(tex, "w", encoding="latin-1") as f:
            f.write(out)
        t = subprocess.run([TYPESET, tex], capture_output=True, timeout=1200)
        self.assertEqual(t.returncode, 0, (t.stdout + t.stderr).decode("latin-1")[-2000:])
        print("%d pages in the document: %s" % (sum(exists(u) for u, _, _ in final), t.stdout.decode().strip()),
              file=sys.stderr)
        return final

    def test_sites_spidered_from_local_files(self):
        for folder, entry in SITES:
            with self.subTest(folder), tempfile.TemporaryDirectory(prefix="hlxsite.") as tmp:
                site = os.path.join(CORPUS, folder)
                with open(os.path.join(site, entry), "rb") as page:
                    out, fetched = self.convert(tmp, [], site, page)
                self.assertNotIn(entry, fetched)
                final = self.check_document(out, [entry] + fetched, lambda u: os.path.isfile(os.path.join(site, u)),
                                            tmp)
                self.assertGreater(sum(os.path.isfile(os.path.join(site, u)) for u, _, _ in final), 5)

    def test_sites_served_over_http(self):
        for folder, entry in SITES:
            with self.subTest(folder), tempfile.TemporaryDirectory(prefix="hlxsite.") as tmp:
                self.counts.clear()
                out, fetched = self.convert(tmp, ["-url", self.base + folder + "/" + entry, "-"], tmp)

                def exists(url):
                    return os.path.isfile(os.path.join(CORPUS, url[len(self.base):]))

                final = self.check_document(out, fetched, exists, tmp)
                self.assertEqual(fetched[0], self.base + folder + "/" + entry)
                self.assertEqual(set(self.counts.values()), {1})
                self.assertGreater(sum(exists(u) for u, _, _ in final), 5)


if __name__ == "__main__":
    HLX, TYPESET, CORPUS = (os.path.abspath(a) for a in sys.argv[1:4])
    shared_folder.require(CORPUS)
    del sys.argv[1:4]
    unittest.main(verbosity=1)
