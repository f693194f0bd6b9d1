#!/usr/bin/python3
# Draws the pictures the content's sprites show: one PNG per sprite, named after it, in
# content/pictures/, with the Texture2D asset (content/pictures/<name>.json) that the sprite
# (content/sprites/<name>.json, rewritten here) names. Each is drawn at four times twice the sprite's size and scaled down to twice
# it, so the edges are smooth. The sprite's colour is the picture's main colour; the sprite
# itself is tinted white so the picture keeps its colours.
#   /usr/bin/python3 scripts/make-pictures.py    (needs Debian's python3-pil)
import json
import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "content", "sprites")
PICTURES = os.path.join(ROOT, "content", "pictures")
# Each sprite's main colour (its tint before it showed a picture) and size in pixels.
SPRITES_DRAWN = {
    "ar_corps_humain": ("#AD1457", (140, 90)),
    "atome": ("#5E35B1", (140, 90)),
    "barrage_bouton": ("#00897B", (120, 120)),
    "cellule": ("#4CAF50", (140, 90)),
    "circuit": ("#FBC02D", (140, 90)),
    "coeur": ("#E53935", (140, 90)),
    "coeur_normal": ("#E53935", (120, 120)),
    "coeur_playing": ("#FFB300", (120, 120)),
    "digestion": ("#8D6E63", (140, 90)),
    "eau": ("#00ACC1", (140, 90)),
    "eau_bouton": ("#1E88E5", (120, 120)),
    "eclipse": ("#607D8B", (140, 90)),
    "eclipse_lunaire": ("#455A64", (120, 120)),
    "eclipse_solaire": ("#FFA000", (120, 120)),
    "estomac_bouton": ("#EC407A", (120, 120)),
    "fecondation_1": ("#F06292", (120, 120)),
    "fecondation_2": ("#BA68C8", (120, 120)),
    "fecondation_3": ("#7986CB", (120, 120)),
    "fecondation_4": ("#4DB6AC", (120, 120)),
    "fecondation_5": ("#FFD54F", (120, 120)),
    "fleur": ("#F06292", (140, 90)),
    "fleur_bouton": ("#F06292", (120, 120)),
    "frottement": ("#6D4C41", (140, 90)),
    "glissement": ("#795548", (140, 90)),
    "glissement_bouton": ("#795548", (120, 120)),
    "inclinaison": ("#FB8C00", (140, 90)),
    "interrupteur": ("#FFA000", (140, 90)),
    "jour_nuit": ("#283593", (140, 90)),
    "lampes": ("#F57F17", (140, 90)),
    "legendes": ("#43A047", (140, 90)),
    "lesson_son": ("#0277BD", (140, 90)),
    "lune": ("#B0BEC5", (140, 90)),
    "modele": ("#43A047", (140, 90)),
    "oeil": ("#1E88E5", (140, 90)),
    "oeil_bouton": ("#29B6F6", (120, 120)),
    "papillon": ("#FB8C00", (140, 90)),
    "papillon_bouton": ("#FFB300", (120, 120)),
    "pluie_bouton": ("#4FC3F7", (120, 120)),
    "saisons": ("#FDD835", (140, 90)),
    "thermo": ("#FB8C00", (140, 90)),
    "volcan": ("#FF7043", (140, 90)),
}
SCALE = 2  # picture pixels per sprite pixel
SS = 4  # supersampling while drawing


def hex_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
INK = (38, 50, 56)


