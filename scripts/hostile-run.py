#!/usr/bin/env python3
"""Hostile inputs against a built game: level files (glTF, OBJ, MTL, textures), levels.json, URL
settings, `sheet` sources, raw HTTP answers, a data folder in use, a full disk, signals.

    python3 scripts/hostile-run.py [build/release/spotless]

Each case runs under a 3 GB address-space limit and a 60 s timer and is classed: "refused" (exit 2, or
1 where that is the answer, with one line on standard error), "ok" (accepted, as it should be), or FAULT
(a signal, a hang, a memory blow-up, a false success, more than one line, the wrong exit code). Prints
one line a case and the totals; exits 1 when any case is a FAULT."""
import base64, fcntl, json, os, resource, shutil, signal, socket, struct, subprocess, sys, tempfile, threading, time, zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BINARY = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release/spotless"))
WORK = tempfile.mkdtemp(prefix="spotless-hostile-")
ENV = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
results = []


def limits():
    resource.setrlimit(resource.RLIMIT_AS, (3 << 30, 3 << 30))


def run(args, env=None, timeout=60, pre=None):
    started = time.time()
    try:
        p = subprocess.run([BINARY] + args, capture_output=True, text=True, errors="replace", timeout=timeout,
                           env=dict(ENV, **(env or {})), preexec_fn=pre or limits)
        return p.returncode, p.stdout, p.stderr, time.time() - started
    except subprocess.TimeoutExpired:
        return "hang", "", "", timeout


def record(name, expect, code, err, seconds, allowed=(2,)):
    lines = [l for l in err.splitlines() if l.strip()]
    if expect == "ok":
        outcome = "ok" if code == 0 or (isinstance(code, int) and code in allowed and code != 2) else "FAULT"
    else:
        outcome = "refused" if code in allowed and len(lines) == 1 else "FAULT"
    results.append(outcome)
    shown = lines[-1] if lines else ""
    print(f"{outcome:8} {name:55} exit {code} {seconds:5.1f}s  {shown[:220]}", flush=True)


# ---- level files ----

def assets_with(level_files, entry):
    """A copy of the shipped assets whose level list is the one `entry`, with `level_files` beside it."""
    case = tempfile.mkdtemp(dir=WORK)
    assets = os.path.join(case, "assets")
    shutil.copytree(os.path.join(ROOT, "assets"), assets)
    levels = os.path.join(assets, "levels")
    # Files a level must not read, one folder up: an unconfined reader would find and play them.
    with open(os.path.join(assets, "outside.bin"), "wb") as f:
        f.write(TRIANGLE)
    with open(os.path.join(assets, "outside.mtl"), "w") as f:
        f.write("newmtl a\nKd 1 0 0\n")
    with open(os.path.join(assets, "outside.png"), "wb") as f:
        f.write(png(2, 2))
    for name, content in level_files.items():
        path = os.path.join(levels, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if content == "FIFO":
            os.mkfifo(path)
        elif content == "DIR":
            os.makedirs(path, exist_ok=True)
        elif isinstance(content, tuple) and content[0] == "LINK":
            os.symlink(content[1], path)
        else:
            with open(path, "wb") as f:
                f.write(content if isinstance(content, bytes) else content.encode())
    text = entry if isinstance(entry, str) else json.dumps({"levels": [entry]})
    with open(os.path.join(levels, "levels.json"), "w") as f:
        f.write(text)
    return case, assets


def level_case(name, files, entry, expect="refused", env=None):
    case, assets = assets_with(files, entry)
    code, _, err, seconds = run(["--headless", "--frames", "5", "--data-dir", os.path.join(case, "data")],
                                dict(env or {}, SPOTLESS_ASSETS_DIR=assets))
    record(name, expect, code, err, seconds)


TRIANGLE = struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0)


def gltf(edit=None, positions=TRIANGLE, uri="tri.bin"):
    j = {"asset": {"version": "2.0"}, "buffers": [{"uri": uri, "byteLength": len(positions)}],
         "bufferViews": [{"buffer": 0, "byteLength": len(positions)}],
         "accessors": [{"bufferView": 0, "componentType": 5126, "count": len(positions) // 12, "type": "VEC3"}],
         "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}], "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}]}
    if edit:
        edit(j)
    return json.dumps(j)


