"""A real HTTP server on 127.0.0.1 for the tests that fetch: it serves one
folder on a free port and counts the requests for every path."""

import collections
import functools
import http.server
import threading


class Counting(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, counts=None, **kwargs):
        self.counts = counts
        super().__init__(*args, **kwargs)

    def do_GET(self):
        self.counts[self.path] += 1
        super().do_GET()

    def log_message(self, *args):
        pass


class Server:
    """Started at once; base is its address with a trailing slash."""

    def __init__(self, folder):
        self.counts = collections.Counter()
        handler = functools.partial(Counting, directory=folder, counts=self.counts)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.base = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