class Pen:
    """Draws in unit coordinates: x 0..1 across, y 0..1 down, on a supersampled canvas."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)
        self.u = min(w, h)  # one unit of line width / radius
        self.clip = None  # the background's shape: nothing is drawn outside it
        self.under = None  # drawn below everything, outside the clip too (a shadow)
        self.rim = None  # the background's edge, drawn over the symbols


    def finish(self):
        if self.rim is not None:
            self.rim()
        img = self.img
        if self.clip is not None:
            alpha = ImageChops.multiply(img.getchannel("A"), self.clip)
            img.putalpha(alpha)
        if self.under is not None:
            under = self.under.copy()
            under.alpha_composite(img)
            img = under
        return img

    def p(self, x, y):
        return (x * self.w, y * self.h)

    def box(self, x0, y0, x1, y1):
        return [x0 * self.w, y0 * self.h, x1 * self.w, y1 * self.h]

    def lw(self, t):
        return max(1, int(t * self.u))

    def circle(self, x, y, r, fill=None, outline=None, width=0.0):
        rx = r * self.u
        cx, cy = self.p(x, y)
        self.d.ellipse([cx - rx, cy - rx, cx + rx, cy + rx], fill=fill, outline=outline,
                       width=self.lw(width) if outline else 0)

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=0.0):
        self.d.ellipse(self.box(x0, y0, x1, y1), fill=fill, outline=outline,
                       width=self.lw(width) if outline else 0)

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=0.0, radius=0.0):
        self.d.rounded_rectangle(self.box(x0, y0, x1, y1), radius=radius * self.u, fill=fill,
                                 outline=outline, width=self.lw(width) if outline else 0)

    def poly(self, pts, fill=None, outline=None, width=0.0):
        q = [self.p(x, y) for x, y in pts]
        self.d.polygon(q, fill=fill)
        if outline:
            self.d.line(q + [q[0]], fill=outline, width=self.lw(width), joint="curve")

    def line(self, pts, fill, width):
        self.d.line([self.p(x, y) for x, y in pts], fill=fill, width=self.lw(width),
                    joint="curve")

    def arrow(self, pts, fill, width):
        self.line(pts, fill, width)
        (x0, y0), (x1, y1) = pts[-2], pts[-1]
        ax, ay = (x1 - x0) * self.w, (y1 - y0) * self.h
        n = math.hypot(ax, ay) or 1.0
        ax, ay = ax / n, ay / n
        s = width * self.u * 2.6
        tip = self.p(x1, y1)
        left = (tip[0] - ax * s - ay * s * 0.7, tip[1] - ay * s + ax * s * 0.7)
        right = (tip[0] - ax * s + ay * s * 0.7, tip[1] - ay * s - ax * s * 0.7)
        self.d.polygon([tip, left, right], fill=fill)

    def ring(self, x, y, rx, ry, angle, fill, width, steps=120):
        pts = []
        ca, sa = math.cos(angle), math.sin(angle)
        for i in range(steps + 1):
            t = 2 * math.pi * i / steps
            ex, ey = rx * math.cos(t), ry * math.sin(t)
            pts.append(((x * self.w + (ex * ca - ey * sa) * self.u) / self.w,
                        (y * self.h + (ex * sa + ey * ca) * self.u) / self.h))
        self.line(pts, fill, width)


def gradient(w, h, top, bottom):
    g = Image.new("RGBA", (1, h))
    for y in range(h):
        g.putpixel((0, y), mix(top, bottom, y / max(1, h - 1)) + (255,))
    return g.resize((w, h))


def radial(w, h, centre, edge, cx=0.35, cy=0.3):
    small = Image.new("RGBA", (64, 64))
    for y in range(64):
        for x in range(64):
            t = min(1.0, math.hypot(x / 63 - cx, y / 63 - cy) / 0.95)
            small.putpixel((x, y), mix(centre, edge, t) + (255,))
    return small.resize((w, h), Image.BILINEAR)


def card(pen, colour):
    """A topic picture's background: a rounded card in the sprite's colour, light at the top."""
    w, h = pen.w, pen.h
    back = gradient(w, h, mix(colour, WHITE, 0.45), mix(colour, BLACK, 0.25))
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=0.16 * pen.u, fill=255)
    pen.img.paste(back, (0, 0), mask)
    pen.clip = mask
    pen.rim = lambda: pen.rect(0.012, 0.02, 0.988, 0.98, outline=mix(colour, BLACK, 0.45),
                               width=0.025, radius=0.15)


def button(pen, colour):
    """A round start button in the sprite's colour, shaded like a dome, with a white rim."""
    w, h = pen.w, pen.h
    back = radial(w, h, mix(colour, WHITE, 0.55), mix(colour, BLACK, 0.3))
    mask = Image.new("L", (w, h), 0)
    m = 0.04 * pen.u
    ImageDraw.Draw(mask).ellipse([m, m, w - m, h - m], fill=255)
    shadow = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(shadow).ellipse([m, m + 0.03 * pen.u, w - m, h - m + 0.03 * pen.u],
                                   fill=(0, 0, 0, 90))
    pen.under = shadow.filter(ImageFilter.GaussianBlur(0.02 * pen.u))
    pen.img.paste(back, (0, 0), mask)
    pen.clip = mask
    pen.rim = lambda: pen.circle(0.5, 0.5, 0.46, outline=WHITE, width=0.035)


def play_badge(pen, x=0.78, y=0.78, r=0.13):
    pen.circle(x, y, r, fill=WHITE, outline=INK, width=0.015)
    pen.poly([(x - r * 0.35, y - r * 0.5), (x - r * 0.35, y + r * 0.5), (x + r * 0.55, y)],
             fill=(46, 125, 50))


# ---- symbols (drawn over the background, in unit coordinates) ----

def heart(pen, x, y, s, fill, outline=None):
    pts = []
    for i in range(100):
        t = 2 * math.pi * i / 100
        hx = 16 * math.sin(t) ** 3
        hy = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((x + hx / 17 * s * pen.u / pen.w, y - hy / 17 * s * pen.u / pen.h))
    pen.poly(pts, fill=fill, outline=outline or mix(fill, BLACK, 0.4), width=0.02)
    pen.circle(x - aspect_x(pen, 0.35 * s), y - 0.3 * s, 0.1 * s, fill=mix(fill, WHITE, 0.55))


def aspect_x(pen, dx):
    """A length along x in units of the picture's smaller side."""
    return dx * pen.u / pen.w


def draw_coeur(pen, c):
    card(pen, c)
    heart(pen, 0.42, 0.52, 0.36, (229, 57, 53))
    pen.line([(0.62, 0.55), (0.7, 0.55), (0.74, 0.35), (0.79, 0.75), (0.83, 0.5), (0.95, 0.5)],
             WHITE, 0.035)


def draw_coeur_button(pen, c, playing):
    button(pen, c)
    heart(pen, 0.5, 0.52, 0.27, (229, 57, 53) if not playing else (198, 40, 40), WHITE)
    if playing:
        pen.line([(0.18, 0.55), (0.35, 0.55), (0.42, 0.38), (0.52, 0.72), (0.6, 0.48),
                  (0.82, 0.48)], WHITE, 0.035)
    else:
        play_badge(pen)


def eye(pen, x, y, rx, ry, iris):
    top = [(x - rx + 2 * rx * i / 40, y - ry * math.sin(math.pi * i / 40)) for i in range(41)]
    bot = [(x + rx - 2 * rx * i / 40, y + ry * math.sin(math.pi * i / 40)) for i in range(41)]
    pen.poly(top + bot, fill=WHITE, outline=INK, width=0.03)
    ir = ry * pen.h / pen.u * 0.85
    pen.circle(x, y, ir, fill=iris, outline=mix(iris, BLACK, 0.4), width=0.02)
    pen.circle(x, y, ir * 0.45, fill=BLACK)
    pen.circle(x - aspect_x(pen, ir * 0.3), y - ir * 0.3, ir * 0.18, fill=WHITE)


