#!/usr/bin/env python3
"""The browser build's published site, and a server for it.

  web-site.py publish BUILD FRAME SITE   makes SITE from the browser build in BUILD: the page, the game's
                                         files in game/VERSION/, the manifest, the icons (cut from FRAME, a
                                         frame the game rendered) and the service worker; every text and
                                         binary file also gzip- and brotli-compressed beside it
  web-site.py serve SITE PORT            serves SITE on 127.0.0.1:PORT as a static host should

VERSION is taken from the bytes of the published files, so every build that changes one gets a new one.
"""

import gzip
import hashlib
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WEB = os.path.join(ROOT, "web")
GAME_FILES = ["index.js", "index.wasm", "index.data"]
ICON_SIZES = [192, 512]
# The square of the frame the icon is cut from: the level's object, centred (fractions of the width and
# height for the centre, of the width for the side).
ICON_CENTRE = (0.5, 0.475)
ICON_SIDE = 0.8
# Files worth compressing (PNGs are compressed already).
COMPRESSED = {".html", ".js", ".wasm", ".data", ".webmanifest", ".json"}
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
}


def fail(message):
    print("web-site.py: " + message, file=sys.stderr)
    sys.exit(2)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def icons(frame_file):
    """The game's icons at every size, PNG bytes, cut from a frame the game rendered."""
    try:
        from PIL import Image
    except ImportError:
        fail("the icons need Python's image library (Debian's python3-pil; scripts/web.sh installs it)")
    with Image.open(frame_file) as frame:
        frame = frame.convert("RGB")
        width, height = frame.size
        side = round(ICON_SIDE * width)
        left = round(ICON_CENTRE[0] * width - side / 2)
        top = round(ICON_CENTRE[1] * height - side / 2)
        if left < 0 or top < 0 or top + side > height:
            fail(f"{frame_file}: a {width}x{height} frame is too wide for the icon's square")
        square = frame.crop((left, top, left + side, top + side))
        result = {}
        for size in ICON_SIZES:
            out = tempfile.SpooledTemporaryFile()
            square.resize((size, size), Image.LANCZOS).save(out, "PNG", optimize=True)
            out.seek(0)
            result[size] = out.read()
        return result


def page(build_html, folder):
    """The build's page, loading the game's files from their version's folder."""
    text = build_html.decode("utf-8")
    tag = 'src="index.js"'
    if text.count(tag) != 1:
        fail(f"the build's index.html should name its script once as {tag}")
    return text.replace(tag, f'src="{folder}index.js"').encode("utf-8")


def compress(path, data):
    """Writes PATH.gz and, with the brotli tool, PATH.br, each only when smaller; returns their sizes."""
    sizes = {}
    packed = gzip.compress(data, compresslevel=9, mtime=0)
    if len(packed) < len(data):
        write(path + ".gz", packed)
        sizes["gzip"] = len(packed)
    if shutil.which("brotli"):
        subprocess.run(["brotli", "--quality=11", "--force", "--output=" + path + ".br", path], check=True)
        if os.path.getsize(path + ".br") < len(data):
            sizes["br"] = os.path.getsize(path + ".br")
        else:
            os.remove(path + ".br")
    return sizes


