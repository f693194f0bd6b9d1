"""Procedural meshes and a small binary glTF writer for scripts/make-models.py.

Pure standard library (struct, json, math); Pillow only to encode textures.
Right-handed, +Y up, metres. Every builder returns a Geom whose vertices are
already placed; nodes add the pivots that animations turn.
"""

import io
import json
import math
import struct

# ---------------------------------------------------------------- vectors


def vsub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def vadd(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def vscale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def vcross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def vdot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def vnorm(a):
    n = math.sqrt(vdot(a, a))
    if n < 1e-12:
        return (0.0, 1.0, 0.0)
    return (a[0] / n, a[1] / n, a[2] / n)


def quat_axis(axis, degrees):
    ax = vnorm(axis)
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return (ax[0] * s, ax[1] * s, ax[2] * s, math.cos(h))


def quat_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def quat_euler(x=0.0, y=0.0, z=0.0):
    """Rotation about Z, then X, then Y (degrees), as the lessons' Euler angles."""
    q = quat_axis((0, 1, 0), y)
    q = quat_mul(q, quat_axis((1, 0, 0), x))
    return quat_mul(q, quat_axis((0, 0, 1), z))


def quat_rotate(q, v):
    x, y, z, w = q
    u = (x, y, z)
    t = vscale(vcross(u, v), 2)
    return vadd(vadd(v, vscale(t, w)), vcross(u, t))


# ---------------------------------------------------------------- geometry


class Geom:
    """Triangles with positions, normals and optional texture coordinates."""

    def __init__(self):
        self.pos = []
        self.nrm = []
        self.uv = []
        self.idx = []

    def append(self, other):
        base = len(self.pos)
        self.pos += other.pos
        self.nrm += other.nrm
        if other.uv or self.uv:
            if not self.uv:
                self.uv = [(0.0, 0.0)] * base
            self.uv += other.uv if other.uv else [(0.0, 0.0)] * len(other.pos)
        self.idx += [i + base for i in other.idx]
        return self

    def copy(self):
        g = Geom()
        g.pos, g.nrm, g.uv, g.idx = list(self.pos), list(self.nrm), list(self.uv), list(self.idx)
        return g

    def map(self, fn_pos, fn_nrm):
        self.pos = [fn_pos(p) for p in self.pos]
        self.nrm = [vnorm(fn_nrm(n)) for n in self.nrm]
        return self

    def move(self, x=0.0, y=0.0, z=0.0):
        return self.map(lambda p: (p[0] + x, p[1] + y, p[2] + z), lambda n: n)

    def scale(self, sx, sy=None, sz=None):
        sy = sx if sy is None else sy
        sz = sx if sz is None else sz
        return self.map(lambda p: (p[0] * sx, p[1] * sy, p[2] * sz),
                        lambda n: (n[0] / sx, n[1] / sy, n[2] / sz))

    def rotate(self, q):
        return self.map(lambda p: quat_rotate(q, p), lambda n: quat_rotate(q, n))

    def flip(self):
        self.idx = [self.idx[i + k] for i in range(0, len(self.idx), 3) for k in (0, 2, 1)]
        self.nrm = [vscale(n, -1) for n in self.nrm]
        return self

    def smooth_normals(self):
        acc = [(0.0, 0.0, 0.0)] * len(self.pos)
        for i in range(0, len(self.idx), 3):
            a, b, c = self.idx[i:i + 3]
            n = vcross(vsub(self.pos[b], self.pos[a]), vsub(self.pos[c], self.pos[a]))
            for k in (a, b, c):
                acc[k] = vadd(acc[k], n)
        self.nrm = [vnorm(n) for n in acc]
        return self

    def weld_normals(self):
        """Smooth normals across seams: vertices at the same place share one normal."""
        self.smooth_normals()
        groups = {}
        for i, p in enumerate(self.pos):
            groups.setdefault((round(p[0], 5), round(p[1], 5), round(p[2], 5)), []).append(i)
        for ids in groups.values():
            if len(ids) > 1:
                n = (0.0, 0.0, 0.0)
                for i in ids:
                    n = vadd(n, self.nrm[i])
                n = vnorm(n)
                for i in ids:
                    self.nrm[i] = n
        return self


def grid(rows, cols, fn, wrap_u=True):
    """A (rows+1) x (cols+1) vertex grid from fn(u, v) -> point; smooth normals."""
    g = Geom()
    for r in range(rows + 1):
        v = r / rows
        for c in range(cols + 1):
            u = c / cols
            g.pos.append(fn(u, v))
            g.uv.append((u, 1.0 - v))
    w = cols + 1
    for r in range(rows):
        for c in range(cols):
            a = r * w + c
            b, d, e = a + 1, a + w, a + w + 1
            g.idx += [a, b, d, b, e, d]
    g.weld_normals() if wrap_u else g.smooth_normals()
    return g


def lathe(profile, segs=32, arc=360.0, start=0.0):
    """Revolve a (radius, y) profile, listed bottom to top, about +Y."""
    rows = len(profile) - 1

    def at(u, v):
        r, y = profile[round(v * rows)]
        a = math.radians(start + arc * u)
        return (r * math.sin(a), y, r * math.cos(a))

    g = grid(rows, segs, at)
    return g


def sphere(r=0.5, segs=32, rings=16, squash=(1.0, 1.0, 1.0), bump=None):
    def at(u, v):
        th = math.pi * v
        ph = 2 * math.pi * u
        d = (math.sin(th) * math.sin(ph), -math.cos(th), math.sin(th) * math.cos(ph))
        rr = r * (1.0 + (bump(d, u, v) if bump else 0.0))
        return (d[0] * rr * squash[0], d[1] * rr * squash[1], d[2] * rr * squash[2])

    return grid(rings, segs, at)


def globe(r=0.5, segs=48, rings=24):
    """A sphere whose u runs with longitude the way equirectangular maps do."""
    def at(u, v):
        th = math.pi * (1.0 - v)
        ph = 2 * math.pi * u
        return (r * math.sin(th) * math.cos(ph), r * math.cos(th), -r * math.sin(th) * math.sin(ph))

    return grid(rings, segs, at)


def cylinder(r=0.5, h=1.0, segs=24, caps=True, r2=None, y0=0.0):
    r2 = r if r2 is None else r2
    if caps:
        prof = [(0.0, y0), (r, y0), (r, y0), (r2, y0 + h), (r2, y0 + h), (0.0, y0 + h)]
        g = lathe(prof[:2], segs)
        g.append(lathe(prof[2:4], segs))
        g.append(lathe(prof[4:], segs))
        return g
    return lathe([(r, y0), (r2, y0 + h)], segs)


def cone(r=0.5, h=1.0, segs=24, y0=0.0):
    g = lathe([(0.0, y0), (r, y0)], segs)
    return g.append(lathe([(r, y0), (0.0, y0 + h)], segs))


def torus(R=0.5, r=0.1, segs=32, tsegs=12, arc=360.0):
    def at(u, v):
        a = math.radians(arc * u)
        b = 2 * math.pi * v
        rr = R + r * math.cos(b)
        return (rr * math.cos(a), r * math.sin(b), -rr * math.sin(a))

    return grid(tsegs, segs, at)


def box(sx, sy, sz, cx=0.0, cy=0.0, cz=0.0):
    g = Geom()
    hx, hy, hz = sx / 2, sy / 2, sz / 2
    faces = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
    for n, u, v in faces:
        base = len(g.pos)
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = [n[k] * (hx, hy, hz)[k] + su * u[k] * (hx, hy, hz)[k] + sv * v[k] * (hx, hy, hz)[k]
                 for k in range(3)]
            g.pos.append((p[0] + cx, p[1] + cy, p[2] + cz))
            g.nrm.append(n)
            g.uv.append(((su + 1) / 2, (sv + 1) / 2))
        g.idx += [base, base + 1, base + 2, base, base + 2, base + 3]
    return g


def frame_along(path):
    """Tangent, normal, binormal at each point of a path (parallel transport)."""
    tangents = []
    for i in range(len(path)):
        a = path[max(i - 1, 0)]
        b = path[min(i + 1, len(path) - 1)]
        tangents.append(vnorm(vsub(b, a)))
    t0 = tangents[0]
    ref = (0, 0, 1) if abs(t0[2]) < 0.9 else (1, 0, 0)
    n = vnorm(vcross(ref, t0))
    frames = []
    for t in tangents:
        b = vnorm(vcross(t, n))
        n = vnorm(vcross(b, t))
        frames.append((t, n, b))
    return frames


def tube(path, radii, segs=16, caps=True):
    """Sweep a circle of radius radii[i] (or one radius) along a list of points."""
    if not isinstance(radii, (list, tuple)):
        radii = [radii] * len(path)
    frames = frame_along(path)
    rows = len(path) - 1

    def at(u, v):
        i = round(v * rows)
        t, n, b = frames[i]
        a = 2 * math.pi * u
        off = vadd(vscale(n, math.cos(a) * radii[i]), vscale(b, math.sin(a) * radii[i]))
        return vadd(path[i], off)

    g = grid(rows, segs, at)
    if caps:
        for i, sign in ((0, -1), (len(path) - 1, 1)):
            if radii[i] <= 1e-6:
                continue
            t, n, b = frames[i]
            cap = Geom()
            cap.pos.append(path[i])
            cap.nrm.append(vscale(t, sign))
            cap.uv.append((0.5, 0.5))
            for k in range(segs + 1):
                a = 2 * math.pi * k / segs
                cap.pos.append(vadd(path[i], vadd(vscale(n, math.cos(a) * radii[i]),
                                                  vscale(b, math.sin(a) * radii[i]))))
                cap.nrm.append(vscale(t, sign))
                cap.uv.append((0.5 + 0.5 * math.cos(a), 0.5 + 0.5 * math.sin(a)))
            for k in range(segs):
                if sign > 0:
                    cap.idx += [0, k + 1, k + 2]
                else:
                    cap.idx += [0, k + 2, k + 1]
            g.append(cap)
    return g


def curve(points, n=24):
    """A Catmull-Rom curve through points, n samples."""
    out = []
    m = len(points) - 1
    for k in range(n + 1):
        s = k / n * m
        i = min(int(s), m - 1)
        t = s - i
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, m)]
        out.append(tuple(0.5 * ((2 * p1[j]) + (-p0[j] + p2[j]) * t +
                                (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t * t +
                                (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t * t * t)
                          for j in range(3)))
    return out


def extrude(outline, depth, bulge=0.0):
    """A flat outline in XY (counter-clockwise), given thickness along Z.

    A fan from the outline's centroid: fine for the star-shaped outlines
    wings, petals and leaves have. bulge pushes the centre out of the plane."""
    cx = sum(p[0] for p in outline) / len(outline)
    cy = sum(p[1] for p in outline) / len(outline)
    g = Geom()
    n = len(outline)
    for side in (1, -1):
        base = len(g.pos)
        z = side * depth / 2
        g.pos.append((cx, cy, z + side * bulge))
        g.uv.append((0.5, 0.5))
        for p in outline:
            g.pos.append((p[0], p[1], z))
            g.uv.append((0.0, 0.0))
        for k in range(n):
            a, b = base + 1 + k, base + 1 + (k + 1) % n
            g.idx += [base, a, b] if side > 0 else [base, b, a]
    # rim
    base = len(g.pos)
    for p in outline:
        g.pos += [(p[0], p[1], depth / 2), (p[0], p[1], -depth / 2)]
        g.uv += [(0.0, 0.0), (0.0, 1.0)]
    for k in range(n):
        a = base + 2 * k
        b = base + 2 * ((k + 1) % n)
        g.idx += [a, a + 1, b, b, a + 1, b + 1]
    g.smooth_normals()
    return g


def terrain(sx, sz, rows, cols, height):
    """A height field over [-sx/2, sx/2] x [-sz/2, sz/2]; height(x, z) -> y."""
    def at(u, v):
        x = (u - 0.5) * sx
        z = (v - 0.5) * sz
        return (x, height(x, z), z)

    g = grid(rows, cols, at, wrap_u=False)
    g.flip()  # the grid winds towards -Y for a surface facing up
    g.smooth_normals()
    return g


class Noise:
    """Value noise from a fixed seed: the same model on every run."""

    def __init__(self, seed, size=64):
        import random
        rnd = random.Random(seed)
        self.size = size
        self.t = [rnd.random() for _ in range(size * size * size)]

    def at(self, x, y, z=0.0):
        s = self.size

        def lat(i, j, k):
            return self.t[((i % s) * s + (j % s)) * s + (k % s)]

        xi, yi, zi = math.floor(x), math.floor(y), math.floor(z)
        fx, fy, fz = x - xi, y - yi, z - zi
        fx, fy, fz = [f * f * (3 - 2 * f) for f in (fx, fy, fz)]
        r = 0.0
        for dx in (0, 1):
            for dy in (0, 1):
                for dz in (0, 1):
                    w = (fx if dx else 1 - fx) * (fy if dy else 1 - fy) * (fz if dz else 1 - fz)
                    r += w * lat(xi + dx, yi + dy, zi + dz)
        return r

    def fbm(self, x, y, z=0.0, octaves=4):
        r, a, f, tot = 0.0, 1.0, 1.0, 0.0
        for _ in range(octaves):
            r += a * self.at(x * f, y * f, z * f)
            tot += a
            a *= 0.5
            f *= 2.0
        return r / tot


# ---------------------------------------------------------------- glTF writer


class Model:
    def __init__(self):
        self.nodes = []
        self.meshes = []
        self.materials = []
        self.images = []
        self.animations = []
        self.roots = []
        self._mat_names = {}

    def material(self, name, color, metallic=0.0, rough=0.7, emissive=None, alpha=None,
                 double=False, texture=None, emissive_texture=None):
        if name in self._mat_names:
            return self._mat_names[name]
        m = {"name": name, "pbrMetallicRoughness": {
            "baseColorFactor": [round(c, 4) for c in (list(color) + [1.0])[:4]],
            "metallicFactor": metallic, "roughnessFactor": rough}}
        if alpha is not None:
            m["pbrMetallicRoughness"]["baseColorFactor"][3] = alpha
            m["alphaMode"] = "BLEND"
        if emissive:
            m["emissiveFactor"] = [round(c, 4) for c in emissive]
        if double:
            m["doubleSided"] = True
        if texture is not None:
            self.images.append(texture)
            m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": len(self.images) - 1}
        if emissive_texture is not None:
            self.images.append(emissive_texture)
            m["emissiveTexture"] = {"index": len(self.images) - 1}
        self.materials.append(m)
        self._mat_names[name] = len(self.materials) - 1
        return len(self.materials) - 1

    def node(self, name, parts=None, parent=None, t=None, r=None, s=None):
        """parts: list of (Geom, material index). Returns the node index."""
        n = {"name": name}
        if parts:
            self.meshes.append((name, parts))
            n["mesh"] = len(self.meshes) - 1
        if t is not None and any(abs(c) > 1e-9 for c in t):
            n["translation"] = [round(c, 6) for c in t]
        if r is not None and abs(r[3] - 1.0) > 1e-9:
            n["rotation"] = [round(c, 6) for c in r]
        if s is not None and any(abs(c - 1.0) > 1e-9 for c in s):
            n["scale"] = [round(c, 6) for c in s]
        self.nodes.append(n)
        i = len(self.nodes) - 1
        if parent is None:
            self.roots.append(i)
        else:
            self.nodes[parent].setdefault("children", []).append(i)
        return i

    def animation(self, name, channels):
        """channels: list of (node, path, times, values)."""
        self.animations.append((name, channels))

    def write(self, path):
        data = self.encode()
        with open(path, "wb") as f:
            f.write(data)
        return len(data)

    def encode(self):
        bin_ = bytearray()
        views, accessors = [], []

        def view(raw, target=None):
            while len(bin_) % 4:
                bin_.append(0)
            v = {"buffer": 0, "byteOffset": len(bin_), "byteLength": len(raw)}
            if target:
                v["target"] = target
            bin_.extend(raw)
            views.append(v)
            return len(views) - 1

        def floats(rows, kind, target=None, bounds=False):
            flat = [c for row in rows for c in (row if isinstance(row, (list, tuple)) else (row,))]
            acc = {"bufferView": view(struct.pack("<%df" % len(flat), *flat), target),
                   "componentType": 5126, "count": len(rows), "type": kind}
            if bounds:
                width = len(flat) // len(rows)
                # bounds of the stored float32 values, so readers may compare exactly
                stored = struct.unpack("<%df" % len(flat), struct.pack("<%df" % len(flat), *flat))
                acc["min"] = [min(stored[i::width]) for i in range(width)]
                acc["max"] = [max(stored[i::width]) for i in range(width)]
            accessors.append(acc)
            return len(accessors) - 1

        meshes = []
        for name, parts in self.meshes:
            prims = []
            for geom, mat in parts:
                attrs = {"POSITION": floats(geom.pos, "VEC3", 34962, True),
                         "NORMAL": floats(geom.nrm, "VEC3", 34962)}
                mdef = self.materials[mat]
                if geom.uv and ("baseColorTexture" in mdef["pbrMetallicRoughness"] or "emissiveTexture" in mdef):
                    attrs["TEXCOORD_0"] = floats(geom.uv, "VEC2", 34962)
                big = len(geom.pos) > 65535
                fmt = "<%dI" if big else "<%dH"
                raw = struct.pack(fmt % len(geom.idx), *geom.idx)
                accessors.append({"bufferView": view(raw, 34963),
                                  "componentType": 5125 if big else 5123,
                                  "count": len(geom.idx), "type": "SCALAR",
                                  "min": [min(geom.idx)], "max": [max(geom.idx)]})
                prims.append({"attributes": attrs, "indices": len(accessors) - 1,
                              "material": mat, "mode": 4})
            meshes.append({"name": name, "primitives": prims})

        images = []
        for img in self.images:
            buf = io.BytesIO()
            img.save(buf, format="PNG", optimize=True)
            images.append({"bufferView": view(buf.getvalue()), "mimeType": "image/png"})

        anims = []
        for name, channels in self.animations:
            samplers, chans = [], []
            for node, path, times, values in channels:
                inp = floats(list(times), "SCALAR", None, True)
                kind = "VEC4" if path == "rotation" else "VEC3"
                out = floats([list(v) for v in values], kind)
                samplers.append({"input": inp, "output": out, "interpolation": "LINEAR"})
                chans.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
            anims.append({"name": name, "samplers": samplers, "channels": chans})

        doc = {"asset": {"version": "2.0", "generator": "kitab make-models.py"},
               "scene": 0, "scenes": [{"nodes": self.roots}], "nodes": self.nodes,
               "meshes": meshes, "materials": self.materials,
               "accessors": accessors, "bufferViews": views,
               "buffers": [{"byteLength": len(bin_)}]}
        if images:
            doc["images"] = images
            doc["samplers"] = [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 33071}]
            doc["textures"] = [{"sampler": 0, "source": i} for i in range(len(images))]
        if anims:
            doc["animations"] = anims
        js = json.dumps(doc, separators=(",", ":"), ensure_ascii=False).encode("utf-8")
        js += b" " * ((4 - len(js) % 4) % 4)
        while len(bin_) % 4:
            bin_.append(0)
        total = 12 + 8 + len(js) + 8 + len(bin_)
        out = bytearray(struct.pack("<III", 0x46546C67, 2, total))
        out += struct.pack("<II", len(js), 0x4E4F534A) + js
        out += struct.pack("<II", len(bin_), 0x004E4942) + bin_
        return bytes(out)