def draw_oeil(pen, c, is_button):
    if is_button:
        button(pen, c)
        eye(pen, 0.5, 0.5, 0.34, 0.2, (30, 136, 229))
        play_badge(pen)
    else:
        card(pen, c)
        eye(pen, 0.5, 0.52, 0.33, 0.3, (67, 160, 71))
        for i in range(5):
            x = 0.3 + i * 0.1
            pen.line([(x, 0.18), (x + (i - 2) * 0.02, 0.1)], INK, 0.025)


def draw_cellule(pen, c):
    card(pen, c)
    pen.ellipse(0.18, 0.14, 0.82, 0.86, fill=(200, 230, 201), outline=(27, 94, 32), width=0.04)
    pen.ellipse(0.4, 0.32, 0.6, 0.66, fill=(123, 31, 162), outline=(74, 20, 140), width=0.02)
    pen.circle(0.5, 0.49, 0.06, fill=(206, 147, 216))
    for (x, y) in [(0.28, 0.4), (0.7, 0.35), (0.3, 0.68), (0.7, 0.66), (0.62, 0.22)]:
        pen.ellipse(x - 0.04, y - 0.04, x + 0.04, y + 0.05, fill=(255, 167, 38),
                    outline=(230, 81, 0), width=0.012)


def butterfly(pen, x, y, s):
    wing = (251, 140, 0)
    dark = (93, 64, 55)
    for side in (-1, 1):
        pen.poly([(x, y - 0.05 * s), (x + side * 0.38 * s, y - 0.4 * s),
                  (x + side * 0.44 * s, y - 0.1 * s), (x + side * 0.05 * s, y)],
                 fill=wing, outline=dark, width=0.025)
        pen.poly([(x, y + 0.02 * s), (x + side * 0.3 * s, y + 0.1 * s),
                  (x + side * 0.24 * s, y + 0.38 * s), (x + side * 0.03 * s, y + 0.12 * s)],
                 fill=(255, 202, 40), outline=dark, width=0.025)
        pen.circle(x + side * 0.27 * s, y - 0.2 * s, 0.05 * s, fill=WHITE)
    pen.ellipse(x - 0.025 * s, y - 0.22 * s, x + 0.025 * s, y + 0.25 * s, fill=dark)
    for side in (-1, 1):
        pen.line([(x, y - 0.2 * s), (x + side * 0.1 * s, y - 0.36 * s)], dark, 0.015)


def draw_papillon(pen, c, is_button):
    if is_button:
        button(pen, c)
        butterfly(pen, 0.5, 0.5, 0.95)
        play_badge(pen)
    else:
        card(pen, c)
        pen.poly([(0.0, 0.9), (0.0, 0.75), (0.4, 0.8), (1.0, 0.72), (1.0, 0.9)],
                 fill=(104, 159, 56))
        butterfly(pen, 0.52, 0.45, 0.85)


def cloud(pen, x, y, s, fill=WHITE):
    for dx, dy, r in [(-0.12, 0.02, 0.09), (0.0, -0.04, 0.12), (0.13, 0.02, 0.09),
                      (0.05, 0.05, 0.08), (-0.05, 0.05, 0.08)]:
        pen.circle(x + aspect_x(pen, dx * s), y + dy * s, r * s, fill=fill)


def drop(pen, x, y, s, fill=(41, 121, 255)):
    r = 0.05 * s
    pen.circle(x, y, r, fill=fill)
    pen.poly([(x - aspect_x(pen, r * 0.95), y - r * 0.3), (x, y - r * 2.6),
              (x + aspect_x(pen, r * 0.95), y - r * 0.3)], fill=fill)


def draw_eau(pen, c):
    card(pen, c)
    pen.circle(0.15, 0.22, 0.11, fill=(255, 235, 59), outline=(255, 160, 0), width=0.02)
    cloud(pen, 0.62, 0.24, 1.0)
    for i in range(4):
        drop(pen, 0.56 + i * 0.06, 0.52 + (i % 2) * 0.07, 0.55)
    pen.poly([(0.0, 0.78), (1.0, 0.7), (1.0, 1.0), (0.0, 1.0)], fill=(2, 119, 189))
    for i in range(6):
        x = 0.05 + i * 0.16
        pen.line([(x, 0.85), (x + 0.04, 0.82), (x + 0.08, 0.85)], WHITE, 0.02)
    pen.arrow([(0.3, 0.7), (0.33, 0.5), (0.42, 0.33)], WHITE, 0.025)


def draw_pluie(pen, c):
    button(pen, c)
    cloud(pen, 0.5, 0.38, 1.6, fill=(236, 239, 241))
    for i in range(3):
        drop(pen, 0.36 + i * 0.14, 0.7 + (i % 2) * 0.06, 0.7, fill=(21, 101, 192))


def draw_eau_bouton(pen, c):
    button(pen, c)
    drop(pen, 0.5, 0.58, 3.6, fill=(227, 242, 253))
    pen.circle(0.43, 0.55, 0.05, fill=WHITE)
    play_badge(pen)


