#!/usr/bin/env python3
"""Writes assets/levels/robot.glb, the toy robot level: a low-poly glTF binary made of boxes and prisms,
placed by a node hierarchy (a turned head, swung arms), with one material per colour and a striped chest
texture. The game welds, scales and subdivides it at start-up, like any model a designer brings. The
shipped file is Draco-packed, as exporters write glTF by default: the plain binary is packed with the
draco_transcoder of Debian's draco package (bash scripts/deps.sh draco) at its default settings;
--plain keeps it unpacked (twice the size).

Run from the repository root: python3 scripts/make_robot_model.py [--plain] [OUTPUT]"""
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ARGS = [a for a in sys.argv[1:] if a != "--plain"]
PLAIN = "--plain" in sys.argv[1:]
OUTPUT = ARGS[0] if ARGS else "assets/levels/robot.glb"

# Base colour factors are linear, as the format says.
MATERIALS = [
    ("body", (0.05, 0.25, 0.62)),
    ("metal", (0.55, 0.57, 0.60)),
    ("dark", (0.02, 0.02, 0.03)),
    ("lamp", (1.00, 0.62, 0.03)),
    ("chest", (1.00, 1.00, 1.00)),  # coloured by its texture
]
MATERIAL = {name: i for i, (name, _) in enumerate(MATERIALS)}


def box(size):
    """A box centred on the origin: every face with its own four corners, normals and texture coordinates."""
    hx, hy, hz = (s / 2 for s in size)
    faces = [  # normal, then two axes spanning the face (their cross product is the normal)
        ((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
        ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
        ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0)),
    ]
    positions, normals, uvs, indices = [], [], [], []
    for n, u, v in faces:
        base = len(positions)
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = [n[k] + su * u[k] + sv * v[k] for k in range(3)]
            positions.append((p[0] * hx, p[1] * hy, p[2] * hz))
            normals.append(n)
            uvs.append(((su + 1) / 2, (1 - sv) / 2))
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return positions, normals, uvs, indices


def prism(radius, height, sides):
    """An upright prism with its caps, centred on the origin."""
    positions, normals, uvs, indices = [], [], [], []
    h = height / 2
    for i in range(sides):
        a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
        mid = (a0 + a1) / 2
        n = (math.cos(mid), 0, -math.sin(mid))
        base = len(positions)
        for a, y in ((a0, -h), (a1, -h), (a1, h), (a0, h)):
            positions.append((radius * math.cos(a), y, -radius * math.sin(a)))
            normals.append(n)
            uvs.append((i / sides, 0.5))
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    for y, n in ((h, (0, 1, 0)), (-h, (0, -1, 0))):
        centre = len(positions)
        positions.append((0, y, 0))
        normals.append(n)
        uvs.append((0.5, 0.5))
        for i in range(sides):
            a = 2 * math.pi * i / sides
            positions.append((radius * math.cos(a), y, -radius * math.sin(a)))
            normals.append(n)
            uvs.append((0.5, 0.5))
        for i in range(sides):
            j, k = centre + 1 + i, centre + 1 + (i + 1) % sides
            indices += [centre, j, k] if y > 0 else [centre, k, j]
    return positions, normals, uvs, indices