def publish(build, frame_file, site):
    for name in ["index.html"] + GAME_FILES:
        if not os.path.isfile(os.path.join(build, name)):
            fail(f"no {name} in {build}: build the browser build first (bash scripts/web.sh --build-only)")
    if not os.path.isfile(frame_file):
        fail(f"no frame to cut the icons from at {frame_file}")
    game = {name: read(os.path.join(build, name)) for name in GAME_FILES}
    icon_files = {f"icons/icon-{size}.png": data for size, data in icons(frame_file).items()}
    manifest = read(os.path.join(WEB, "manifest.webmanifest"))
    worker = read(os.path.join(WEB, "sw.js")).decode("utf-8")
    build_html = read(os.path.join(build, "index.html"))

    digest = hashlib.sha256()
    for data in [build_html, manifest, worker.encode("utf-8")] + list(game.values()) + list(icon_files.values()):
        digest.update(hashlib.sha256(data).digest())
    version = digest.hexdigest()[:12]
    folder = f"game/{version}/"

    files = {"index.html": page(build_html, folder), "manifest.webmanifest": manifest}
    files.update(icon_files)
    files.update({folder + name: data for name, data in game.items()})
    for mark in ["@VERSION@", "@FILES@"]:
        if worker.count(mark) != 1:
            fail(f"web/sw.js should hold {mark} once")
    files["sw.js"] = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(sorted(files))).encode()

    # Made beside SITE and put in its place at the end: the old site stays whole until then.
    site = os.path.abspath(site)
    staging = tempfile.mkdtemp(prefix=".site-", dir=os.path.dirname(site))
    try:
        plain = gzipped = brotli = 0
        for name, data in sorted(files.items()):
            path = os.path.join(staging, name)
            write(path, data)
            sizes = compress(path, data) if os.path.splitext(name)[1] in COMPRESSED else {}
            plain += len(data)
            gzipped += sizes.get("gzip", len(data))
            brotli += sizes.get("br", sizes.get("gzip", len(data)))
        if os.path.isdir(site):
            shutil.rmtree(site)
        os.rename(staging, site)
    except BaseException:
        shutil.rmtree(staging, ignore_errors=True)
        raise
    mb = lambda n: f"{n / 1e6:.2f} MB"
    print(f"web-site.py: published {os.path.relpath(site)} (version {version}): {len(files)} files, "
          f"{mb(plain)}; as sent {mb(gzipped)} gzip, {mb(brotli)} brotli")


def accepted(header):
    """The encodings an Accept-Encoding header allows (q above 0)."""
    allowed = set()
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key.strip() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if q > 0:
            allowed.add(name.strip().lower())
    return allowed


class SiteHandler(http.server.BaseHTTPRequestHandler):
    site = ""
    server_version = "spotless-site"
    sys_version = ""

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)

    def answer(self, with_body):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        parts = [p for p in path.split("/") if p]
        file = os.path.join(self.site, *parts) if parts else ""
        # Published files only: no folder listings, nothing hidden, nothing outside the site.
        if (not parts or any(p.startswith(".") for p in parts) or "\\" in path or not os.path.isfile(file)
                or os.path.commonpath([self.site, os.path.realpath(file)]) != self.site):
            self.send_error(404)
            return
        extension = os.path.splitext(file)[1]
        encodings = accepted(self.headers.get("Accept-Encoding", ""))
        sent, encoding = file, None
        for name, suffix in [("br", ".br"), ("gzip", ".gz")]:
            if name in encodings and os.path.isfile(file + suffix):
                sent, encoding = file + suffix, name
                break
        body = read(sent)
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(extension, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if extension in COMPRESSED:
            self.send_header("Vary", "Accept-Encoding")
        # A version's folder never changes; the rest (the page, the worker, the manifest) is asked for again.
        immutable = parts[0] == "game" and len(parts) > 2
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if immutable else "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def log_message(self, format, *args):
        pass


def serve(site, port):
    if not os.path.isfile(os.path.join(site, "index.html")):
        fail(f"no published site at {site}: run bash scripts/web.sh --build-only first")
    SiteHandler.site = os.path.realpath(site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), SiteHandler)
    print(f"Spotless is served at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


def main(argv):
    if len(argv) == 4 and argv[0] == "publish":
        publish(*argv[1:])
    elif len(argv) == 3 and argv[0] == "serve":
        if not argv[2].isdigit() or not 0 <= int(argv[2]) <= 65535:
            fail(f"PORT must be a port number from 0 to 65535, not '{argv[2]}'")
        serve(argv[1], int(argv[2]))
    else:
        fail("usage: web-site.py publish BUILD FRAME SITE | web-site.py serve SITE PORT")


if __name__ == "__main__":
    main(sys.argv[1:])