def stomach(pen, x, y, s, fill=(236, 64, 122)):
    pts = []
    for i in range(60):
        t = 2 * math.pi * i / 60
        r = 0.3 + 0.06 * math.cos(2 * t) + 0.05 * math.sin(t)
        pts.append((x + aspect_x(pen, r * math.cos(t) * s * 1.1),
                    y + r * math.sin(t) * s * 0.8 + 0.05 * s * math.cos(t)))
    pen.line([(x - aspect_x(pen, 0.05 * s), y - 0.5 * s), (x - aspect_x(pen, 0.1 * s),
              y - 0.22 * s)], (255, 204, 188), 0.07 * s)
    pen.line([(x + aspect_x(pen, 0.28 * s), y + 0.1 * s), (x + aspect_x(pen, 0.45 * s),
              y + 0.4 * s)], (255, 204, 188), 0.07 * s)
    pen.poly(pts, fill=fill, outline=mix(fill, BLACK, 0.4), width=0.025)
    pen.line([(x - aspect_x(pen, 0.15 * s), y), (x + aspect_x(pen, 0.1 * s), y + 0.1 * s)],
             mix(fill, WHITE, 0.4), 0.02)


def draw_digestion(pen, c):
    card(pen, c)
    stomach(pen, 0.45, 0.5, 1.0)
    pen.ring(0.75, 0.7, 0.1, 0.06, 0.0, (255, 204, 188), 0.03)


def draw_estomac(pen, c):
    button(pen, c)
    stomach(pen, 0.47, 0.5, 0.8, fill=(255, 128, 171))
    play_badge(pen)


def dam(pen):
    pen.poly([(0.05, 0.45), (0.45, 0.45), (0.45, 0.8), (0.05, 0.8)], fill=(30, 136, 229))
    pen.poly([(0.42, 0.3), (0.55, 0.3), (0.65, 0.8), (0.38, 0.8)], fill=(158, 158, 158),
             outline=(66, 66, 66), width=0.02)
    pen.poly([(0.65, 0.7), (0.95, 0.72), (0.95, 0.8), (0.65, 0.8)], fill=(100, 181, 246))
    pen.arrow([(0.56, 0.62), (0.75, 0.66)], WHITE, 0.025)
    pen.line([(0.78, 0.55), (0.78, 0.3)], INK, 0.02)
    for a in range(3):
        t = a * 2 * math.pi / 3 - math.pi / 2
        pen.line([(0.78, 0.3), (0.78 + aspect_x(pen, 0.1 * math.cos(t)), 0.3 + 0.1 * math.sin(t))],
                 WHITE, 0.02)


def draw_barrage(pen, c):
    button(pen, c)
    dam(pen)
    play_badge(pen, 0.5, 0.2, 0.1)


def sun(pen, x, y, r, rays=True):
    if rays:
        for i in range(12):
            t = i * math.pi / 6
            pen.line([(x + aspect_x(pen, r * 1.2 * math.cos(t)), y + r * 1.2 * math.sin(t)),
                      (x + aspect_x(pen, r * 1.55 * math.cos(t)), y + r * 1.55 * math.sin(t))],
                     (255, 213, 79), 0.02)
    pen.circle(x, y, r, fill=(255, 202, 40), outline=(255, 143, 0), width=0.02)


def draw_eclipse(pen, c):
    card(pen, c)
    pen.circle(0.5, 0.5, 0.3, fill=(255, 241, 118))
    pen.circle(0.5, 0.5, 0.25, fill=(255, 202, 40))
    pen.circle(0.56, 0.47, 0.24, fill=(38, 50, 56))


def draw_eclipse_solaire(pen, c):
    button(pen, c)
    for i in range(16):
        t = i * math.pi / 8
        pen.line([(0.5 + 0.27 * math.cos(t), 0.5 + 0.27 * math.sin(t)),
                  (0.5 + 0.36 * math.cos(t), 0.5 + 0.36 * math.sin(t))], (255, 241, 118), 0.025)
    pen.circle(0.5, 0.5, 0.27, fill=(255, 236, 179))
    pen.circle(0.5, 0.5, 0.24, fill=(33, 33, 33))


def draw_eclipse_lunaire(pen, c):
    button(pen, c)
    pen.circle(0.5, 0.5, 0.28, fill=(191, 54, 12), outline=(255, 171, 145), width=0.02)
    for (x, y, r) in [(0.42, 0.42, 0.05), (0.58, 0.56, 0.07), (0.45, 0.62, 0.04)]:
        pen.circle(x, y, r, fill=(150, 40, 10))
    pen.circle(0.62, 0.38, 0.06, fill=(230, 100, 60))


def ovum(pen, x, y, r):
    pen.circle(x, y, r * 1.15, fill=(255, 236, 179), outline=(255, 193, 7), width=0.015)
    pen.circle(x, y, r, fill=(255, 224, 178), outline=(230, 81, 0), width=0.02)


def sperm(pen, x, y, a, s=1.0):
    hx, hy = x, y
    pen.ellipse(hx - 0.03 * s, hy - 0.02 * s, hx + 0.03 * s, hy + 0.02 * s, fill=WHITE,
                outline=INK, width=0.008)
    pts = [(hx + 0.03 * s + i * 0.02 * s, hy + 0.02 * s * math.sin(i * 1.3)) for i in range(8)]
    ca, sa = math.cos(a), math.sin(a)
    pts = [(hx + (px - hx) * ca - (py - hy) * sa, hy + (px - hx) * sa + (py - hy) * ca)
           for px, py in pts]
    pen.line(pts, WHITE, 0.012)