def stripes_png(width, height):
    """Amber and dark stripes across a panel, as a PNG."""
    rows = b""
    for y in range(height):
        row = b"\x00"
        for x in range(width):
            row += bytes((250, 180, 30)) if ((x + y) // 4) % 2 == 0 else bytes((40, 40, 48))
        rows += row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def quaternion(axis, degrees):
    s = math.sin(math.radians(degrees) / 2)
    return [axis[0] * s, axis[1] * s, axis[2] * s, math.cos(math.radians(degrees) / 2)]


class Glb:
    def __init__(self):
        self.binary = bytearray()
        self.gltf = {
            "asset": {"version": "2.0", "generator": "scripts/make_robot_model.py"},
            "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [], "meshes": [], "accessors": [],
            "bufferViews": [], "buffers": [],
            "materials": [{"name": name, "pbrMetallicRoughness": {"baseColorFactor": [*colour, 1],
                                                                  "metallicFactor": 0, "roughnessFactor": 0.6}}
                          for name, colour in MATERIALS],
        }

    def view(self, data):
        while len(self.binary) % 4:
            self.binary.append(0)
        self.gltf["bufferViews"].append({"buffer": 0, "byteOffset": len(self.binary), "byteLength": len(data)})
        self.binary += data
        return len(self.gltf["bufferViews"]) - 1

    def accessor(self, values, kind, component):
        fmt = "<" + {5126: "f", 5125: "I"}[component] * len(values[0])
        view = self.view(b"".join(struct.pack(fmt, *v) for v in values))
        accessor = {"bufferView": view, "componentType": component, "count": len(values), "type": kind}
        if kind == "VEC3":
            accessor["min"] = [min(v[k] for v in values) for k in range(3)]
            accessor["max"] = [max(v[k] for v in values) for k in range(3)]
        self.gltf["accessors"].append(accessor)
        return len(self.gltf["accessors"]) - 1

    def mesh(self, geometry, material):
        positions, normals, uvs, indices = geometry
        attributes = {"POSITION": self.accessor(positions, "VEC3", 5126),
                      "NORMAL": self.accessor(normals, "VEC3", 5126),
                      "TEXCOORD_0": self.accessor(uvs, "VEC2", 5126)}
        primitive = {"attributes": attributes, "material": MATERIAL[material],
                     "indices": self.accessor([(i,) for i in indices], "SCALAR", 5125)}
        self.gltf["meshes"].append({"primitives": [primitive]})
        return len(self.gltf["meshes"]) - 1

    def node(self, name, parent=None, mesh=None, translation=None, rotation=None):
        node = {"name": name}
        if mesh is not None:
            node["mesh"] = mesh
        if translation:
            node["translation"] = list(translation)
        if rotation:
            node["rotation"] = rotation
        self.gltf["nodes"].append(node)
        index = len(self.gltf["nodes"]) - 1
        if parent is not None:
            self.gltf["nodes"][parent].setdefault("children", []).append(index)
        return index

    def texture(self, material, png):
        self.gltf["images"] = [{"bufferView": self.view(png), "mimeType": "image/png"}]
        self.gltf["textures"] = [{"source": 0}]
        self.gltf["materials"][MATERIAL[material]]["pbrMetallicRoughness"]["baseColorTexture"] = {"index": 0}

    def write(self, path):
        while len(self.binary) % 4:
            self.binary.append(0)
        self.gltf["buffers"] = [{"byteLength": len(self.binary)}]
        text = json.dumps(self.gltf, separators=(",", ":")).encode()
        text += b" " * (-len(text) % 4)
        body = struct.pack("<II", len(text), 0x4E4F534A) + text
        body += struct.pack("<II", len(self.binary), 0x004E4942) + bytes(self.binary)
        with open(path, "wb") as f:
            f.write(struct.pack("<III", 0x46546C67, 2, 12 + len(body)) + body)


def main():
    glb = Glb()
    glb.texture("chest", stripes_png(32, 32))
    robot = glb.node("robot")
    # Feet and legs stand on the ground; the body sits on them.
    for side, x in (("left", -0.5), ("right", 0.5)):
        glb.node(side + " foot", robot, glb.mesh(box((0.65, 0.25, 1.3)), "dark"), (x, 0.125, 0.2))
        glb.node(side + " leg", robot, glb.mesh(box((0.4, 0.6, 0.4)), "metal"), (x, 0.55, 0))
    body = glb.node("body", robot, glb.mesh(box((2.0, 1.4, 2.2)), "body"), (0, 1.55, 0))
    glb.node("chest panel", body, glb.mesh(box((1.1, 0.7, 0.08)), "chest"), (0, 0.05, 1.12))
    pack = glb.node("jet pack", body, glb.mesh(box((1.4, 1.2, 0.6)), "metal"), (0, 0.05, -1.4))
    for x in (-0.4, 0.4):
        glb.node("thruster", pack, glb.mesh(prism(0.2, 0.5, 10), "dark"), (x, -0.8, 0))
    # The arms hang from their shoulders, swung outwards.
    for side, x, swing in (("left", -1.15, -15), ("right", 1.15, 15)):
        shoulder = glb.node(side + " shoulder", body, None, (x, 0.45, 0), quaternion((0, 0, 1), swing))
        glb.node(side + " arm", shoulder, glb.mesh(box((0.35, 1.1, 0.35)), "metal"), (0, -0.5, 0))
        glb.node(side + " hand", shoulder, glb.mesh(prism(0.26, 0.3, 8), "dark"), (0, -1.2, 0))
    neck = glb.node("neck", body, glb.mesh(prism(0.2, 0.3, 8), "dark"), (0, 0.8, 0))
    head = glb.node("head", neck, glb.mesh(box((1.2, 0.8, 0.9)), "metal"), (0, 0.5, 0),
                    quaternion((0, 1, 0), 15))
    for x in (-0.27, 0.27):
        glb.node("eye", head, glb.mesh(prism(0.14, 0.1, 10), "lamp"), (x, 0.08, 0.46),
                 quaternion((1, 0, 0), 90))
    glb.node("antenna", head, glb.mesh(prism(0.04, 0.3, 6), "dark"), (0, 0.55, 0))
    glb.node("antenna lamp", head, glb.mesh(box((0.18, 0.18, 0.18)), "lamp"), (0, 0.75, 0))
    if PLAIN:
        glb.write(OUTPUT)
        return
    if shutil.which("draco_transcoder") is None:
        sys.exit("make_robot_model.py: draco_transcoder not found (bash scripts/deps.sh draco installs it; "
                 "--plain writes the file unpacked)")
    with tempfile.TemporaryDirectory() as folder:
        plain = os.path.join(folder, "robot.glb")
        glb.write(plain)
        subprocess.run(["draco_transcoder", "-i", plain, "-o", OUTPUT], check=True, stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