def textured(uri):
    def edit(j):
        j["buffers"][0]["byteLength"] = 60
        j["bufferViews"].append({"buffer": 0, "byteOffset": 36, "byteLength": 24})
        j["accessors"].append({"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC2"})
        j["meshes"][0]["primitives"][0]["attributes"]["TEXCOORD_0"] = 1
        j["meshes"][0]["primitives"][0]["material"] = 0
        j["materials"] = [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}}]
        j["textures"] = [{"source": 0}]
        j["images"] = [{"uri": uri}]
    return gltf(edit)


TEX_BIN = TRIANGLE + struct.pack("<6f", 0, 0, 1, 0, 0, 1)


def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = zlib.compress(b"".join(b"\0" + b"\x80" * (3 * min(width, 64)) for _ in range(min(height, 64))))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) + \
        chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def set_(path, value):
    def edit(j):
        target = j
        for key in path[:-1]:
            target = target[key]
        if value is None:
            del target[path[-1]]
        else:
            target[path[-1]] = value
    return edit


def main_cases():
    entry = {"name": "X", "model": "m.gltf"}
    with_bin = lambda text, **more: dict({"m.gltf": text, "tri.bin": TRIANGLE}, **more)
    outside = os.path.join(WORK, "outside.bin") # an absolute path to a readable triangle
    with open(outside, "wb") as f:
        f.write(TRIANGLE)
    level_case("glTF: a good triangle", with_bin(gltf()), entry, "ok")
    level_case("glTF: a buffer in a subfolder", {"m.gltf": gltf(uri="parts/tri.bin"), "parts/tri.bin": TRIANGLE}, entry, "ok")
    level_case("glTF: a data: URI buffer", {"m.gltf": gltf(uri="data:application/octet-stream;base64," +
                                                     base64.b64encode(TRIANGLE).decode())}, entry, "ok")
    for uri in ["../outside.bin", "%2e%2e/outside.bin", "%2E%2E%2Foutside.bin", "..%2foutside.bin", outside,
                "file://" + outside, "FILE:" + outside, "http://127.0.0.1/x.bin", "C:\\x.bin", "..\\outside.bin",
                "tri%2.bin", "tri%00.bin", "~/outside.bin", "$(touch " + WORK + "/pwned).bin", "sub/../../outside.bin",
                "/etc/passwd", "/dev/zero"]:
        level_case("glTF buffer uri " + uri[:40], with_bin(gltf(uri=uri)), entry)
    for uri in ["../outside.png", "/etc/passwd", "file:///etc/passwd", "%2e%2e/outside.png"]:
        level_case("glTF image uri " + uri, with_bin(textured(uri), **{"tri.bin": TEX_BIN}), entry)
    only_here = "hostile-only-in-working-folder.bin"
    with open(os.path.join(os.getcwd(), only_here), "wb") as f:
        f.write(TRIANGLE)
    level_case("glTF buffer only in the working folder", {"m.gltf": gltf(uri=only_here)}, entry)
    os.remove(os.path.join(os.getcwd(), only_here))
    level_case("glTF buffer: a link to /etc/passwd", {"m.gltf": gltf(uri="l.bin"), "l.bin": ("LINK", "/etc/passwd")}, entry)
    level_case("glTF buffer: a pipe", {"m.gltf": gltf(uri="p.bin"), "p.bin": "FIFO"}, entry)
    level_case("glTF buffer: a folder", {"m.gltf": gltf(uri="d.bin"), "d.bin": "DIR"}, entry)
    level_case("glTF buffer: a device by link", {"m.gltf": gltf(uri="z.bin"), "z.bin": ("LINK", "/dev/zero")}, entry)
    level_case("glTF image: a pipe", with_bin(textured("p.png"), **{"tri.bin": TEX_BIN, "p.png": "FIFO"}), entry)
    level_case("glTF image: a folder", with_bin(textured("d.png"), **{"tri.bin": TEX_BIN, "d.png": "DIR"}), entry)
    for count in [10**7, 10**8, 2 * 10**9, 2**32 - 1]:
        level_case(f"glTF accessor count {count}, no data",
                   with_bin(gltf(lambda j, c=count: (set_(["accessors", 0, "count"], c)(j),
                                                    set_(["accessors", 0, "bufferView"], None)(j)))), entry)
        level_case(f"glTF accessor count {count} over a small buffer",
                   with_bin(gltf(set_(["accessors", 0, "count"], count))), entry)
    level_case("glTF byteOffset near 2^64", with_bin(gltf(set_(["accessors", 0, "byteOffset"], 2**64 - 600))), entry)
    level_case("glTF byteStride 2^32+4", with_bin(gltf(set_(["bufferViews", 0, "byteStride"], 2**32 + 4))), entry)
    level_case("glTF index accessor of 10^9", with_bin(gltf(lambda j: (
        j["accessors"].append({"componentType": 5125, "count": 10**9, "type": "SCALAR"}),
        j["meshes"][0]["primitives"][0].update(indices=1)))), entry)
    level_case("glTF node chain 100,000 deep", with_bin(gltf(lambda j: j.update(
        nodes=[{"children": [i + 1]} for i in range(99999)] + [{"mesh": 0}]))), entry)
    level_case("glTF node cycle back to the first", with_bin(gltf(lambda j: j.update(
        nodes=[{"children": [1]}, {"children": [2], "mesh": 0}, {"children": [0]}]))), entry)
    level_case("glTF node that is its own child", with_bin(gltf(lambda j: j.update(nodes=[{"children": [0], "mesh": 0}]))), entry)
    level_case("glTF 31 nodes listing the next twice", with_bin(gltf(lambda j: j.update(
        nodes=[{"children": [i + 1, i + 1]} for i in range(30)] + [{"mesh": 0}]))), entry)
    level_case("glTF a node with 8 parents", with_bin(gltf(lambda j: j.update(
        nodes=[{"children": [8]} for _ in range(8)] + [{"mesh": 0}], scenes=[{"nodes": list(range(8))}]))), entry, "ok")
    level_case("glTF a node with 2000 parents", with_bin(gltf(lambda j: j.update(
        nodes=[{"children": [2000]} for _ in range(2000)] + [{"mesh": 0}], scenes=[{"nodes": list(range(2000))}]))), entry)
    level_case("glTF JSON nested 100,000 deep", with_bin(gltf()[:-1] + ',"extras":' + "[" * 100000 + "]" * 100000 + "}"), entry)
    for w, h in [(18000, 19800), (4097, 1), (65535, 65535), (1, 100000)]:
        level_case(f"glTF texture header {w}x{h}", with_bin(textured("t.png"), **{"tri.bin": TEX_BIN, "t.png": png(w, h)}), entry)
    big = "data:application/octet-stream;base64," + "A" * (70 << 20)
    level_case("glTF a 70 MB data: URI", {"m.gltf": gltf(uri=big)}, entry)
    level_case("glTF coordinate 3e38", {"m.gltf": gltf(), "tri.bin": struct.pack("<9f", 0, 0, 0, 3e38, 0, 0, 0, 1, 0)}, entry)
    level_case("glTF coordinate NaN", {"m.gltf": gltf(), "tri.bin": struct.pack("<9f", 0, 0, 0, float("nan"), 0, 0, 0, 1, 0)}, entry)
    level_case("glTF scale 1e30", with_bin(gltf(set_(["nodes", 0, "scale"], [1e30, 1e30, 1e30]))), entry)
    level_case("glTF base colour 2", with_bin(gltf(lambda j: (j.update(materials=[{"pbrMetallicRoughness": {"baseColorFactor": [2, 0, 0, 1]}}]),
                                                            j["meshes"][0]["primitives"][0].update(material=0)))), entry)
    level_case("glTF mesh -5", with_bin(gltf(set_(["nodes", 0, "mesh"], -5))), entry)
    level_case("glTF mesh 99", with_bin(gltf(set_(["nodes", 0, "mesh"], 99))), entry)
    level_case("glTF scene 7", with_bin(gltf(lambda j: j.update(scene=7))), entry)
    level_case("glTF child 1e9", with_bin(gltf(set_(["nodes", 0, "children"], [10**9]))), entry)
    robot = open(os.path.join(ROOT, "assets/levels/robot.glb"), "rb").read()
    level_case("glb: the shipped robot cut in half", {"m.glb": robot[:len(robot) // 2]}, {"name": "X", "model": "m.glb"})
    bad = bytearray(robot)
    bad[12:16] = struct.pack("<I", 0xFFFFFFF0)
    level_case("glb: a chunk length of 4 GB", {"m.glb": bytes(bad)}, {"name": "X", "model": "m.glb"})
    level_case("glb: the shipped robot", {"m.glb": robot}, {"name": "X", "model": "m.glb"}, "ok")
    # levels.json model paths
    for model in ["../config/settings.json.gltf", "/etc/passwd.obj", "file:///x.obj", "sub/../../x.obj"]:
        level_case("levels.json model " + model, {}, {"name": "X", "model": model})
    level_case("levels.json model: a pipe", {"p.gltf": "FIFO"}, {"name": "X", "model": "p.gltf"})
    level_case("levels.json model: a folder", {"d.obj": "DIR"}, {"name": "X", "model": "d.obj"})
    # OBJ and MTL
    o = {"name": "X", "model": "m.obj"}
    tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
    level_case("OBJ: a good triangle", {"m.obj": tri + "f 1 2 3\n"}, o, "ok")
    for line in ["v nan 0 0", "v 1e400 0 0", "v inf 0 0", "vt nan 0", "vn nan 0 0", "v 3e38 0 0"]:
        level_case("OBJ: " + line, {"m.obj": line + "\n" + tri + "f 2 3 4\n"}, o)
    for face in ["f 1 2 99999999999", "f 1 2 -99999999999", "f 1 2 4294967297"]:
        level_case("OBJ: " + face, {"m.obj": tri + face + "\n"}, o)
    for kd in ["nan 1 1", "inf 0 0", "-1e30 0 0", "2 0 0"]:
        level_case("MTL: Kd " + kd, {"m.obj": "mtllib m.mtl\nusemtl a\n" + tri + "f 1 2 3\n", "m.mtl": "newmtl a\nKd " + kd + "\n"}, o)
    for lib in ["../outside.mtl", "/etc/passwd", "file:///etc/passwd"]:
        level_case("OBJ: mtllib " + lib, {"m.obj": "mtllib " + lib + "\n" + tri + "f 1 2 3\n"}, o)
    level_case("OBJ: mtllib a pipe", {"m.obj": "mtllib p.mtl\n" + tri + "f 1 2 3\n", "p.mtl": "FIFO"}, o)
    for tex in ["../outside.png", "/etc/passwd", "p.png", "d.png"]:
        level_case("MTL: map_Kd " + tex, {"m.obj": "mtllib m.mtl\nusemtl a\nvt 0 0\n" + tri + "f 1/1 2/1 3/1\n",
                                          "m.mtl": "newmtl a\nKd 1 1 1\nmap_Kd " + tex + "\n", "p.png": "FIFO", "d.png": "DIR"}, o)
    level_case("OBJ: 400,000 degenerate faces", {"m.obj": tri + "f 1 1 1\n" * 400000 + "f 1 2 3\n"}, o, "ok")
    level_case("OBJ: 2,100,000 vertices", {"m.obj": "v 0 0 0\n" * 2100000}, o)
    # levels.json itself
    for name, text in [("misspelt field", '{"levels":[{"name":"D","shape":"duck","rotationSped":5}]}'),
                       ("speed true", '{"levels":[{"name":"D","shape":"duck","rotationSpeed":true}]}'),
                       ("size a text", '{"levels":[{"name":"D","shape":"duck","size":"big"}]}'),
                       ("name a number", '{"levels":[{"name":5,"shape":"duck"}]}'),
                       ("name with ANSI escape", '{"levels":[{"name":"D\\u001b[2J","shape":"duck"}]}'),
                       ("name with NUL", '{"levels":[{"name":"D\\u0000x","shape":"duck"}]}'),
                       ("name with a newline", '{"levels":[{"name":"D\\nlevel 9 won","shape":"duck"}]}'),
                       ("size null", '{"levels":[{"name":"D","shape":"duck","size":null}]}'),
                       ("size 1e400", '{"levels":[{"name":"D","shape":"duck","size":1e400}]}'),
                       ("levels not objects", '{"levels":[1,2]}'),
                       ("unknown top field", '{"levels":[{"name":"D","shape":"duck"}],"extra":1}'),
                       ("100,000 deep", '{"levels":' + "[" * 100000 + "]" * 100000 + "}"),
                       ("shape with escape", '{"levels":[{"name":"D","shape":"du\\u001bck"}]}'),
                       ("not JSON", "{levels")]:
        level_case("levels.json: " + name, {}, text)
    if os.path.exists(os.path.join(WORK, "pwned")):
        record("a uri's $(command) was run", "refused", "ran", "", 0)


def url_cases():
    for variable in ["SPOTLESS_TIME_SERVER_URL", "SPOTLESS_USER_LOCATION_URL", "SPOTLESS_GOOGLE_SHEET_BASE_URL"]:
        for value in ["file:///etc/passwd", "gopher://x.example/", "", "http://", "https:///x", "ftp://x",
                      "http://a b/", "javascript:alert(1)"]:
            data = tempfile.mkdtemp(dir=WORK)
            code, _, err, seconds = run(["--headless", "--frames", "3", "--data-dir", data], {variable: value})
            record(f"{variable}={value}", "refused", code, err, seconds)


def sheet_cases():
    fifo = os.path.join(WORK, "sheet.fifo")
    os.mkfifo(fifo)
    big = os.path.join(WORK, "big.csv")
    with open(big, "w") as f:
        f.write("a,b\n" * (3 << 20))
    for source in ["/dev/zero", "/dev/urandom", fifo, WORK, "/proc/self/mem", "/proc/self/pagemap", big]:
        code, _, err, seconds = run(["sheet", source])
        record("sheet " + source, "refused", code, err, seconds)


def http_cases():
    answers = {"cut-in-headers": b"HTTP/1.1 200 OK\r\nContent-Le",
               "cut-after-status": b"HTTP/1.1 200 OK\r\n",
               "cut-in-body": b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\na,b\n",
               "cut-in-chunk": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\na,b\n",
               "empty": b"",
               "garbage": b"\x00\xffnot http at all\r\n\r\n",
               "huge-length": b"HTTP/1.1 200 OK\r\nContent-Length: 100000000000\r\n\r\na,b\n",
               "9MB-body": b"HTTP/1.1 200 OK\r\nContent-Length: 9437184\r\n\r\n" + b"a,b\n" * (9437184 // 4)}
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(8)
    port = server.getsockname()[1]
    current = {}

    def serve():
        while True:
            try:
                conn, _ = server.accept()
            except OSError:
                return
            conn.recv(65536)
            try:
                conn.sendall(current["answer"])
            except OSError:
                pass
            conn.close()
    threading.Thread(target=serve, daemon=True).start()
    for name, answer in answers.items():
        current["answer"] = answer
        code, _, err, seconds = run(["sheet", "https://docs.google.com/spreadsheets/d/abc/edit"],
                                    {"SPOTLESS_GOOGLE_SHEET_BASE_URL": f"http://127.0.0.1:{port}/"})
        record("HTTP answer " + name, "refused", code, err, seconds, allowed=(1,))
    server.close()


def folder_and_signal_cases():
    data = tempfile.mkdtemp(dir=WORK)
    lock = open(os.path.join(data, "spotless.lock"), "w")
    fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    code, _, err, seconds = run(["--headless", "--frames", "3", "--data-dir", data])
    record("data folder locked by another game", "refused", code, err, seconds)
    lock.close()
    code, _, err, seconds = run(["--headless", "--frames", "3", "--data-dir", data])
    record("the same folder once freed", "ok", code, err, seconds)
    out = os.path.join(WORK, "old.glb")
    with open(out, "w") as f:
        f.write("old")

    def full_disk():
        limits()
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (1024, 1024))
    code, _, err, seconds = run(["export-level", "duck", out], pre=full_disk)
    kept = open(out, "rb").read() == b"old"
    record("export-level on a full disk" + ("" if kept else " (OLD FILE LOST)"), "refused", code if kept else "lost",
           err, seconds, allowed=(1,))
    for sig in [signal.SIGHUP, signal.SIGTERM, signal.SIGINT]:
        data = tempfile.mkdtemp(dir=WORK)
        p = subprocess.Popen([BINARY, "--headless", "--autoplay", "3", "--data-dir", data], env=ENV,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, preexec_fn=limits)
        time.sleep(2)
        p.send_signal(sig)
        try:
            _, err = p.communicate(timeout=30)
            code = p.returncode
        except subprocess.TimeoutExpired:
            p.kill()
            code, err = "hang", ""
        saved = os.path.exists(os.path.join(data, "prefs.db"))
        # Ended by itself (exit 1: levels left unplayed), the store on disk.
        record(f"{signal.Signals(sig).name} mid-run" + ("" if saved else " (NO STORE)"), "ok",
               code if saved else "unsaved", err, 0, allowed=(1,))


try:
    main_cases()
    url_cases()
    sheet_cases()
    http_cases()
    folder_and_signal_cases()
finally:
    shutil.rmtree(WORK, ignore_errors=True)
faults = results.count("FAULT")
print(f"{len(results)} cases: {results.count('refused')} refused, {results.count('ok')} ok, {faults} faults")
sys.exit(1 if faults else 0)