def draw_fecondation(pen, c, stage):
    button(pen, c)
    if stage == 1:
        ovum(pen, 0.58, 0.55, 0.2)
        sperm(pen, 0.28, 0.3, 3.6)
        sperm(pen, 0.22, 0.55, 3.1)
        sperm(pen, 0.35, 0.78, 2.6)
    elif stage == 2:
        ovum(pen, 0.5, 0.5, 0.27)
        pen.circle(0.44, 0.5, 0.07, fill=(121, 134, 203))
        pen.circle(0.57, 0.5, 0.07, fill=(240, 98, 146))
    else:
        ovum(pen, 0.5, 0.5, 0.3)
        cells = {3: [(0.42, 0.5), (0.58, 0.5)],
                 4: [(0.42, 0.42), (0.58, 0.42), (0.42, 0.58), (0.58, 0.58)],
                 5: [(0.5 + 0.16 * math.cos(i * math.pi / 4), 0.5 + 0.16 * math.sin(i * math.pi / 4))
                     for i in range(8)] + [(0.5, 0.5)]}[stage]
        r = {3: 0.12, 4: 0.09, 5: 0.07}[stage]
        for (x, y) in cells:
            pen.circle(x, y, r, fill=(255, 204, 128), outline=(191, 54, 12), width=0.012)
            pen.circle(x, y, r * 0.3, fill=(141, 110, 99))
    # the stage: dots along the bottom
    for i in range(5):
        pen.circle(0.34 + i * 0.08, 0.88, 0.025, fill=WHITE if i < stage else (0, 0, 0, 60))


def flower(pen, x, y, s, petal=(240, 98, 146)):
    pen.line([(x, y), (x, y + 0.45 * s)], (56, 142, 60), 0.04 * s)
    pen.poly([(x, y + 0.3 * s), (x + aspect_x(pen, 0.2 * s), y + 0.18 * s),
              (x + aspect_x(pen, 0.06 * s), y + 0.34 * s)], fill=(102, 187, 106))
    pen.poly([(x, y + 0.38 * s), (x - aspect_x(pen, 0.2 * s), y + 0.26 * s),
              (x - aspect_x(pen, 0.06 * s), y + 0.42 * s)], fill=(102, 187, 106))
    for i in range(6):
        t = i * math.pi / 3
        pen.circle(x + aspect_x(pen, 0.14 * s * math.cos(t)), y + 0.14 * s * math.sin(t),
                   0.1 * s, fill=petal, outline=mix(petal, BLACK, 0.35), width=0.012)
    pen.circle(x, y, 0.08 * s, fill=(255, 213, 79), outline=(245, 127, 23), width=0.012)


def draw_fleur(pen, c, is_button):
    if is_button:
        button(pen, c)
        flower(pen, 0.5, 0.36, 1.0, (255, 255, 255))
        play_badge(pen)
    else:
        card(pen, c)
        pen.poly([(0, 0.85), (1, 0.8), (1, 1), (0, 1)], fill=(124, 179, 66))
        flower(pen, 0.35, 0.35, 1.0)
        flower(pen, 0.68, 0.45, 0.75, (186, 104, 200))


def draw_frottement(pen, c):
    card(pen, c)
    pen.poly([(0, 0.65), (1, 0.65), (1, 1), (0, 1)], fill=(3, 155, 229))
    pen.poly([(0.25, 0.5), (0.7, 0.5), (0.62, 0.68), (0.32, 0.68)], fill=(255, 112, 67),
             outline=(121, 33, 6), width=0.02)
    pen.line([(0.47, 0.5), (0.47, 0.15)], INK, 0.02)
    pen.poly([(0.49, 0.17), (0.49, 0.46), (0.66, 0.46)], fill=WHITE, outline=INK, width=0.012)
    pen.arrow([(0.75, 0.58), (0.93, 0.58)], (255, 235, 59), 0.03)
    pen.arrow([(0.22, 0.78), (0.06, 0.78)], (244, 67, 54), 0.03)
    for i in range(4):
        x = 0.3 + i * 0.1
        pen.line([(x, 0.75), (x + 0.03, 0.72), (x + 0.06, 0.75)], WHITE, 0.015)


def slope(pen, rocks):
    pen.poly([(0.0, 0.2), (0.25, 0.22), (0.8, 0.85), (0.0, 0.85)], fill=(121, 85, 72),
             outline=(62, 39, 35), width=0.02)
    pen.poly([(0.0, 0.2), (0.25, 0.22), (0.3, 0.28), (0.0, 0.26)], fill=(104, 159, 56))
    pen.poly([(0, 0.85), (1, 0.85), (1, 1), (0, 1)], fill=(141, 110, 99))
    for (x, y, r) in rocks:
        pen.circle(x, y, r, fill=(189, 189, 189), outline=(66, 66, 66), width=0.012)
    pen.arrow([(0.3, 0.38), (0.6, 0.72)], WHITE, 0.03)


def draw_glissement(pen, c, is_button):
    if is_button:
        button(pen, c)
        slope(pen, [(0.62, 0.55, 0.05), (0.72, 0.72, 0.06), (0.82, 0.78, 0.04)])
    else:
        card(pen, c)
        slope(pen, [(0.62, 0.55, 0.05), (0.72, 0.72, 0.07), (0.85, 0.8, 0.05)])


def earth(pen, x, y, r, tilt=0.0):
    pen.circle(x, y, r, fill=(30, 136, 229), outline=(13, 71, 161), width=0.015)
    pen.ellipse(x - aspect_x(pen, r * 0.5), y - r * 0.6, x + aspect_x(pen, r * 0.1), y + r * 0.1,
                fill=(76, 175, 80))
    pen.ellipse(x + aspect_x(pen, r * 0.1), y + r * 0.1, x + aspect_x(pen, r * 0.6), y + r * 0.6,
                fill=(76, 175, 80))
    if tilt:
        dx, dy = math.sin(tilt) * r * 1.5, math.cos(tilt) * r * 1.5
        pen.line([(x - aspect_x(pen, dx), y + dy), (x + aspect_x(pen, dx), y - dy)], INK, 0.015)


