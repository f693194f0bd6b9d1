#!/usr/bin/python3
"""Re-read every content/models/*.glb and check that it is a sound binary glTF.

Checks the header and chunk lengths, that every buffer view lies inside the
BIN chunk, every accessor inside its view, index values below the vertex
count, position min/max equal to the data, animation inputs rising, and the
node tree a forest whose roots are the scene's nodes. Exits 1 on any fault.

    /usr/bin/python3 scripts/check-models.py [--preview DIR] [files...]

--preview draws each model, flat shaded from the front, three-quarters and above,
into DIR/<name>.png (for a person to look at; nothing is compared).
"""

import glob
import io
import json
import math
import os
import struct
import sys

SIZES = {5120: 1, 5121: 1, 5122: 2, 5123: 2, 5125: 4, 5126: 4}
WIDTH = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
FMT = {5120: "b", 5121: "B", 5122: "h", 5123: "H", 5125: "I", 5126: "f"}


class Fault(Exception):
    pass


def need(cond, msg):
    if not cond:
        raise Fault(msg)


def parse(data):
    need(len(data) >= 20, "shorter than a header")
    magic, version, total = struct.unpack_from("<III", data, 0)
    need(magic == 0x46546C67, "not glTF magic")
    need(version == 2, "version %d" % version)
    need(total == len(data), "header length %d, file %d" % (total, len(data)))
    jlen, jtype = struct.unpack_from("<II", data, 12)
    need(jtype == 0x4E4F534A, "first chunk is not JSON")
    need(jlen % 4 == 0 and 20 + jlen <= total, "JSON chunk length %d" % jlen)
    doc = json.loads(data[20:20 + jlen].decode("utf-8"))
    off = 20 + jlen
    binary = b""
    if off < total:
        need(off + 8 <= total, "truncated BIN chunk header")
        blen, btype = struct.unpack_from("<II", data, off)
        need(btype == 0x004E4942, "second chunk is not BIN")
        need(blen % 4 == 0 and off + 8 + blen == total, "BIN chunk length %d" % blen)
        binary = data[off + 8:off + 8 + blen]
    return doc, binary


def read_accessor(doc, binary, i):
    acc = doc["accessors"][i]
    view = doc["bufferViews"][acc["bufferView"]]
    width = WIDTH[acc["type"]]
    size = SIZES[acc["componentType"]]
    stride = view.get("byteStride", width * size)
    start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    need(start % size == 0, "accessor %d misaligned" % i)
    end = start + stride * (acc["count"] - 1) + width * size
    need(acc["count"] > 0, "accessor %d empty" % i)
    need(end <= view.get("byteOffset", 0) + view["byteLength"], "accessor %d beyond its view" % i)
    fmt = "<%d%s" % (width, FMT[acc["componentType"]])
    return [struct.unpack_from(fmt, binary, start + k * stride) for k in range(acc["count"])]


