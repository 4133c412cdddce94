#!/usr/bin/env python3
"""Serves the browser build (build-web/site/) on this machine.

Each file goes out precompressed when the build wrote a .br or .gz beside it
and the browser accepts that encoding, under the security policy the page is
written for. Nothing is content-hashed, so every answer is revalidated by its
ETag (Cache-Control: no-cache) and an unchanged file costs a 304.

Usage: scripts/serve-web.py [--bind ADDRESS] [--port PORT] [SITE_DIR]
"""

import argparse
import hashlib
import http.server
import os
import socket
import sys
import urllib.parse

POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'"

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".json": "application/manifest+json",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
}

# Preferred first: brotli is the smaller.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The encodings an Accept-Encoding header allows (q=0 refuses one)."""
    accepted = set()
    for part in (header or "").split(","):
        fields = [field.strip() for field in part.split(";")]
        name = fields[0].lower()
        quality = 1.0
        for field in fields[1:]:
            if field.startswith("q="):
                try:
                    quality = float(field[2:])
                except ValueError:
                    quality = 0.0
        if name and quality > 0:
            accepted.add(name)
    return accepted


class SiteHandler(http.server.BaseHTTPRequestHandler):
    site = "."
    # Connections kept open: every answer has a length.
    protocol_version = "HTTP/1.1"

    def resolve(self):
        """The file a request names inside the site, or None."""
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if name.endswith("/"):
            name += "index.html"
        root = os.path.realpath(self.site)
        full = os.path.realpath(os.path.join(root, name.lstrip("/")))
        if os.path.commonpath([root, full]) != root or not os.path.isfile(full):
            return None
        return full

    def answer(self, send_body):
        full = self.resolve()
        if full is None or os.path.splitext(full)[1] in (".br", ".gz"):
            self.send_error(404, "Not found")
            return
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        body_path, encoding = full, None
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(full + suffix):
                body_path, encoding = full + suffix, name
                break
        with open(body_path, "rb") as file:
            body = file.read()
        tag = '"%s%s"' % (hashlib.sha256(body).hexdigest()[:32], "-" + encoding if encoding else "")
        self.send_response(304 if self.headers.get("If-None-Match") == tag else 200)
        self.send_header("Content-Type",
                         TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Security-Policy", POLICY)
        self.send_header("X-Content-Type-Options", "nosniff")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if self.headers.get("If-None-Match") == tag:
            self.end_headers()
            return
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)


def make_server(site, bind, port):
    handler = type("Handler", (SiteHandler,), {"site": site})
    server_class = http.server.ThreadingHTTPServer
    if ":" in bind:
        server_class = type("Server6", (server_class,), {"address_family": socket.AF_INET6})
    return server_class((bind, port), handler)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Serves the browser build of Ballista.")
    parser.add_argument("site", nargs="?", default=os.path.join(here, "..", "build-web", "site"))
    parser.add_argument("--bind", default="127.0.0.1",
                        help="address to listen on (default: this machine only)")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit(f"serve-web: {args.site} holds no index.html (run scripts/build-web.sh)")
    server = make_server(args.site, args.bind, args.port)
    host, port = server.server_address[:2]
    print(f"Ballista is at http://{host}:{port}/ (Ctrl+C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