def draw_inclinaison(pen, c):
    card(pen, c)
    pen.rect(0.35, 0.2, 0.65, 0.85, fill=(38, 50, 56), outline=WHITE, width=0.02, radius=0.05)
    pen.rect(0.38, 0.27, 0.62, 0.76, fill=(129, 212, 250))
    earth(pen, 0.5, 0.52, 0.13)
    pen.arrow([(0.2, 0.7), (0.14, 0.5), (0.2, 0.3)], WHITE, 0.03)
    pen.arrow([(0.8, 0.3), (0.86, 0.5), (0.8, 0.7)], WHITE, 0.03)


def draw_interrupteur(pen, c):
    card(pen, c)
    pen.line([(0.12, 0.6), (0.38, 0.6)], INK, 0.035)
    pen.line([(0.62, 0.6), (0.88, 0.6)], INK, 0.035)
    pen.circle(0.38, 0.6, 0.05, fill=WHITE, outline=INK, width=0.02)
    pen.circle(0.62, 0.6, 0.05, fill=WHITE, outline=INK, width=0.02)
    pen.line([(0.38, 0.6), (0.6, 0.32)], (198, 40, 40), 0.04)
    pen.circle(0.6, 0.32, 0.035, fill=(198, 40, 40))


def bulb(pen, x, y, s, lit):
    glass = (255, 241, 118) if lit else (224, 224, 224)
    if lit:
        for i in range(8):
            t = i * math.pi / 4
            pen.line([(x + aspect_x(pen, 0.19 * s * math.cos(t)), y + 0.19 * s * math.sin(t)),
                      (x + aspect_x(pen, 0.26 * s * math.cos(t)), y + 0.26 * s * math.sin(t))],
                     (255, 253, 231), 0.02)
    pen.circle(x, y, 0.14 * s, fill=glass, outline=INK, width=0.015)
    pen.rect(x - aspect_x(pen, 0.06 * s), y + 0.12 * s, x + aspect_x(pen, 0.06 * s),
             y + 0.24 * s, fill=(158, 158, 158), outline=INK, width=0.012)
    pen.line([(x - aspect_x(pen, 0.04 * s), y + 0.02 * s), (x, y - 0.04 * s),
              (x + aspect_x(pen, 0.04 * s), y + 0.02 * s)], (230, 81, 0), 0.012)


def draw_lampes(pen, c):
    card(pen, c)
    pen.line([(0.3, 0.7), (0.3, 0.85), (0.7, 0.85), (0.7, 0.7)], INK, 0.025)
    bulb(pen, 0.3, 0.4, 1.3, True)
    bulb(pen, 0.7, 0.4, 1.3, True)


def draw_circuit(pen, c):
    card(pen, c)
    pen.line([(0.2, 0.3), (0.8, 0.3), (0.8, 0.8), (0.2, 0.8), (0.2, 0.3)], INK, 0.025)
    pen.rect(0.12, 0.45, 0.28, 0.65, fill=(69, 90, 100), outline=INK, width=0.015)
    pen.rect(0.15, 0.42, 0.25, 0.45, fill=(198, 40, 40))
    bulb(pen, 0.5, 0.25, 0.9, True)
    pen.rect(0.6, 0.58, 0.95, 0.9, fill=(179, 229, 252), outline=INK, width=0.015)
    pen.line([(0.7, 0.52), (0.7, 0.82)], INK, 0.02)
    pen.line([(0.85, 0.52), (0.85, 0.82)], INK, 0.02)
    for (x, y) in [(0.75, 0.7), (0.8, 0.78), (0.77, 0.86)]:
        pen.circle(x, y, 0.015, fill=WHITE)


def draw_legendes(pen, c):
    card(pen, c)
    x = 0.3
    pen.line([(x, 0.65), (x, 0.2)], (56, 142, 60), 0.03)
    pen.ellipse(x - 0.12, 0.3, x, 0.45, fill=(102, 187, 106), outline=(27, 94, 32), width=0.012)
    pen.ellipse(x, 0.4, x + 0.12, 0.55, fill=(102, 187, 106), outline=(27, 94, 32), width=0.012)
    pen.circle(x, 0.2, 0.08, fill=(244, 143, 177), outline=(173, 20, 87), width=0.012)
    for dx in (-0.06, 0.0, 0.06):
        pen.line([(x, 0.65), (x + dx, 0.85)], (141, 110, 99), 0.015)
    for y in (0.2, 0.45, 0.78):
        pen.line([(x + 0.08, y), (0.6, y)], WHITE, 0.012)
        pen.rect(0.6, y - 0.06, 0.92, y + 0.06, fill=WHITE, outline=INK, width=0.01,
                 radius=0.03)
        pen.line([(0.65, y), (0.85, y)], (144, 164, 174), 0.02)


def draw_son(pen, c):
    card(pen, c)
    pen.poly([(0, 0.55), (1, 0.55), (1, 1), (0, 1)], fill=(104, 159, 56))
    pen.ellipse(0.08, 0.55, 0.92, 0.95, fill=(3, 169, 244), outline=(1, 87, 155), width=0.015)
    for r in (0.06, 0.12, 0.18):
        pen.ellipse(0.5 - r * 1.6, 0.75 - r * 0.6, 0.5 + r * 1.6, 0.75 + r * 0.6,
                    outline=(179, 229, 252), width=0.01)
    pen.ellipse(0.6, 0.7, 0.72, 0.78, fill=(67, 160, 71))
    pen.circle(0.66, 0.66, 0.06, fill=(124, 179, 66), outline=(27, 94, 32), width=0.01)
    for i in range(3):
        x = 0.15 + i * 0.04
        pen.line([(x, 0.62), (x - 0.01, 0.25)], (85, 139, 47), 0.015)
        pen.ellipse(x - 0.02, 0.22, x + 0.01, 0.33, fill=(121, 85, 72))
    for r in (0.08, 0.13, 0.18):
        pen.d.arc([(0.72 - r * 0.6) * pen.w, (0.35 - r) * pen.h, (0.72 + r * 0.6) * pen.w,
                   (0.35 + r) * pen.h], -60, 60, fill=WHITE, width=pen.lw(0.02))