def check(doc, binary):
    need(doc.get("asset", {}).get("version") == "2.0", "asset.version")
    buffers = doc.get("buffers", [])
    need(len(buffers) == 1 and buffers[0]["byteLength"] <= len(binary), "buffer length")
    for i, v in enumerate(doc.get("bufferViews", [])):
        need(v["buffer"] == 0, "view %d buffer" % i)
        need(v.get("byteOffset", 0) + v["byteLength"] <= buffers[0]["byteLength"],
             "view %d beyond the buffer" % i)
    data = {}
    for i, a in enumerate(doc.get("accessors", [])):
        data[i] = read_accessor(doc, binary, i)
    nodes = doc.get("nodes", [])
    meshes = doc.get("meshes", [])
    mats = doc.get("materials", [])
    for m, mesh in enumerate(meshes):
        need(mesh["primitives"], "mesh %d has no primitive" % m)
        for p in mesh["primitives"]:
            pos_i = p["attributes"]["POSITION"]
            pos = data[pos_i]
            acc = doc["accessors"][pos_i]
            need("min" in acc and "max" in acc, "mesh %d positions without min/max" % m)
            for k in range(3):
                need(acc["min"][k] == min(v[k] for v in pos) and acc["max"][k] == max(v[k] for v in pos),
                     "mesh %d position bounds differ from the data" % m)
            for name, ai in p["attributes"].items():
                need(len(data[ai]) == len(pos), "mesh %d %s count" % (m, name))
                need(all(math.isfinite(c) for v in data[ai] for c in v), "mesh %d %s not finite" % (m, name))
            idx = [v[0] for v in data[p["indices"]]]
            need(len(idx) % 3 == 0, "mesh %d index count not triangles" % m)
            need(max(idx) < len(pos), "mesh %d index out of range" % m)
            need(0 <= p.get("material", 0) < len(mats), "mesh %d material" % m)
    for t in doc.get("textures", []):
        need(0 <= t["source"] < len(doc.get("images", [])), "texture source")
    for im in doc.get("images", []):
        v = doc["bufferViews"][im["bufferView"]]
        o = v.get("byteOffset", 0)
        need(binary[o:o + 8] == b"\x89PNG\r\n\x1a\n", "image is not PNG")
    parent = {}
    for i, n in enumerate(nodes):
        need(n.get("name"), "node %d has no name" % i)
        if "mesh" in n:
            need(0 <= n["mesh"] < len(meshes), "node %d mesh" % i)
        for c in n.get("children", []):
            need(0 <= c < len(nodes) and c != i, "node %d child %d" % (i, c))
            need(c not in parent, "node %d has two parents" % c)
            parent[c] = i
        if "rotation" in n:
            need(abs(sum(c * c for c in n["rotation"]) - 1) < 1e-3, "node %d rotation not unit" % i)
    roots = doc["scenes"][doc.get("scene", 0)]["nodes"]
    need(sorted(roots) == sorted(i for i in range(len(nodes)) if i not in parent), "scene roots")
    for i in range(len(nodes)):
        seen, k = set(), i
        while k in parent:
            need(k not in seen, "node cycle at %d" % i)
            seen.add(k)
            k = parent[k]
    for a in doc.get("animations", []):
        for ch in a["channels"]:
            s = a["samplers"][ch["sampler"]]
            need(0 <= ch["target"]["node"] < len(nodes), "animation target")
            t = [v[0] for v in data[s["input"]]]
            need(all(t[k] < t[k + 1] for k in range(len(t) - 1)), "animation times not rising")
            need(len(data[s["output"]]) == len(t), "animation output count")
            kind = doc["accessors"][s["output"]]["type"]
            need(kind == ("VEC4" if ch["target"]["path"] == "rotation" else "VEC3"), "animation output type")
            need("min" in doc["accessors"][s["input"]] and "max" in doc["accessors"][s["input"]],
                 "animation times without min/max")
    return nodes


