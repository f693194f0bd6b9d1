#!/usr/bin/python3
# Draws the printed book pages the AR lessons look for: one page per image target of the
# content, as content/targets/<name>.png (A4 proportions), with content/targets/<name>.json
# giving its printed width in metres. Each page reads as a school-book page (title, text, a
# drawing of the lesson's subject, a caption, a page number) and is made busy enough, with
# corners and contrast everywhere, for a camera to recognise it; the colours differ in
# lightness too, so the page still works in grey. Drawn at twice the size and scaled down.
# The output is the same on every run.
#   /usr/bin/python3 scripts/make-pages.py    (needs Debian's python3-pil)
import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TARGETS = os.path.join(ROOT, "content", "targets")
FONTS = os.path.join(ROOT, "content", "fonts")
WIDTH, HEIGHT = 800, 1131  # A4: 210 x 297 mm
PRINTED_WIDTH = 0.21  # metres
SS = 2  # supersampling while drawing
SEED = 20261226

PAPER = (250, 248, 242)
INK = (28, 28, 32)
GREY = (110, 110, 116)
RULE = (70, 70, 78)


def font(size, bold=False):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype(os.path.join(FONTS, name), int(size * SS))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Page:
    """A page in page pixels (800 across); drawing happens on a canvas SS times larger."""

    def __init__(self):
        self.img = Image.new("RGB", (WIDTH * SS, HEIGHT * SS), PAPER)
        self.d = ImageDraw.Draw(self.img)

    def s(self, *v):
        return [x * SS for x in v]

    def pts(self, points):
        return [(x * SS, y * SS) for x, y in points]

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=1, radius=0):
        self.d.rounded_rectangle(self.s(x0, y0, x1, y1), radius=radius * SS, fill=fill,
                                 outline=outline, width=int(width * SS))

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=1):
        self.d.ellipse(self.s(x0, y0, x1, y1), fill=fill, outline=outline, width=int(width * SS))

    def circle(self, x, y, r, fill=None, outline=None, width=1):
        self.ellipse(x - r, y - r, x + r, y + r, fill, outline, width)

    def poly(self, points, fill=None, outline=None, width=1):
        q = self.pts(points)
        self.d.polygon(q, fill=fill)
        if outline:
            self.d.line(q + [q[0]], fill=outline, width=int(width * SS), joint="curve")

    def line(self, points, fill=INK, width=1):
        self.d.line(self.pts(points), fill=fill, width=max(1, int(width * SS)), joint="curve")

    def arrow(self, points, fill=INK, width=2):
        self.line(points, fill, width)
        (x0, y0), (x1, y1) = points[-2], points[-1]
        n = math.hypot(x1 - x0, y1 - y0) or 1.0
        ax, ay = (x1 - x0) / n, (y1 - y0) / n
        s = 3.2 * width + 3
        self.poly([(x1, y1), (x1 - ax * s - ay * s * 0.6, y1 - ay * s + ax * s * 0.6),
                   (x1 - ax * s + ay * s * 0.6, y1 - ay * s - ax * s * 0.6)], fill=fill)

    def text(self, x, y, text, f, fill=INK, anchor="la"):
        self.d.text((x * SS, y * SS), text, font=f, fill=fill, anchor=anchor)

    def length(self, text, f):
        return f.getlength(text) / SS

    def paragraph(self, x, y, width, text, f, leading, fill=INK, indent=18):
        """Justified text from (x, y) in `width`; gives the y under its last line."""
        words = text.split()
        lines, current = [], []
        for w in words:
            trial = current + [w]
            room = width - (indent if not lines else 0)
            if current and self.length(" ".join(trial), f) > room:
                lines.append(current)
                current = [w]
            else:
                current = trial
        if current:
            lines.append(current)
        for i, ws in enumerate(lines):
            left = x + (indent if i == 0 else 0)
            room = width - (indent if i == 0 else 0)
            if i == len(lines) - 1 or len(ws) == 1:
                self.text(left, y, " ".join(ws), f, fill)
            else:
                used = sum(self.length(w, f) for w in ws)
                gap = (room - used) / (len(ws) - 1)
                cx = left
                for w in ws:
                    self.text(cx, y, w, f, fill)
                    cx += self.length(w, f) + gap
            y += leading
        return y

    def label(self, x, y, text, to, f, fill=INK, side="left"):
        """A name with a leader line to the point it names, ended by a dot."""
        w = self.length(text, f)
        if side == "left":
            self.text(x, y, text, f, fill, anchor="lm")
            start = (x + w + 4, y)
        else:
            self.text(x, y, text, f, fill, anchor="rm")
            start = (x - w - 4, y)
        self.line([start, to], fill, 1.2)
        self.circle(to[0], to[1], 2.6, fill=fill)

    def save(self, name, buttons=()):
        img = self.img.resize((WIDTH, HEIGHT), Image.LANCZOS)
        os.makedirs(TARGETS, exist_ok=True)
        png = os.path.join(TARGETS, name + ".png")
        # A palette of 128 levels keeps the file small; the eye and a detector see no bands.
        img.quantize(colors=128, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(
            png, optimize=True)
        with open(os.path.join(TARGETS, name + ".json"), "w") as f:
            if not buttons:
                f.write('{"width": %s}\n' % PRINTED_WIDTH)
            else:
                # A virtual button's region in fractions of the page, from its top-left corner.
                listed = ", ".join('{"name": "%s", "rect": [%.4f, %.4f, %.4f, %.4f]}' % (
                    b, x0 / WIDTH, y0 / HEIGHT, (x1 - x0) / WIDTH, (y1 - y0) / HEIGHT)
                    for b, (x0, y0, x1, y1) in buttons)
                f.write('{"width": %s, "buttons": [%s]}\n' % (PRINTED_WIDTH, listed))
        return os.path.getsize(png)


def bezier(p0, p1, p2, p3, steps=24):
    out = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        out.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return out


def inset(page, draw, background, reach, centre, k):
    """Draws with draw(big_page, x, y) around (x, y) of a page of its own, then sets it k times
    smaller with its centre at `centre` of `page`, leaving `page`'s background round it.
    `reach` is (half width, half height) of the drawing. Gives the map from the drawing's
    offsets from its centre to points of `page`, for the names put round it."""
    big = Page()
    big.img.paste(background, (0, 0) + big.img.size)
    hx, hy = WIDTH / 2, HEIGHT / 2
    draw(big, hx, hy)
    rw, rh = reach
    crop = big.img.crop(tuple(int(v * SS) for v in (hx - rw, hy - rh, hx + rw, hy + rh)))
    mask = Image.eval(ImageChops.difference(crop, Image.new("RGB", crop.size, background))
                      .convert("L"), lambda v: 255 if v else 0)
    size = (int(2 * rw * k * SS), int(2 * rh * k * SS))
    cx, cy = centre
    page.img.paste(crop.resize(size, Image.LANCZOS),
                   (int((cx - rw * k) * SS), int((cy - rh * k) * SS)),
                   mask.resize(size, Image.LANCZOS))
    return lambda dx, dy: (cx + dx * k, cy + dy * k)


def hatch(page, x0, y0, x1, y1, colour, step):
    """Diagonal lines inside a box, clipped to it."""
    layer = Image.new("RGB", page.img.size, colour)
    mask = Image.new("L", page.img.size, 0)
    md = ImageDraw.Draw(mask)
    h = y1 - y0
    for sx in range(int(x0 - h), int(x1), step):
        md.line([(sx * SS, y1 * SS), ((sx + h) * SS, y0 * SS)], fill=255, width=SS)
    clip = Image.new("L", page.img.size, 0)
    ImageDraw.Draw(clip).rectangle([x0 * SS, y0 * SS, x1 * SS, y1 * SS], fill=255)
    page.img.paste(layer, (0, 0), ImageChops.multiply(mask, clip))


def footer(page, number, left_text, right_page):
    page.line([(50, 1082), (750, 1082)], RULE, 1.5)
    small = font(11)
    if right_page:
        page.text(50, 1096, left_text, small, GREY)
        page.rect(706, 1090, 750, 1114, fill=INK, radius=4)
        page.text(728, 1102, str(number), font(13, True), PAPER, anchor="mm")
    else:
        page.rect(50, 1090, 94, 1114, fill=INK, radius=4)
        page.text(72, 1102, str(number), font(13, True), PAPER, anchor="mm")
        page.text(750, 1096, left_text, small, GREY, anchor="ra")


def box(page, x0, y0, x1, y1, title, body, shade, rng_title_fill=INK):
    page.rect(x0, y0, x1, y1, fill=shade, outline=RULE, width=1.5, radius=8)
    page.rect(x0, y0, x0 + page.length(title, font(14, True)) + 24, y0 + 26, fill=rng_title_fill,
              radius=8)
    page.text(x0 + 12, y0 + 13, title, font(14, True), PAPER, anchor="lm")
    return page.paragraph(x0 + 14, y0 + 36, x1 - x0 - 28, body, font(13), 19, indent=0)


# ---------------------------------------------------------------------------------- the heart


def draw_heart(page, cx, cy):
    """A cut through the heart around (cx, cy): four chambers, valves, the great vessels and
    the blood's way."""
    red, red_dark = (236, 150, 140), (150, 30, 36)
    blue, blue_dark = (58, 72, 138), (22, 28, 70)
    wall = (196, 88, 84)
    # the aorta's arch, behind, and the pulmonary trunk
    arch = bezier((cx + 6, cy - 80), (cx + 10, cy - 210), (cx + 130, cy - 200), (cx + 120, cy - 60))
    page.line(arch, red_dark, 40)
    page.line(arch, red, 30)
    for bx in (cx + 30, cx + 62, cx + 94):
        page.line([(bx, cy - 178), (bx + 4, cy - 236)], red_dark, 13)
        page.line([(bx, cy - 178), (bx + 4, cy - 234)], red, 7)
    trunk = bezier((cx - 10, cy - 40), (cx - 40, cy - 150), (cx - 110, cy - 150), (cx - 150, cy - 120))
    page.line(trunk, blue_dark, 34)
    page.line(trunk, blue, 24)
    # the venae cavae into the right atrium
    page.line([(cx - 112, cy - 210), (cx - 112, cy - 70)], blue_dark, 34)
    page.line([(cx - 112, cy - 208), (cx - 112, cy - 70)], blue, 24)
    page.line([(cx - 104, cy + 150), (cx - 104, cy + 60)], blue_dark, 30)
    page.line([(cx - 104, cy + 148), (cx - 104, cy + 60)], blue, 20)
    # the pulmonary veins into the left atrium
    for dy in (-26, 4):
        page.line([(cx + 190, cy - 60 + dy), (cx + 110, cy - 50 + dy)], red_dark, 16)
        page.line([(cx + 188, cy - 60 + dy), (cx + 110, cy - 50 + dy)], red, 9)
    # the muscle
    outline = (bezier((cx - 130, cy - 70), (cx - 170, cy + 40), (cx - 60, cy + 150), (cx + 10, cy + 190))
               + bezier((cx + 10, cy + 190), (cx + 100, cy + 120), (cx + 170, cy + 20), (cx + 140, cy - 80))
               + bezier((cx + 140, cy - 80), (cx + 90, cy - 120), (cx - 80, cy - 120), (cx - 130, cy - 70)))
    page.poly(outline, fill=wall, outline=INK, width=3)
    # the chambers: right side (the reader's left) dark, left side light
    ra = bezier((cx - 118, cy - 70), (cx - 140, cy - 10), (cx - 80, cy + 10), (cx - 30, cy - 10)) + \
        bezier((cx - 30, cy - 10), (cx - 20, cy - 60), (cx - 70, cy - 100), (cx - 118, cy - 70))
    rv = bezier((cx - 110, cy + 10), (cx - 120, cy + 80), (cx - 40, cy + 140), (cx + 2, cy + 160)) + \
        bezier((cx + 2, cy + 160), (cx - 10, cy + 90), (cx - 10, cy + 40), (cx - 26, cy + 8))
    la = bezier((cx + 10, cy - 30), (cx + 20, cy - 100), (cx + 110, cy - 100), (cx + 124, cy - 50)) + \
        bezier((cx + 124, cy - 50), (cx + 110, cy - 10), (cx + 60, cy + 4), (cx + 10, cy - 30))
    lv = bezier((cx + 10, cy + 4), (cx + 30, cy + 90), (cx + 30, cy + 150), (cx + 14, cy + 172)) + \
        bezier((cx + 14, cy + 172), (cx + 100, cy + 110), (cx + 140, cy + 40), (cx + 120, cy + 2))
    page.poly(ra, fill=blue, outline=INK, width=2)
    page.poly(rv, fill=mix(blue, (255, 255, 255), 0.18), outline=INK, width=2)
    page.poly(la, fill=red, outline=INK, width=2)
    page.poly(lv, fill=mix(red, (255, 255, 255), 0.3), outline=INK, width=2)
    # valves: small white flaps between atria and ventricles
    for (vx, vy, a) in ((cx - 70, cy + 4, 0.3), (cx + 70, cy + 2, -0.3)):
        for side in (-1, 1):
            page.poly([(vx + side * 18, vy - 4), (vx + side * 4, vy + 22 + side * a * 8),
                       (vx + side * 10, vy - 4)], fill=(255, 255, 255), outline=INK, width=1.5)
    # the septum's muscle stripes
    for k in range(7):
        yy = cy + 20 + k * 20
        page.line([(cx - 8 + k * 1.5, yy), (cx + 6 + k * 1.5, yy + 8)], INK, 1.2)
    # coronary vessels on the muscle
    rng = random.Random(SEED + 1)
    for start, bend in (((cx + 120, cy - 40), (cx + 60, cy + 40)),
                        ((cx - 120, cy - 20), (cx - 80, cy + 80))):
        pts = bezier(start, bend, (bend[0] - 10, bend[1] + 60), (cx + 6, cy + 184), 16)
        page.line(pts, (255, 236, 200), 3)
        for i in range(2, len(pts) - 2, 3):
            px, py = pts[i]
            page.line([(px, py), (px + rng.uniform(-26, 26), py + rng.uniform(6, 22))],
                      (255, 236, 200), 1.6)
    # the blood's way
    page.arrow([(cx - 112, cy - 170), (cx - 112, cy - 110)], (255, 255, 255), 3)
    page.arrow([(cx - 60, cy + 40), (cx - 40, cy + 110)], (255, 255, 255), 3)
    page.arrow([(cx + 150, cy - 72), (cx + 100, cy - 64)], INK, 2.5)
    page.arrow([(cx + 70, cy + 60), (cx + 60, cy + 120)], INK, 2.5)


def draw_heart_figure(page, x0, y0, x1, y1):
    """The heart, drawn large on a page of its own and set smaller in the figure, so that its
    names fit round it."""
    page.rect(x0, y0, x1, y1, fill=(236, 232, 222), outline=RULE, width=1.5, radius=6)
    # a fine grid behind, as on squared paper
    for gx in range(int(x0) + 12, int(x1), 24):
        page.line([(gx, y0 + 2), (gx, y1 - 2)], (214, 210, 198), 0.7)
    for gy in range(int(y0) + 12, int(y1), 24):
        page.line([(x0 + 2, gy), (x1 - 2, gy)], (214, 210, 198), 0.7)
    at = inset(page, draw_heart, (236, 232, 222), (250, 250),
               ((x0 + x1) / 2, (y0 + y1) / 2 + 10), 0.66)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2 + 10
    f = font(12, True)
    page.label(x0 + 10, y0 + 24, "veine cave", at(-112, -190), f)
    page.label(x0 + 10, cy - 30, "oreillette", at(-90, -50), f)
    page.text(x0 + 10, cy - 14, "droite", f, INK, anchor="lm")
    page.label(x0 + 10, y1 - 70, "ventricule", at(-60, 90), f)
    page.text(x0 + 10, y1 - 54, "droit", f, INK, anchor="lm")
    page.label(x1 - 10, y0 + 24, "aorte", at(96, -200), f, side="right")
    page.label(x1 - 10, y0 + 60, "artère", at(-60, -134), f, side="right")
    page.text(x1 - 10, y0 + 76, "pulmonaire", f, INK, anchor="rm")
    page.label(x1 - 10, cy - 30, "oreillette", at(80, -60), f, side="right")
    page.text(x1 - 10, cy - 14, "gauche", f, INK, anchor="rm")
    page.label(x1 - 10, y1 - 70, "ventricule", at(80, 100), f, side="right")
    page.text(x1 - 10, y1 - 54, "gauche", f, INK, anchor="rm")
    page.label(cx - 20, y1 - 18, "cloison", at(0, 120), font(11), side="left")


def draw_circulation(page, x0, y0, x1, y1):
    """The double circulation as a diagram: lungs above, organs below, the heart between."""
    mx = (x0 + x1) / 2
    red, blue = (236, 150, 140), (58, 72, 138)
    page.rect(mx - 60, y0, mx + 60, y0 + 22, fill=(240, 176, 176), outline=INK, width=1.5, radius=4)
    page.text(mx, y0 + 11, "poumons", font(11, True), INK, anchor="mm")
    page.rect(mx - 60, y1 - 22, mx + 60, y1, fill=(200, 196, 188), outline=INK, width=1.5, radius=4)
    page.text(mx, y1 - 11, "organes", font(11, True), INK, anchor="mm")
    hy = (y0 + y1) / 2
    page.rect(mx - 40, hy - 12, mx, hy + 12, fill=blue, outline=INK, width=1.5)
    page.rect(mx, hy - 12, mx + 40, hy + 12, fill=red, outline=INK, width=1.5)
    page.text(mx - 20, hy, "D", font(11, True), PAPER, anchor="mm")
    page.text(mx + 20, hy, "G", font(11, True), INK, anchor="mm")
    page.arrow([(mx - 30, hy - 12), (mx - 80, hy - 30), (mx - 40, y0 + 24)], blue, 3)
    page.arrow([(mx + 40, y0 + 24), (mx + 80, hy - 30), (mx + 30, hy - 13)], red, 3)
    page.arrow([(mx + 30, hy + 12), (mx + 80, hy + 30), (mx + 40, y1 - 24)], red, 3)
    page.arrow([(mx - 40, y1 - 24), (mx - 80, hy + 30), (mx - 30, hy + 13)], blue, 3)
    page.text(x0, hy, "sang pauvre", font(10), GREY, anchor="lm")
    page.text(x1, hy, "sang riche", font(10), GREY, anchor="rm")


def page_coeur():
    page = Page()
    # header: a dark band at the top, the chapter in it
    page.rect(0, 0, WIDTH, 64, fill=(46, 46, 58))
    page.rect(50, 16, 96, 48, fill=(236, 150, 140), radius=6)
    page.text(73, 32, "3", font(22, True), INK, anchor="mm")
    page.text(110, 32, "Le corps humain et la santé", font(17, True), PAPER, anchor="lm")
    page.text(750, 32, "SVT · 5e", font(13), (200, 200, 210), anchor="rm")
    page.text(50, 96, "Le cœur, une double pompe", font(31, True), INK)
    page.line([(50, 140), (420, 140)], (196, 88, 84), 5)
    page.line([(420, 140), (750, 140)], RULE, 1.5)
    body, lead = font(14), 21
    y = 162
    left = 50
    col = 330
    y = page.paragraph(left, y, col, (
        "Le cœur est un muscle creux, gros comme le poing, situé dans la cage thoracique entre "
        "les deux poumons. Il bat environ soixante-dix fois par minute chez un adulte au repos "
        "et ne s'arrête jamais, même pendant le sommeil."), body, lead)
    y += 8
    y = page.paragraph(left, y, col, (
        "Une cloison épaisse le sépare en deux moitiés qui ne communiquent pas. Chaque moitié "
        "comprend une oreillette, en haut, qui reçoit le sang, et un ventricule, en bas, qui le "
        "chasse dans les artères."), body, lead)
    y += 8
    y = page.paragraph(left, y, col, (
        "La moitié droite envoie vers les poumons le sang pauvre en dioxygène qui revient des "
        "organes. La moitié gauche reçoit le sang enrichi en dioxygène et le propulse dans "
        "l'aorte, vers tout le corps."), body, lead)
    y += 8
    y = page.paragraph(left, y, col, (
        "Des valvules, petites membranes souples, s'ouvrent et se ferment à chaque battement : "
        "elles empêchent le sang de revenir en arrière. C'est leur fermeture que l'on entend "
        "au stéthoscope."), body, lead)
    # the figure, in the right column
    draw_heart_figure(page, 396, 160, 750, 590)
    page.text(396, 600, "Document 1", font(12, True), (150, 30, 36))
    page.paragraph(396, 618, 354, (
        "Coupe du cœur vue de face : le côté droit du cœur est à gauche du dessin. Les flèches "
        "indiquent le trajet du sang."), font(12), 17, GREY, indent=0)
    # a table of heart rates
    ty = max(y + 16, 600)
    page.text(left, ty, "Fréquence cardiaque au repos", font(14, True))
    rows = [("Nouveau-né", "120 à 160"), ("Enfant de 10 ans", "70 à 110"),
            ("Adolescent", "60 à 100"), ("Adulte", "60 à 80"), ("Sportif entraîné", "40 à 60")]
    ty += 26
    page.rect(left, ty, left + 330, ty + 26, fill=(46, 46, 58))
    page.text(left + 10, ty + 13, "Âge", font(13, True), PAPER, anchor="lm")
    page.text(left + 320, ty + 13, "battements / min", font(13, True), PAPER, anchor="rm")
    for i, (who, rate) in enumerate(rows):
        ry = ty + 26 + i * 24
        page.rect(left, ry, left + 330, ry + 24,
                  fill=(236, 232, 222) if i % 2 == 0 else (214, 206, 192))
        page.text(left + 10, ry + 12, who, font(13), INK, anchor="lm")
        page.text(left + 320, ry + 12, rate, font(13, True), INK, anchor="rm")
        # a bar for the rate, so each row has its own shape
        lo = int(rate.split()[0])
        page.rect(left + 140, ry + 7, left + 140 + lo * 0.6, ry + 17, fill=(196, 88, 84))
    page.line([(left, ty), (left, ty + 26 + 5 * 24)], RULE, 1.5)
    table_end = ty + 26 + 5 * 24
    draw_circulation(page, 410, 672, 740, table_end)
    by = table_end + 22
    box(page, 50, by, 750, by + 90, "Le savais-tu ?", (
        "En une journée, ton cœur bat plus de cent mille fois et fait circuler environ sept "
        "mille litres de sang. Les vaisseaux sanguins d'un adulte, mis bout à bout, feraient "
        "deux fois et demie le tour de la Terre."), (238, 226, 222), (150, 30, 36))
    ey = by + 110
    page.text(50, ey, "Exercice", font(17, True))
    ey = page.paragraph(50, ey + 28, 700, (
        "1. Pose deux doigts sur ton poignet et compte tes battements pendant quinze secondes. "
        "Multiplie par quatre. 2. Recommence après trente sauts sur place. Compare les deux "
        "résultats et explique pourquoi le cœur accélère pendant un effort."), body, lead,
        indent=0)
    page.paragraph(50, ey + 4, 700, (
        "3. Sur le document 1, suis avec ton doigt le trajet du sang qui arrive par la veine "
        "cave jusqu'à l'artère pulmonaire. Par quelles cavités passe-t-il ?"), body, lead,
        indent=0)
    footer(page, 112, "Chapitre 3 · La circulation sanguine", right_page=False)
    return page


# ------------------------------------------------------------------------------- the skeleton


def bone(page, a, b, w, fill=(246, 240, 224)):
    """A long bone from a to b: a shaft with knobbed ends."""
    (ax, ay), (bx, by) = a, b
    page.line([a, b], INK, w + 3)
    page.line([a, b], fill, w)
    for (x, y) in (a, b):
        page.circle(x, y, w * 0.75, fill=fill, outline=INK, width=1.5)


def draw_skeleton(page, cx, cy):
    """A skeleton seen from the front, its skull's top 420 above (cx, cy)."""
    top = cy - 420
    bonec = (246, 240, 224)
    # skull
    page.ellipse(cx - 38, top, cx + 38, top + 86, fill=bonec, outline=INK, width=2)
    page.rect(cx - 24, top + 66, cx + 24, top + 104, fill=bonec, outline=INK, width=2, radius=8)
    for dx in (-16, 16):
        page.ellipse(cx + dx - 11, top + 38, cx + dx + 11, top + 60, fill=INK)
    page.poly([(cx, top + 62), (cx - 6, top + 76), (cx + 6, top + 76)], fill=INK)
    for t in range(-3, 4):
        page.line([(cx + t * 6, top + 86), (cx + t * 6, top + 100)], INK, 1.4)
    # spine: vertebrae from the neck to the pelvis
    spine_top, spine_bottom = top + 108, top + 390
    n = 24
    for i in range(n):
        yy = spine_top + (spine_bottom - spine_top) * i / n
        w = 8 + 6 * i / n
        page.rect(cx - w, yy, cx + w, yy + (spine_bottom - spine_top) / n - 2, fill=bonec,
                  outline=INK, width=1.2, radius=3)
    # collarbones and shoulders
    sh = top + 128
    for side in (-1, 1):
        bone(page, (cx + side * 10, sh), (cx + side * 78, sh - 6), 7)
    # ribs: arcs either side of the breastbone
    page.rect(cx - 7, sh + 8, cx + 7, sh + 100, fill=bonec, outline=INK, width=1.5, radius=4)
    for r in range(10):
        ry = sh + 14 + r * 14
        span = 58 + 14 * math.sin(math.pi * (r + 1) / 12)
        for side in (-1, 1):
            pts = bezier((cx + side * 8, ry), (cx + side * span, ry - 14),
                         (cx + side * (span + 6), ry + 18), (cx + side * 12, ry + 26 + r * 1.2), 14)
            page.line(pts, INK, 6)
            page.line(pts, bonec, 3.5)
    # pelvis
    pv = spine_bottom
    pelvis = bezier((cx - 12, pv - 20), (cx - 80, pv - 40), (cx - 90, pv + 30), (cx - 30, pv + 54)) + \
        [(cx, pv + 40)] + \
        bezier((cx + 30, pv + 54), (cx + 90, pv + 30), (cx + 80, pv - 40), (cx + 12, pv - 20))
    page.poly(pelvis, fill=bonec, outline=INK, width=2)
    for side in (-1, 1):
        page.ellipse(cx + side * 46 - 14, pv + 4, cx + side * 46 + 14, pv + 30, fill=(60, 64, 76),
                     outline=INK, width=1.5)
    # arms
    for side in (-1, 1):
        s = (cx + side * 80, sh - 2)
        e = (cx + side * 104, sh + 150)
        w = (cx + side * 116, sh + 284)
        bone(page, s, e, 10)
        bone(page, (e[0] - side * 3, e[1]), (w[0] - side * 6, w[1]), 5)
        bone(page, (e[0] + side * 4, e[1]), (w[0] + side * 5, w[1]), 5)
        # hand: five fingers of three bones
        for f in range(5):
            ang = math.radians(90 + side * (f - 2) * 12)
            px, py = w[0] + side * (f - 2) * 3, w[1] + 8
            for k in range(3):
                nx, ny = px + math.cos(ang) * 12 * side * 0.3, py + 12 - k * 1.5
                page.line([(px, py), (nx, ny)], INK, 4.5)
                page.line([(px, py), (nx, ny)], bonec, 2.5)
                px, py = nx, ny + 2
    # legs
    for side in (-1, 1):
        hip = (cx + side * 40, pv + 44)
        knee = (cx + side * 46, pv + 214)
        ankle = (cx + side * 48, pv + 380)
        bone(page, hip, knee, 12)
        page.ellipse(knee[0] - 10, knee[1] - 12, knee[0] + 10, knee[1] + 6, fill=bonec, outline=INK,
                     width=1.5)
        bone(page, (knee[0] - side * 4, knee[1] + 8), (ankle[0] - side * 4, ankle[1]), 7)
        bone(page, (knee[0] + side * 9, knee[1] + 10), (ankle[0] + side * 9, ankle[1]), 3.5)
        foot = [(ankle[0] - 10, ankle[1] + 4), (ankle[0] + 10, ankle[1] + 4),
                (ankle[0] + side * 34, ankle[1] + 24), (ankle[0] - side * 4, ankle[1] + 24)]
        page.poly(foot, fill=bonec, outline=INK, width=1.5)
        for t in range(4):
            fx = ankle[0] + side * (8 + t * 7)
            page.line([(fx, ankle[1] + 12), (fx + side * 4, ankle[1] + 24)], INK, 1.2)


def page_squelette():
    page = Page()
    # header: a thin rule and the chapter in a tab at the right
    page.rect(560, 0, 750, 44, fill=(60, 64, 76))
    page.text(655, 22, "CHAPITRE 4", font(14, True), PAPER, anchor="mm")
    page.text(50, 26, "Sciences de la vie et de la Terre", font(12), GREY, anchor="lm")
    page.line([(50, 44), (560, 44)], RULE, 2)
    page.text(50, 68, "Le squelette et", font(29, True))
    page.text(50, 104, "les mouvements", font(29, True))
    page.rect(444, 62, 750, 138, fill=(232, 230, 236), outline=RULE, width=1, radius=6)
    page.text(456, 70, "Tu vas apprendre :", font(12, True), (60, 64, 76))
    for i, aim in enumerate(["à nommer les principaux os du corps ;",
                             "à décrire une articulation ;",
                             "comment les muscles font bouger les os."]):
        page.rect(458, 94 + i * 15, 464, 100 + i * 15, fill=(60, 64, 76))
        page.text(472, 91 + i * 15, aim, font(11), INK)
    fx0, fy0, fx1, fy1 = 50, 160, 420, 1000
    panel = (60, 64, 76)
    page.rect(fx0, fy0, fx1, fy1, fill=panel, outline=INK, width=2, radius=6)
    hatch(page, fx0 + 2, fy0 + 2, fx1 - 2, fy1 - 2, (74, 78, 92), 14)
    at = inset(page, draw_skeleton, panel, (170, 440), ((fx0 + fx1) / 2 + 14, (fy0 + fy1) / 2), 0.86)
    # where the drawing's parts are, from its centre (see draw_skeleton)
    top, sh, pv, spine_top = -420, -292, -30, -312
    f = font(12, True)
    white = (250, 248, 242)
    page.label(fx0 + 10, at(0, top + 40)[1], "crâne", at(-30, top + 30), f, white)
    page.label(fx0 + 10, at(0, sh - 30)[1], "clavicule", at(-50, sh - 4), f, white)
    page.label(fx0 + 10, at(0, sh + 60)[1], "côtes", at(-56, sh + 58), f, white)
    page.label(fx0 + 10, at(0, sh + 150)[1], "humérus", at(-93, sh + 100), f, white)
    page.label(fx0 + 10, at(0, pv - 60)[1], "bassin", at(-60, pv - 10), f, white)
    page.label(fx0 + 10, at(0, pv + 130)[1], "fémur", at(-43, pv + 130), f, white)
    page.label(fx0 + 10, at(0, pv + 300)[1], "tibia", at(-50, pv + 300), f, white)
    page.label(fx1 - 10, at(0, spine_top + 40)[1], "colonne", at(12, spine_top + 40), f, white,
               side="right")
    page.text(fx1 - 10, at(0, spine_top + 40)[1] + 16, "vertébrale", f, white, anchor="rm")
    page.label(fx1 - 10, at(0, sh + 330)[1], "radius et", at(116, sh + 230), f, white,
               side="right")
    page.text(fx1 - 10, at(0, sh + 330)[1] + 16, "cubitus", f, white, anchor="rm")
    page.label(fx1 - 10, at(0, pv + 240)[1], "rotule", at(56, pv + 210), f, white, side="right")
    page.text(fx0, fy1 + 12, "Doc. 2 – Le squelette humain vu de face.", font(12, True), INK)
    page.text(fx0, fy1 + 30, "Un adulte compte 206 os.", font(12), GREY)
    # text column at the right
    x, w = 444, 306
    body, lead = font(14), 21
    y = 166
    page.text(x, y, "1. Une charpente vivante", font(16, True), (60, 64, 76))
    y = page.paragraph(x, y + 28, w, (
        "Le squelette soutient le corps et lui donne sa forme. Il protège aussi des organes "
        "fragiles : le crâne entoure le cerveau, les côtes forment une cage autour du cœur et "
        "des poumons."), body, lead)
    y = page.paragraph(x, y + 6, w, (
        "Les os sont des organes vivants, parcourus de vaisseaux sanguins. Ils grandissent "
        "pendant l'enfance et se réparent après une fracture."), body, lead)
    y += 16
    page.text(x, y, "2. Des articulations", font(16, True), (60, 64, 76))
    y = page.paragraph(x, y + 28, w, (
        "Deux os se rencontrent au niveau d'une articulation. Au genou, au coude ou à l'épaule, "
        "des ligaments solides les maintiennent ensemble tandis que le cartilage, lisse et "
        "glissant, limite les frottements."), body, lead)
    y += 16
    page.text(x, y, "3. Os et muscles", font(16, True), (60, 64, 76))
    y = page.paragraph(x, y + 28, w, (
        "Un os ne bouge pas tout seul. Les muscles, attachés aux os par des tendons, se "
        "contractent et tirent sur eux. Quand le biceps se raccourcit, l'avant-bras se plie ; "
        "quand le triceps se contracte, il se tend."), body, lead)
    # a small elbow diagram: two bones, a muscle and its tendons
    y += 14
    page.rect(x, y, x + w, y + 150, fill=(232, 230, 236), outline=RULE, width=1.5, radius=6)
    ex, ey = x + 150, y + 96
    bone(page, (x + 30, y + 40), (ex, ey), 9)
    bone(page, (ex, ey), (x + 270, y + 50), 7)
    muscle = bezier((x + 44, y + 34), (x + 90, y + 4), (x + 150, y + 20), (ex + 28, ey - 14), 16) + \
        bezier((ex + 28, ey - 14), (x + 130, y + 62), (x + 80, y + 56), (x + 44, y + 44), 16)
    page.poly(muscle, fill=(196, 88, 84), outline=INK, width=1.5)
    for k in range(6):
        mx = x + 62 + k * 14
        page.line([(mx, y + 26 - (k % 2) * 3), (mx + 10, y + 44)], (120, 40, 40), 1.2)
    page.arrow([(x + 260, y + 90), (x + 236, y + 36)], INK, 2)
    page.text(x + 10, y + 138, "biceps", font(11, True), INK, anchor="lb")
    page.text(x + w - 10, y + 138, "le coude se plie", font(11, True), INK, anchor="rb")
    y += 176
    # key words, in a box as tall as their rows
    words = ["os", "articulation", "ligament", "cartilage", "tendon", "muscle", "vertèbre",
             "fracture"]
    places, wx, wy = [], x + 14, y + 44
    for word in words:
        wl = page.length(word, font(12, True)) + 16
        if wx + wl > x + w - 10:
            wx, wy = x + 14, wy + 30
        places.append((word, wx, wy, wl))
        wx += wl + 8
    page.rect(x, y, x + w, wy + 36, fill=(60, 64, 76), radius=6)
    page.text(x + 14, y + 22, "MOTS CLÉS", font(13, True), (236, 200, 120), anchor="lm")
    for word, wx, wy, wl in places:
        page.rect(wx, wy, wx + wl, wy + 22, fill=(246, 240, 224), radius=11)
        page.text(wx + wl / 2, wy + 11, word, font(12, True), INK, anchor="mm")
    footer(page, 118, "Le squelette et les mouvements", right_page=True)
    return page


# ---------------------------------------------------------------------------------- the lungs


def bronchi(page, rng, x, y, angle, length, width, depth, colour):
    if depth == 0 or length < 6:
        page.circle(x, y, 2.2, fill=colour)
        return
    nx = x + math.cos(angle) * length
    ny = y + math.sin(angle) * length
    page.line([(x, y), (nx, ny)], colour, width)
    spread = rng.uniform(0.32, 0.55)
    for turn in (-spread, spread):
        bronchi(page, rng, nx, ny, angle + turn + rng.uniform(-0.1, 0.1),
                length * rng.uniform(0.66, 0.8), max(1.0, width * 0.68), depth - 1, colour)


def lobules(page, outline, rng, colour):
    """Small rings inside a shape, as the lung's tissue looks: texture for the eye and the
    camera alike."""
    mask = Image.new("L", page.img.size, 0)
    ImageDraw.Draw(mask).polygon(page.pts(outline), fill=255)
    layer = Image.new("L", page.img.size, 0)
    ld = ImageDraw.Draw(layer)
    xs = [p[0] for p in outline]
    ys = [p[1] for p in outline]
    for _ in range(900):
        x, y = rng.uniform(min(xs), max(xs)), rng.uniform(min(ys), max(ys))
        r = rng.uniform(3, 7)
        ld.ellipse([(x - r) * SS, (y - r) * SS, (x + r) * SS, (y + r) * SS], outline=255,
                   width=SS)
    page.img.paste(Image.new("RGB", page.img.size, colour), (0, 0),
                   ImageChops.multiply(layer, mask))


def draw_lungs(page, x0, y0, x1, y1):
    page.rect(x0, y0, x1, y1, fill=(226, 232, 238), outline=RULE, width=1.5, radius=10)
    # dots in rows behind, offset every other row
    for j, gy in enumerate(range(int(y0) + 10, int(y1) - 4, 16)):
        for gx in range(int(x0) + 10 + (j % 2) * 8, int(x1) - 4, 16):
            page.circle(gx, gy, 1.1, fill=(196, 204, 214))
    cx = (x0 + x1) / 2 - 70
    ty = y0 + 24
    pink, pink_dark = (240, 176, 176), (120, 40, 52)
    # the lobes
    for side in (-1, 1):
        lobe = bezier((cx + side * 24, ty + 90), (cx + side * 70, ty + 40),
                      (cx + side * 150, ty + 120), (cx + side * 160, ty + 300)) + \
            bezier((cx + side * 160, ty + 300), (cx + side * 150, ty + 340),
                   (cx + side * 60, ty + 330), (cx + side * (40 if side < 0 else 70), ty + 300)) + \
            bezier((cx + side * (40 if side < 0 else 70), ty + 300), (cx + side * 20, ty + 250),
                   (cx + side * 30, ty + 160), (cx + side * 24, ty + 90))
        page.poly(lobe, fill=pink, outline=pink_dark, width=3)
        lobules(page, lobe, random.Random(SEED + 5 + side), (214, 130, 136))
        # fissures between the lobes
        page.line(bezier((cx + side * 40, ty + 150), (cx + side * 90, ty + 180),
                         (cx + side * 120, ty + 220), (cx + side * 156, ty + 250), 12),
                  pink_dark, 2)
    # trachea with its cartilage rings
    page.rect(cx - 13, ty - 10, cx + 13, ty + 110, fill=(246, 240, 224), outline=INK, width=2,
              radius=4)
    for k in range(9):
        ry = ty - 4 + k * 12
        page.line([(cx - 12, ry), (cx + 12, ry + 3)], INK, 2)
    rng = random.Random(SEED + 3)
    for side in (-1, 1):
        base_angle = math.pi / 2 - side * 0.8
        bronchi(page, rng, cx + side * 6, ty + 108, base_angle, 40, 9, 5, (70, 40, 60))
    # the diaphragm
    page.line(bezier((cx - 190, ty + 360), (cx - 100, ty + 300), (cx + 100, ty + 300),
                     (cx + 190, ty + 360), 30), (150, 70, 60), 7)
    page.text(cx + 190, ty + 372, "diaphragme", font(11, True), INK, anchor="rt")
    # an inset: the alveoli, magnified
    ix, iy, r = x1 - 86, y0 + 110, 70
    page.line([(cx + 130, ty + 250), (ix - r * 0.7, iy + r * 0.7)], INK, 1.5)
    page.circle(cx + 130, ty + 250, 12, outline=INK, width=2)
    page.circle(ix, iy, r, fill=(252, 250, 246), outline=INK, width=2.5)
    page.line([(ix - 60, iy + 40), (ix - 10, iy + 5)], (70, 40, 60), 6)
    grape = random.Random(SEED + 4)
    for k in range(16):
        a = grape.uniform(0, 2 * math.pi)
        d = grape.uniform(8, 46)
        gx, gy = ix + math.cos(a) * d, iy + math.sin(a) * d - 6
        rr = grape.uniform(8, 13)
        page.circle(gx, gy, rr, fill=(236, 150, 150) if k % 3 else (200, 96, 110), outline=INK,
                    width=1.2)
    # capillaries around the sacs
    for k in range(3):
        pts = [(ix - 60 + t * 8, iy - 40 + k * 30 + 8 * math.sin(t * 1.1 + k)) for t in range(16)]
        page.line(pts, (58, 72, 138), 2)
    page.text(ix, iy + r + 8, "alvéoles (× 100)", font(11, True), INK, anchor="mt")
    f = font(12, True)
    page.label(x0 + 12, ty + 10, "trachée", (cx - 12, ty + 40), f)
    page.label(x0 + 12, ty + 140, "bronche", (cx - 40, ty + 140), f)
    page.label(x0 + 12, ty + 280, "poumon droit", (cx - 120, ty + 270), f)
    page.label(x1 - 12, ty + 330, "poumon gauche", (cx + 140, ty + 300), f, side="right")


# Where the lungs page prints its virtual button: covering it with a hand presses it.
BREATHE_BUTTON = (560, 30, 750, 126)


def virtual_button(page, box, caption):
    """A printed button: a framed panel with a hand to lay on it and a caption, busy enough
    for a camera to tell it from a hand over it."""
    x0, y0, x1, y1 = box
    page.rect(x0, y0, x1, y1, fill=(214, 234, 246), outline=(21, 101, 192), width=3, radius=12)
    hatch(page, x0 + 6, y0 + 6, x1 - 6, y1 - 6, (186, 214, 236), 9)
    # an open hand, palm down
    hx, hy = x0 + 48, y0 + 58
    skin, line = (246, 214, 186), (120, 72, 40)
    for i, (dx, length) in enumerate(((-22, 30), (-9, 36), (4, 34), (17, 28))):
        page.rect(hx + dx - 5, hy - 18 - length, hx + dx + 5, hy - 14, fill=skin, outline=line,
                  width=1.5, radius=5)
    page.poly([(hx - 30, hy - 10), (hx - 44, hy - 30), (hx - 36, hy - 34), (hx - 22, hy - 18)],
              fill=skin, outline=line, width=1.5)
    page.ellipse(hx - 28, hy - 26, hx + 26, hy + 26, fill=skin, outline=line, width=1.5)
    page.text(x0 + 92, y0 + 34, caption[0], font(17, True), (13, 71, 161))
    page.text(x0 + 92, y0 + 58, caption[1], font(13), INK)
    page.text(x0 + 92, y0 + 76, caption[2], font(13), INK)


def page_poumons():
    page = Page()
    # header: the chapter's number big in the margin, the title beside it
    page.text(50, 40, "5", font(72, True), (150, 170, 190), anchor="lt")
    page.text(112, 48, "LA RESPIRATION", font(13, True), (90, 100, 120))
    page.text(112, 66, "Les poumons et les", font(27, True))
    page.text(112, 100, "échanges gazeux", font(27, True))
    virtual_button(page, BREATHE_BUTTON, ("Respire !", "Pose ta main", "ici"))
    page.rect(50, 146, 750, 150, fill=INK)
    draw_lungs(page, 50, 166, 750, 590)
    page.text(50, 604, "Figure 3 – L'appareil respiratoire. Dans l'encadré, les alvéoles "
              "pulmonaires vues au microscope.", font(12, True), GREY)
    body, lead = font(14), 21
    col = 336
    y1 = page.paragraph(50, 640, col, (
        "À chaque inspiration, l'air entre par le nez ou la bouche, descend dans la trachée "
        "puis se partage entre les deux bronches. Celles-ci se divisent en bronchioles de plus "
        "en plus fines, comme les branches d'un arbre renversé."), body, lead)
    y1 = page.paragraph(50, y1 + 6, col, (
        "Au bout des bronchioles se trouvent des millions de petits sacs, les alvéoles. Leur "
        "paroi très fine est entourée de capillaires sanguins."), body, lead)
    y2 = page.paragraph(414, 640, col, (
        "C'est là que le dioxygène de l'air passe dans le sang, tandis que le dioxyde de "
        "carbone produit par les organes passe du sang vers l'air. L'air expiré contient donc "
        "moins de dioxygène et plus de dioxyde de carbone."), body, lead)
    y2 = page.paragraph(414, y2 + 6, col, (
        "Le diaphragme, un muscle situé sous les poumons, s'abaisse pendant l'inspiration et "
        "remonte pendant l'expiration."), body, lead)
    page.line([(400, 640), (400, max(y1, y2))], RULE, 1)
    # a small bar chart: air breathed in and out
    y = max(y1, y2) + 18
    page.text(50, y, "Composition de l'air (en %)", font(14, True))
    chart_y = y + 28
    page.rect(50, chart_y, 750, chart_y + 150, fill=(238, 240, 244), outline=RULE, width=1.2,
              radius=6)
    data = [("dioxygène", 21, 16), ("dioxyde de carbone", 0.04, 4), ("vapeur d'eau", 1, 6)]
    for i, (gas, inspired, expired) in enumerate(data):
        gy = chart_y + 22 + i * 44
        page.text(64, gy + 10, gas, font(12, True), INK, anchor="lm")
        for k, (v, shade) in enumerate(((inspired, (120, 150, 190)), (expired, (40, 50, 80)))):
            bar_y = gy + k * 16
            page.rect(240, bar_y, 240 + max(2, v * 16), bar_y + 13, fill=shade)
            page.text(246 + max(2, v * 16), bar_y + 6, ("%g" % v).replace(".", ","), font(11),
                      INK, anchor="lm")
    page.rect(620, chart_y + 30, 636, chart_y + 44, fill=(120, 150, 190))
    page.text(642, chart_y + 37, "air inspiré", font(11), INK, anchor="lm")
    page.rect(620, chart_y + 56, 636, chart_y + 70, fill=(40, 50, 80))
    page.text(642, chart_y + 63, "air expiré", font(11), INK, anchor="lm")
    page.text(50, chart_y + 168, "À retenir : les échanges gazeux ont lieu dans les alvéoles.",
              font(14, True), (120, 40, 52))
    footer(page, 124, "Chapitre 5 · La respiration", right_page=False)
    return page


# ----------------------------------------------------------------------- the periodic table

SYMBOLS = ("H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga "
           "Ge As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr "
           "Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr "
           "Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No Lr Rf Db Sg Bh Hs Mt Ds Rg Cn Nh Fl Mc "
           "Lv Ts Og").split()

FAMILIES = [
    # name, shade, atomic numbers
    ("métaux alcalins", (70, 70, 80), [3, 11, 19, 37, 55, 87]),
    ("alcalino-terreux", (120, 110, 100), [4, 12, 20, 38, 56, 88]),
    ("métaux de transition", (200, 196, 188),
     list(range(21, 31)) + list(range(39, 49)) + list(range(72, 81)) + list(range(104, 113))),
    ("autres métaux", (160, 170, 180), [13, 31, 49, 50, 81, 82, 83, 84, 113, 114, 115, 116]),
    ("métalloïdes", (226, 206, 150), [5, 14, 32, 33, 51, 52]),
    ("non-métaux", (248, 244, 236), [1, 6, 7, 8, 15, 16, 34]),
    ("halogènes", (150, 186, 150), [9, 17, 35, 53, 85, 117]),
    ("gaz nobles", (40, 56, 90), [2, 10, 18, 36, 54, 86, 118]),
    ("lanthanides", (214, 160, 150), list(range(57, 72))),
    ("actinides", (160, 110, 120), list(range(89, 104))),
]


def element_place(z):
    """Row (0..6, then 8 and 9 for the two rows below) and column (0..17) of an element."""
    if z == 1:
        return 0, 0
    if z == 2:
        return 0, 17
    for row, first, last in ((1, 3, 10), (2, 11, 18)):
        if first <= z <= last:
            i = z - first
            return row, i if i < 2 else i + 10
    for row, first in ((3, 19), (4, 37)):
        if first <= z < first + 18:
            return row, z - first
    for row, first, inner in ((5, 55, 57), (6, 87, 89)):
        if first <= z < first + 32:
            if z < inner:
                return row, z - first
            if z < inner + 15:
                return row + 3, 2 + z - inner
            return row, z - first - 14
    raise ValueError(z)


def family_of(z):
    for name, shade, members in FAMILIES:
        if z in members:
            return name, shade
    raise ValueError(z)


def draw_atom(page, cx, cy, r):
    """Carbon as a model of shells: six protons and six neutrons, two and four electrons."""
    page.circle(cx, cy, r, fill=(248, 244, 236), outline=RULE, width=1.2)
    for shell, count, phase in ((0.5, 2, 0.4), (0.9, 4, 0.0)):
        page.circle(cx, cy, r * shell, outline=INK, width=1.5)
        for k in range(count):
            a = phase + 2 * math.pi * k / count
            page.circle(cx + math.cos(a) * r * shell, cy + math.sin(a) * r * shell, 5,
                        fill=(40, 56, 90), outline=INK, width=1)
    nucleus = [(0, 0), (7, 2), (-6, 4), (2, -7), (-4, -5), (6, -5), (-8, -2), (3, 7), (-2, 8),
               (9, 5), (-9, 6), (0, -11)]
    for i, (dx, dy) in enumerate(nucleus):
        page.circle(cx + dx, cy + dy, 5, fill=(196, 88, 84) if i % 2 == 0 else (200, 196, 188),
                    outline=INK, width=1)
    page.text(cx, cy + r + 4, "atome de carbone", font(11, True), INK, anchor="mt")


def page_tableau():
    page = Page()
    # header: a striped band of grey shades, one per family
    for i, (_, shade, _) in enumerate(FAMILIES):
        page.rect(i * 80, 0, i * 80 + 80, 18, fill=shade)
    page.text(50, 34, "PHYSIQUE-CHIMIE · 4e", font(12, True), GREY)
    page.text(750, 34, "Chapitre 2 — La matière", font(12), GREY, anchor="ra")
    page.text(50, 56, "Le tableau périodique des éléments", font(27, True))
    body, lead = font(14), 21
    y = page.paragraph(50, 104, 700, (
        "Toute la matière qui nous entoure est faite d'atomes. Il en existe cent dix-huit sortes, "
        "appelées éléments chimiques. Chaque élément a un nom, un symbole d'une ou deux lettres "
        "et un numéro atomique, qui est le nombre de protons de son noyau."), body, lead)
    y = page.paragraph(50, y + 4, 700, (
        "Dans le tableau, les éléments sont rangés par numéro atomique croissant. Les éléments "
        "d'une même colonne forment une famille : ils ont des propriétés chimiques voisines."),
        body, lead)
    # the grid
    gx, gy = 50, y + 14
    cell = 700 / 18
    ch = 44
    sym_font, num_font = font(15, True), font(8.5)
    for z, sym in enumerate(SYMBOLS, start=1):
        row, col = element_place(z)
        top = gy + (row - 0.6 if row >= 8 else row) * ch
        left = gx + col * cell
        _, shade = family_of(z)
        dark = sum(shade) < 400
        page.rect(left + 1, top + 1, left + cell - 1, top + ch - 1, fill=shade, outline=INK, width=1)
        fg = PAPER if dark else INK
        page.text(left + 4, top + 4, str(z), num_font, fg)
        page.text(left + cell / 2, top + ch * 0.62, sym, sym_font, fg, anchor="mm")
        # the states at room temperature: a mark in the corner for the gases and the liquids
        if z in (1, 2, 7, 8, 9, 10, 17, 18, 36, 54, 86):
            page.circle(left + cell - 7, top + 8, 3, outline=fg, width=1.2)
        elif z in (35, 80):
            page.poly([(left + cell - 10, top + 11), (left + cell - 4, top + 11),
                       (left + cell - 7, top + 4)], fill=fg)
    # group numbers above, period numbers at the left
    for c in range(18):
        row = 0 if c in (0, 17) else (1 if c in (1, 12, 13, 14, 15, 16) else 3)
        page.text(gx + c * cell + cell / 2, gy + row * ch - 3, str(c + 1), font(9, True), GREY,
                  anchor="mb")
    for r in range(7):
        page.text(gx - 6, gy + r * ch + ch / 2, str(r + 1), font(10, True), GREY, anchor="rm")
    # where the lanthanides and actinides go
    for r in (5, 6):
        left = gx + 2 * cell
        top = gy + r * ch
        page.rect(left + 1, top + 1, left + cell - 1, top + ch - 1, fill=(236, 232, 222),
                  outline=INK, width=1)
        page.text(left + cell / 2, top + ch / 2, "57-71" if r == 5 else "89-103", font(7.5, True),
                  INK, anchor="mm")
    # an element blown up, as a key to the cells
    kx, ky = gx + 3 * cell + 6, gy + 4
    page.rect(kx, ky, kx + 106, ky + 118, fill=(248, 244, 236), outline=INK, width=2, radius=4)
    page.text(kx + 8, ky + 8, "6", font(15, True))
    page.text(kx + 53, ky + 58, "C", font(40, True), anchor="mm")
    page.text(kx + 53, ky + 92, "carbone", font(12), anchor="mm")
    page.text(kx + 53, ky + 108, "12,0", font(10), GREY, anchor="mm")
    page.line([(kx + 24, ky + 16), (kx + 136, ky + 16)], GREY, 1)
    page.text(kx + 140, ky + 16, "numéro atomique", font(10), GREY, anchor="lm")
    page.line([(kx + 76, ky + 58), (kx + 136, ky + 52)], GREY, 1)
    page.text(kx + 140, ky + 52, "symbole", font(10), GREY, anchor="lm")
    page.line([(kx + 90, ky + 92), (kx + 136, ky + 88)], GREY, 1)
    page.text(kx + 140, ky + 88, "nom", font(10), GREY, anchor="lm")
    # the legend: one swatch per family
    ly = gy + 9.4 * ch + 24
    page.text(50, ly, "Familles d'éléments", font(14, True))
    ly += 24
    for i, (name, shade, _) in enumerate(FAMILIES):
        lx = 50 + (i % 3) * 236
        yy = ly + (i // 3) * 24
        page.rect(lx, yy, lx + 28, yy + 16, fill=shade, outline=INK, width=1)
        page.text(lx + 36, yy + 8, name, font(12), INK, anchor="lm")
    yy = ly + 3 * 24
    lx = 50 + 236
    page.circle(lx + 14, yy + 8, 5, outline=INK, width=1.5)
    page.text(lx + 36, yy + 8, "gaz à 20 °C", font(12), INK, anchor="lm")
    lx = 50 + 2 * 236
    page.poly([(lx + 8, yy + 14), (lx + 20, yy + 14), (lx + 14, yy + 2)], fill=INK)
    page.text(lx + 36, yy + 8, "liquide à 20 °C", font(12), INK, anchor="lm")
    # a small exercise, beside an atom of carbon
    ey = yy + 40
    page.rect(50, ey, 750, 1068, fill=(236, 236, 240), outline=RULE, width=1.5, radius=8)
    page.text(66, ey + 14, "Je m'exerce", font(15, True))
    qs = ["1. Quel est le symbole du sodium ?", "    Dans quelle famille se trouve-t-il ?",
          "2. Cite trois gaz nobles et leur numéro.",
          "3. Le fer (Fe) et le cuivre (Cu) sont-ils",
          "    des métaux de transition ?",
          "4. Pourquoi le chlore et le brome sont-ils",
          "    dans la même colonne ?",
          "5. Combien d'électrons a l'atome de carbone ?"]
    for i, q in enumerate(qs):
        page.text(66, ey + 44 + i * 22, q, font(13), INK)
    draw_atom(page, 630, (ey + 1068) / 2 + 6, min(100, (1068 - ey) / 2 - 14))
    footer(page, 131, "Le tableau périodique des éléments", right_page=True)
    return page


PAGES = {
    "ar_coeur": page_coeur,
    "ar_squelette": page_squelette,
    "ar_poumons": page_poumons,
    "ar_tableau_periodique": page_tableau,
}


BUTTONS = {"ar_poumons": [("ar_poumons_respirer", BREATHE_BUTTON)]}


def main():
    total = 0
    for name, make in sorted(PAGES.items()):
        size = make().save(name, BUTTONS.get(name, ()))
        total += size
        print("make-pages: %s.png, %d bytes" % (name, size))
    print("make-pages: %d pages, %d bytes" % (len(PAGES), total))


if __name__ == "__main__":
    main()