def draw_lune(pen, c):
    card(pen, c)
    r = 0.15
    # k is where the shadow's edge crosses the middle: 1 is a new moon, -1 a full one
    for i, k in enumerate((0.55, 0.0, -0.6, -1.0)):
        x = 0.17 + i * 0.22
        pen.circle(x, 0.5, r, fill=(55, 71, 79))
        limb, edge = [], []
        for j in range(41):
            t = -math.pi / 2 + math.pi * j / 40
            limb.append((x + aspect_x(pen, r * math.cos(t)), 0.5 + r * math.sin(t)))
            edge.append((x + aspect_x(pen, k * r * math.cos(t)), 0.5 + r * math.sin(t)))
        pen.poly(limb + edge[::-1], fill=(236, 239, 241))
        pen.circle(x, 0.5, r, outline=(38, 50, 56), width=0.012)


def draw_atome(pen, c):
    card(pen, c)
    for a in (0.0, math.pi / 3, -math.pi / 3):
        pen.ring(0.5, 0.5, 0.42, 0.14, a, (225, 245, 254), 0.015)
    for (dx, dy, col) in [(-0.03, -0.02, (229, 57, 53)), (0.03, -0.02, (66, 165, 245)),
                          (0.0, 0.03, (229, 57, 53)), (-0.03, 0.04, (66, 165, 245)),
                          (0.03, 0.04, (229, 57, 53))]:
        pen.circle(0.5 + aspect_x(pen, dx), 0.5 + dy, 0.04, fill=col, outline=INK, width=0.006)
    for a in (0.0, math.pi / 3, -math.pi / 3):
        t = 1.0 + a
        ex, ey = 0.42 * math.cos(t), 0.14 * math.sin(t)
        pen.circle(0.5 + aspect_x(pen, ex * math.cos(a) - ey * math.sin(a)),
                   0.5 + ex * math.sin(a) + ey * math.cos(a), 0.03, fill=(255, 235, 59))


def draw_thermo(pen, c):
    card(pen, c)
    pen.rect(0.44, 0.1, 0.56, 0.75, fill=WHITE, outline=INK, width=0.015, radius=0.06)
    pen.circle(0.5, 0.78, 0.13, fill=(229, 57, 53), outline=INK, width=0.015)
    pen.rect(0.475, 0.35, 0.525, 0.75, fill=(229, 57, 53))
    for i in range(6):
        y = 0.2 + i * 0.09
        pen.line([(0.56, y), (0.6, y)], INK, 0.01)
    sun(pen, 0.2, 0.3, 0.1)
    pen.line([(0.78, 0.2), (0.78, 0.5)], (227, 242, 253), 0.02)
    pen.line([(0.72, 0.27), (0.84, 0.43)], (227, 242, 253), 0.02)
    pen.line([(0.84, 0.27), (0.72, 0.43)], (227, 242, 253), 0.02)


def draw_volcan(pen, c):
    card(pen, c)
    pen.poly([(0.1, 0.9), (0.42, 0.35), (0.58, 0.35), (0.9, 0.9)], fill=(93, 64, 55),
             outline=(62, 39, 35), width=0.02)
    pen.poly([(0.42, 0.35), (0.58, 0.35), (0.6, 0.5), (0.55, 0.45), (0.5, 0.62), (0.45, 0.45),
              (0.4, 0.5)], fill=(255, 87, 34))
    for (x, y, r) in [(0.5, 0.2, 0.1), (0.42, 0.12, 0.07), (0.6, 0.1, 0.08)]:
        pen.circle(x, y, r, fill=(158, 158, 158))
    for (x, y) in [(0.35, 0.28), (0.65, 0.25), (0.7, 0.4)]:
        pen.circle(x, y, 0.025, fill=(255, 193, 7))
    pen.poly([(0, 0.9), (1, 0.9), (1, 1), (0, 1)], fill=(62, 39, 35))


def draw_saisons(pen, c):
    card(pen, c)
    pen.ring(0.5, 0.5, 0.42, 0.22, 0.0, (255, 253, 231), 0.012)
    sun(pen, 0.5, 0.5, 0.1)
    for (x, y) in [(0.5 - aspect_x(pen, 0.42), 0.5), (0.5 + aspect_x(pen, 0.42), 0.5),
                   (0.5, 0.28), (0.5, 0.72)]:
        earth(pen, x, y, 0.07, tilt=0.4)


def draw_jour_nuit(pen, c):
    card(pen, c)
    sun(pen, 0.15, 0.5, 0.1)
    for y in (0.35, 0.5, 0.65):
        pen.arrow([(0.28, y), (0.42, y)], (255, 241, 118), 0.015)
    earth(pen, 0.65, 0.5, 0.3)
    # the night side
    shade = Image.new("RGBA", pen.img.size, (0, 0, 0, 0))
    sd = ImageDraw.Draw(shade)
    cx, cy, r = 0.65 * pen.w, 0.5 * pen.h, 0.3 * pen.u
    sd.pieslice([cx - r, cy - r, cx + r, cy + r], -90, 90, fill=(13, 20, 60, 170))
    pen.img.alpha_composite(shade)
    for (x, y) in [(0.9, 0.15), (0.95, 0.35), (0.88, 0.85)]:
        pen.circle(x, y, 0.012, fill=WHITE)