# ---------------------------------------------------------------- preview


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def trs(n):
    if "matrix" in n:
        m = n["matrix"]
        return [[m[j * 4 + i] for j in range(4)] for i in range(4)]
    tx, ty, tz = n.get("translation", [0, 0, 0])
    x, y, z, w = n.get("rotation", [0, 0, 0, 1])
    sx, sy, sz = n.get("scale", [1, 1, 1])
    r = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
         [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
         [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
    return [[r[0][0] * sx, r[0][1] * sy, r[0][2] * sz, tx],
            [r[1][0] * sx, r[1][1] * sy, r[1][2] * sz, ty],
            [r[2][0] * sx, r[2][1] * sy, r[2][2] * sz, tz], [0, 0, 0, 1]]


def preview(doc, binary, out_path):
    from PIL import Image, ImageDraw
    textures = []
    for t in doc.get("textures", []):
        im = doc["images"][t["source"]]
        v = doc["bufferViews"][im["bufferView"]]
        o = v.get("byteOffset", 0)
        textures.append(Image.open(io.BytesIO(binary[o:o + v["byteLength"]])).convert("RGBA"))
    tris = []
    nodes = doc["nodes"]

    def visit(i, m):
        m = mat_mul(m, trs(nodes[i]))
        if "mesh" in nodes[i]:
            for p in doc["meshes"][nodes[i]["mesh"]]["primitives"]:
                pos = read_accessor(doc, binary, p["attributes"]["POSITION"])
                uv = (read_accessor(doc, binary, p["attributes"]["TEXCOORD_0"])
                      if "TEXCOORD_0" in p["attributes"] else None)
                idx = [v[0] for v in read_accessor(doc, binary, p["indices"])]
                mat = doc["materials"][p.get("material", 0)]
                pbr = mat.get("pbrMetallicRoughness", {})
                col = pbr.get("baseColorFactor", [1, 1, 1, 1])
                tex = textures[pbr["baseColorTexture"]["index"]] if "baseColorTexture" in pbr else None
                emi = mat.get("emissiveFactor", [0, 0, 0])
                etex = textures[mat["emissiveTexture"]["index"]] if "emissiveTexture" in mat else None
                wp = [tuple(sum(m[r][k] * v[k] for k in range(3)) + m[r][3] for r in range(3)) for v in pos]
                for k in range(0, len(idx), 3):
                    a, b, c = idx[k:k + 3]
                    cc = col
                    if tex is not None and uv is not None:
                        u = (uv[a][0] + uv[b][0] + uv[c][0]) / 3
                        w = (uv[a][1] + uv[b][1] + uv[c][1]) / 3
                        px = tex.getpixel((int(u % 1 * (tex.width - 1)), int(min(max(w, 0), 1) * (tex.height - 1))))
                        cc = [col[0] * px[0] / 255, col[1] * px[1] / 255, col[2] * px[2] / 255, col[3] * px[3] / 255]
                    ee = emi
                    if etex is not None and uv is not None:
                        px = etex.getpixel((int(u % 1 * (etex.width - 1)), int(min(max(w, 0), 1) * (etex.height - 1))))
                        ee = [emi[j] * px[j] / 255 for j in range(3)]
                    tris.append((wp[a], wp[b], wp[c], cc, ee, mat.get("alphaMode") == "BLEND", mat.get("doubleSided", False)))
        for ch in nodes[i].get("children", []):
            visit(ch, m)

    ident = [[1 if i == j else 0 for j in range(4)] for i in range(4)]
    for r in doc["scenes"][doc.get("scene", 0)]["nodes"]:
        visit(r, ident)
    pts = [p for t in tris for p in t[:3]]
    lo = [min(p[k] for p in pts) for k in range(3)]
    hi = [max(p[k] for p in pts) for k in range(3)]
    centre = [(lo[k] + hi[k]) / 2 for k in range(3)]
    extent = max(math.dist(p, centre) for p in pts) or 1.0
    size = 360
    img = Image.new("RGB", (size * 3, size), (236, 236, 230))
    draw = ImageDraw.Draw(img, "RGBA")
    light = (-0.4, 0.7, -0.6)
    ln = math.sqrt(sum(c * c for c in light))
    light = [c / ln for c in light]
    for view, yaw, pitch in ((0, 0.0, 0.0), (1, 35.0, 25.0), (2, 0.0, 89.0)):
        cy, sy = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
        cp, sp = math.cos(math.radians(pitch)), math.sin(math.radians(pitch))

        def cam(p):
            x, y, z = p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]
            # seen from +Z looking back, the way glTF models face; depth grows away
            x, z = x * cy - z * sy, x * sy + z * cy
            y, z = y * cp - z * sp, y * sp + z * cp
            return x, y, -z

        drawn = []
        for a, b, c, col, emi, blend, double in tris:
            A, B, C = cam(a), cam(b), cam(c)
            n = ((B[1] - A[1]) * (C[2] - A[2]) - (B[2] - A[2]) * (C[1] - A[1]),
                 (B[2] - A[2]) * (C[0] - A[0]) - (B[0] - A[0]) * (C[2] - A[2]),
                 (B[0] - A[0]) * (C[1] - A[1]) - (B[1] - A[1]) * (C[0] - A[0]))
            nl = math.sqrt(sum(k * k for k in n)) or 1.0
            n = [-k / nl for k in n]  # the depth axis mirrors the winding
            if n[2] > 0 and not blend and not double:
                continue  # facing away from the camera
            shade = 0.35 + 0.65 * abs(min(0.0, -(n[0] * light[0] + n[1] * light[1] + n[2] * light[2])))
            if n[2] > 0:
                shade *= 0.6
            rgb = [min(1.0, col[k] * shade + emi[k]) for k in range(3)]
            alpha = col[3] if blend else 1.0
            depth = (A[2] + B[2] + C[2]) / 3
            drawn.append((depth, [A, B, C], rgb, alpha))
        drawn.sort(key=lambda d: -d[0])
        s = size * 0.45 / extent
        for depth, P, rgb, alpha in drawn:
            poly = [(view * size + size / 2 + p[0] * s, size / 2 - p[1] * s) for p in P]
            draw.polygon(poly, fill=tuple(int(k * 255) for k in rgb) + (int(alpha * 255),))
    img.save(out_path)


def main(argv):
    prev = None
    files = []
    k = 0
    while k < len(argv):
        if argv[k] == "--preview":
            prev = argv[k + 1]
            k += 2
        else:
            files.append(argv[k])
            k += 1
    if not files:
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "models")
        files = sorted(glob.glob(os.path.join(root, "*.glb")))
    bad = 0
    for f in files:
        try:
            with open(f, "rb") as fh:
                doc, binary = parse(fh.read())
            nodes = check(doc, binary)
            print("ok   %s (%d nodes, %d animations)" % (os.path.basename(f), len(nodes),
                                                        len(doc.get("animations", []))))
            if prev:
                os.makedirs(prev, exist_ok=True)
                preview(doc, binary, os.path.join(prev, os.path.basename(f)[:-4] + ".png"))
        except (Fault, KeyError, IndexError, TypeError, ValueError, struct.error) as e:
            bad += 1
            print("FAIL %s: %s" % (os.path.basename(f), e))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
