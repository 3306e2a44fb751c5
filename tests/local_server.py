"""A real HTTP server on 127.0.0.1 for the tests that fetch: it serves one
folder on a free port and counts the requests for every path. The content
type of a path can be set; others are guessed from the file's name."""

import collections
import functools
import http.server
import threading


class Counting(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, counts=None, content_types=None, **kwargs):
        self.counts = counts
        self.content_types = content_types
        super().__init__(*args, **kwargs)

    def guess_type(self, path):
        return self.content_types.get(self.path) or super().guess_type(path)

    def do_GET(self):
        self.counts[self.path] += 1
        super().do_GET()

    def log_message(self, *args):
        pass


class Server:
    """Started at once; base is its address with a trailing slash.
    content_types maps paths ("/page.html") to the Content-Type they are
    served with."""

    def __init__(self, folder, content_types=None):
        self.counts = collections.Counter()
        handler = functools.partial(Counting, directory=folder, counts=self.counts,
                                    content_types=dict(content_types or {}))
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.base = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