def draw_corps(pen, c):
    card(pen, c)
    skin = (255, 224, 178)
    line = (121, 85, 72)
    x = 0.35
    pen.circle(x, 0.2, 0.09, fill=skin, outline=line, width=0.012)
    pen.rect(x - 0.06, 0.31, x + 0.06, 0.62, fill=skin, outline=line, width=0.012, radius=0.04)
    for dx in (-1, 1):
        pen.line([(x + dx * 0.06, 0.35), (x + dx * 0.11, 0.6)], skin, 0.045)
        pen.line([(x + dx * 0.03, 0.62), (x + dx * 0.05, 0.9)], skin, 0.05)
    heart(pen, x + 0.015, 0.42, 0.06, (229, 57, 53))
    # the device looking at it
    pen.rect(0.62, 0.2, 0.85, 0.8, fill=(38, 50, 56), outline=WHITE, width=0.015, radius=0.04)
    pen.rect(0.64, 0.26, 0.83, 0.72, fill=(129, 212, 250))
    pen.circle(0.735, 0.4, 0.05, fill=skin)
    pen.rect(0.71, 0.46, 0.76, 0.65, fill=skin)
    pen.line([(0.6, 0.5), (0.47, 0.45)], WHITE, 0.01)


def draw_modele(pen, c):
    card(pen, c)
    # a cube seen from a corner, with an arrow around it
    top = [(0.5, 0.18), (0.68, 0.3), (0.5, 0.42), (0.32, 0.3)]
    left = [(0.32, 0.3), (0.5, 0.42), (0.5, 0.78), (0.32, 0.66)]
    right = [(0.5, 0.42), (0.68, 0.3), (0.68, 0.66), (0.5, 0.78)]
    pen.poly(top, fill=(200, 230, 201), outline=INK, width=0.012)
    pen.poly(left, fill=(102, 187, 106), outline=INK, width=0.012)
    pen.poly(right, fill=(56, 142, 60), outline=INK, width=0.012)
    pen.d.arc([0.12 * pen.w, 0.7 * pen.h, 0.88 * pen.w, 0.95 * pen.h], 10, 170, fill=WHITE,
              width=pen.lw(0.025))
    pen.arrow([(0.2, 0.87), (0.14, 0.8)], WHITE, 0.025)


def draw(name, colour, w, h):
    pen = Pen(w, h)
    c = colour
    fixed = {
        "ar_corps_humain": draw_corps, "atome": draw_atome, "barrage_bouton": draw_barrage,
        "cellule": draw_cellule, "circuit": draw_circuit, "coeur": draw_coeur,
        "digestion": draw_digestion, "eau": draw_eau, "eau_bouton": draw_eau_bouton,
        "eclipse": draw_eclipse, "eclipse_lunaire": draw_eclipse_lunaire,
        "eclipse_solaire": draw_eclipse_solaire, "estomac_bouton": draw_estomac,
        "frottement": draw_frottement, "inclinaison": draw_inclinaison,
        "interrupteur": draw_interrupteur, "jour_nuit": draw_jour_nuit, "lampes": draw_lampes,
        "legendes": draw_legendes, "lesson_son": draw_son, "lune": draw_lune,
        "modele": draw_modele, "pluie_bouton": draw_pluie, "saisons": draw_saisons,
        "thermo": draw_thermo, "volcan": draw_volcan,
    }
    if name in fixed:
        fixed[name](pen, c)
    elif name in ("coeur_normal", "coeur_playing"):
        draw_coeur_button(pen, c, name == "coeur_playing")
    elif name.startswith("fecondation_"):
        draw_fecondation(pen, c, int(name.split("_")[1]))
    elif name.startswith(("oeil", "papillon", "fleur", "glissement")):
        base = name.split("_")[0]
        {"oeil": draw_oeil, "papillon": draw_papillon, "fleur": draw_fleur,
         "glissement": draw_glissement}[base](pen, c, name.endswith("_bouton"))
    else:
        if w == h:
            button(pen, c)
        else:
            card(pen, c)
        print("make-pictures: no drawing for %s, a plain background" % name, file=sys.stderr)
    return pen.finish()


def main():
    os.makedirs(PICTURES, exist_ok=True)
    total = 0
    for name, (colour, (w, h)) in sorted(SPRITES_DRAWN.items()):
        out_w, out_h = int(w * SCALE), int(h * SCALE)
        img = draw(name, hex_rgb(colour), out_w * SS, out_h * SS)
        img = img.resize((out_w, out_h), Image.LANCZOS)
        png = os.path.join(PICTURES, name + ".png")
        img.save(png, optimize=True)
        total += os.path.getsize(png)
        with open(os.path.join(PICTURES, name + ".json"), "w") as f:
            f.write('{"type": "Texture2D", "fields": {"file": "pictures/%s.png"}}\n' % name)
        # White keeps the picture's own colours.
        sprite = {"type": "Sprite", "name": name,
                  "fields": {"color": "#FFFFFF", "size": [w, h],
                             "texture": {"asset": "pictures/%s.json" % name}}}
        with open(os.path.join(SPRITES, name + ".json"), "w") as f:
            json.dump(sprite, f, indent=1, ensure_ascii=False)
            f.write("\n")
    print("make-pictures: %d pictures, %d bytes" % (len(SPRITES_DRAWN), total))


if __name__ == "__main__":
    main()
