#!/usr/bin/python3
"""Build the lessons' 3D models from procedural geometry into content/models/*.glb.

    /usr/bin/python3 scripts/make-models.py      (then scripts/check-models.py)

The same bytes on every run (fixed seeds, no clock). glTF conventions: right-handed,
+Y up, metres, the subject facing +Z, about 1 to 2 units across, centred at the origin
or resting on y = 0. Node names are the ones the lessons' objects and clips use.

  coeur          OreilletteDroite OreilletteGauche VentriculeDroit VentriculeGauche
                 Aorte ArterePulmonaire VeineCave; animation "battement"
  oeil           Sclerotique Choroide Retine CorpsVitre Cornee Iris Pupille Cristallin NerfOptique
  cellule        Membrane Cytoplasme Noyau Chromosomes/Chromosome1..4/ChromatideA,B;
                 animation "division"
  papillon       Corps Antennes AileGauche/AileGaucheHaut,AileGaucheBas
                 AileDroite/AileDroiteHaut,AileDroiteBas; animation "vol"
  chenille       Segment1..9 Tete;  chrysalide  Chrysalide Attache
  cycle_eau      Sol Mer Montagne Neige Riviere Nuage Nuage2 Soleil
  estomac        Oesophage Poche Intestin
  barrage        Vallee Mur Reservoir Vanne Conduite Centrale Riviere
  fleur          Tige Feuille1 Feuille2 Racines Sepales Coeur Pistil Etamines
                 Petales/Petale1..4/Limbe
  soleil         Soleil;  terre  Terre Nuages (day map, city lights emissive);  lune  Lune
  volcan         Montagne Cratere CouleeLave
  glissement     Colline Bloc Rochers/Rocher1..3 Arbres/Arbre1,2
  ovule          ZonePellucide Cytoplasme Noyau CoronaRadiata
  spermatozoide  Tete PieceIntermediaire Flagelle; animation "nage"
  cellule_oeuf   Membrane Cytoplasme Noyau
  lampe          Culot Ampoule Filament Supports
  interrupteur   Socle Bornes Contact Lever (open, pivot at its post); animation "fermeture"
  pile           Corps BornePlus BorneMoins
  fil            Fil Bout1 Bout2
  becher_eau_salee, becher_alcool, becher_citron   Becher Liquide Electrodes Graduations
  thermometre    Echelle Tube Reservoir Colonne/Liquide
  bateau         Coque Pont Cabine Mat Voile;  rampe  Rampe Butee;  bois  Bois (centred beam)
  proton, neutron, electron                        Proton / Neutron / Electron
  squelette      Crane Machoire Colonne Cotes Sternum Clavicules Bassin
                 BrasGauche/AvantBrasGauche/MainGauche (and Droit/Droite)
                 JambeGauche/JambeBasGauche/PiedGauche (and Droite)
  poumons        Trachee BroncheGauche BroncheDroite PoumonGauche PoumonDroit;
                 animation "respiration"
  grenouille     Corps Tete Yeux SacVocal Pattes; animation "coassement"
  etang          Berge Eau Nenuphars Roseaux;  tambour  Fut Peau Cercles Cordes Baguettes;
                 animation "frappe"
  pousse         Graine Tige Feuille: unit-sized like the builtin shapes its clip scales
  bobine         Noyau Spires
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from glbkit import (Geom, Model, Noise, box, cone, curve, cylinder, extrude, globe, lathe,  # noqa: E402
                    quat_axis, quat_euler, sphere, terrain, torus, tube, vadd, vnorm, vscale)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "models")

TO_Z = quat_axis((1, 0, 0), 90)  # turns a lathe about +Y to one about +Z


def at(geom, pivot):
    """Geometry built in model space, re-expressed about a node's pivot."""
    return geom.move(-pivot[0], -pivot[1], -pivot[2])


def merge(*geoms):
    g = Geom()
    for x in geoms:
        g.append(x)
    return g


def bumpy(geom, noise, amp, freq):
    geom.pos = [vadd(p, vscale(n, amp * (noise.fbm(p[0] * freq + 7, p[1] * freq + 3, p[2] * freq) - 0.5)))
                for p, n in zip(geom.pos, geom.nrm)]
    return geom.weld_normals()


# ---------------------------------------------------------------- biology


def coeur():
    m = Model()
    red = m.material("Sang oxygéné", (0.72, 0.08, 0.09), rough=0.5)
    blue = m.material("Sang pauvre en oxygène", (0.28, 0.22, 0.62), rough=0.5)
    artery = m.material("Aorte", (0.85, 0.12, 0.12), rough=0.45)
    vein = m.material("Vaisseaux bleus", (0.2, 0.35, 0.85), rough=0.45)
    chambers = []
    for name, mat, c, rad, tilt in (
            ("VentriculeGauche", red, (0.12, -0.12, -0.02), (0.27, 0.4, 0.27), 28),
            ("VentriculeDroit", blue, (-0.12, -0.05, 0.07), (0.25, 0.33, 0.24), 18),
            ("OreilletteDroite", blue, (-0.24, 0.24, 0.0), (0.17, 0.15, 0.16), 0),
            ("OreilletteGauche", red, (0.24, 0.26, -0.06), (0.16, 0.14, 0.15), 0)):
        g = sphere(1.0, 28, 14, squash=rad).rotate(quat_axis((0, 0, 1), tilt))
        chambers.append(m.node(name, [(g, mat)], t=c))
    aorta = curve([(0.04, 0.12, 0.0), (0.05, 0.45, 0.0), (0.0, 0.62, -0.03), (-0.14, 0.6, -0.08),
                   (-0.2, 0.45, -0.14), (-0.2, 0.25, -0.16)], 28)
    g = tube(aorta, 0.075, 18)
    for k, x in enumerate((-0.03, 0.03, 0.09)):
        g.append(tube([(x - 0.06, 0.58, -0.03), (x - 0.07, 0.76, -0.03)], 0.025, 10))
    m.node("Aorte", [(g, artery)])
    pulm = curve([(-0.08, 0.12, 0.14), (-0.05, 0.38, 0.14), (0.08, 0.48, 0.1), (0.3, 0.46, 0.02)], 20)
    g = tube(pulm, 0.065, 16).append(tube(curve([(-0.05, 0.4, 0.14), (-0.2, 0.46, 0.1), (-0.35, 0.44, 0.03)], 10), 0.045, 12))
    m.node("ArterePulmonaire", [(g, vein)])
    g = tube([(-0.34, -0.28, -0.02), (-0.33, 0.1, -0.02)], 0.06, 16)
    g.append(tube([(-0.31, 0.3, -0.02), (-0.3, 0.72, -0.04)], 0.065, 16))
    m.node("VeineCave", [(g, vein)])
    times = [0.0, 0.15, 0.4, 0.55, 0.8]
    chan = []
    for n in chambers[:2]:
        chan.append((n, "scale", times, [[1, 1, 1], [1, 1, 1], [0.88, 0.9, 0.88], [1, 1, 1], [1, 1, 1]]))
    for n in chambers[2:]:
        chan.append((n, "scale", times, [[1, 1, 1], [0.85, 0.85, 0.85], [1, 1, 1], [1, 1, 1], [1, 1, 1]]))
    m.animation("battement", chan)
    return m


def oeil():
    m = Model()
    white = m.material("Sclérotique", (0.95, 0.93, 0.9), rough=0.6, double=True)
    retina = m.material("Rétine", (0.9, 0.35, 0.3), rough=0.7, double=True)
    choroid = m.material("Choroïde", (0.35, 0.12, 0.1), rough=0.8, double=True)
    cornea = m.material("Cornée", (0.75, 0.88, 1.0), rough=0.05, alpha=0.3, double=True)
    iris = m.material("Iris", (0.22, 0.45, 0.75), rough=0.6, double=True)
    black = m.material("Pupille", (0.02, 0.02, 0.02), rough=0.4)
    lens = m.material("Cristallin", (0.98, 0.92, 0.6), rough=0.1, alpha=0.6)
    nerve = m.material("Nerf optique", (0.98, 0.85, 0.55), rough=0.7)
    vit = m.material("Corps vitré", (0.85, 0.92, 1.0), rough=0.1, alpha=0.15)

    def shell(r, upto, cut):
        prof = [(r * math.sin(math.radians(a)), -r * math.cos(math.radians(a)))
                for a in range(0, upto + 1, 8)]
        # cut away in steps, each layer less than the one around it, so all show
        return lathe(prof, 36, arc=360 - cut, start=cut).rotate(TO_Z)

    m.node("Sclerotique", [(shell(0.5, 144, 90), white)])
    m.node("Choroide", [(shell(0.475, 138, 70), choroid)])
    m.node("Retine", [(shell(0.455, 130, 50), retina)])
    m.node("CorpsVitre", [(sphere(0.44, 24, 12), vit)])
    cap = [(0.33 * math.sin(math.radians(a)), 0.33 * math.cos(math.radians(a))) for a in range(66, -1, -6)]
    m.node("Cornee", [(lathe(cap, 32).move(0, 0.18, 0).rotate(TO_Z), cornea)])
    m.node("Iris", [(lathe([(0.3, 0.0), (0.1, 0.0)], 32).rotate(TO_Z), iris)], t=(0, 0, 0.4))
    m.node("Pupille", [(lathe([(0.1, 0.0), (0.0, 0.0)], 24).rotate(TO_Z), black)], t=(0, 0, 0.402))
    m.node("Cristallin", [(sphere(0.19, 28, 14, squash=(1.0, 1.0, 0.45)), lens)], t=(0, 0, 0.31))
    path = curve([(0, 0, -0.44), (0.02, 0, -0.6), (0.08, -0.02, -0.82)], 10)
    m.node("NerfOptique", [(tube(path, 0.075, 16), nerve)])
    return m


def cellule():
    m = Model()
    mem = m.material("Membrane", (0.75, 0.55, 0.85), rough=0.4, alpha=0.35)
    cyto = m.material("Cytoplasme", (0.98, 0.93, 0.7), rough=0.6, alpha=0.3)
    nuc = m.material("Noyau", (0.45, 0.25, 0.7), rough=0.5, alpha=0.45)
    chro = [m.material("Chromosome %d" % k, c, rough=0.5) for k, c in
            enumerate(((0.85, 0.15, 0.2), (0.15, 0.4, 0.85), (0.15, 0.65, 0.25), (0.95, 0.6, 0.1)))]
    membrane = m.node("Membrane", [(sphere(0.5, 32, 16), mem)])
    m.node("Cytoplasme", [(sphere(0.47, 28, 14), cyto)])
    noyau = m.node("Noyau", [(sphere(0.24, 24, 12), nuc)])
    group = m.node("Chromosomes")
    chan = []
    times = [0.0, 1.0, 2.5, 3.0]
    for k in range(4):
        y = 0.15 - k * 0.1
        c = m.node("Chromosome%d" % (k + 1), parent=group, t=(0, y, 0.04 * (k % 2 * 2 - 1)))
        for side, name in ((-1, "ChromatideA"), (1, "ChromatideB")):
            arm = curve([(side * 0.015, 0.07, 0), (side * 0.03, 0.0, 0), (side * 0.015, -0.07, 0)], 8)
            n = m.node(name, [(tube(arm, 0.016, 8), chro[k])], parent=c)
            chan.append((n, "translation", times, [[0, 0, 0], [0, 0, 0], [side * 0.28, 0, 0], [side * 0.3, 0, 0]]))
    chan.append((membrane, "scale", times, [[1, 1, 1], [1, 1, 1], [1.3, 0.85, 0.9], [1.4, 0.75, 0.85]]))
    chan.append((noyau, "scale", [0.0, 1.0], [[1, 1, 1], [0.01, 0.01, 0.01]]))
    m.animation("division", chan)
    return m


def papillon():
    m = Model()
    body = m.material("Corps", (0.12, 0.08, 0.06), rough=0.8)
    orange = m.material("Aile orange", (0.97, 0.5, 0.08), rough=0.6, double=True)
    black = m.material("Bord noir", (0.05, 0.04, 0.04), rough=0.6, double=True)
    white = m.material("Taches blanches", (0.98, 0.98, 0.95), rough=0.6)
    abdomen = [(0, 0, z) for z in (0.02, -0.05, -0.15, -0.25, -0.35, -0.42)]
    g = tube(abdomen, [0.035, 0.045, 0.045, 0.038, 0.025, 0.005], 12)
    g.append(sphere(1.0, 16, 8, squash=(0.05, 0.05, 0.09)).move(0, 0, 0.07))
    g.append(sphere(0.045, 16, 8).move(0, 0.005, 0.18))
    m.node("Corps", [(g, body)])
    ant = merge(*[tube(curve([(s * 0.015, 0.03, 0.2), (s * 0.07, 0.09, 0.32), (s * 0.13, 0.12, 0.42)], 8), 0.006, 6)
                  .append(sphere(0.016, 8, 4).move(s * 0.13, 0.12, 0.42)) for s in (-1, 1)])
    m.node("Antennes", [(ant, body)])
    fore = [(0.0, 0.1), (0.0, -0.02), (0.2, -0.07), (0.4, -0.03), (0.56, 0.12), (0.58, 0.24), (0.45, 0.3), (0.2, 0.2)]
    hind = [(0.0, 0.0), (0.0, -0.12), (0.1, -0.35), (0.25, -0.42), (0.38, -0.33), (0.4, -0.15), (0.22, -0.03)]

    def wing(outline, side):
        cx = sum(p[0] for p in outline) / len(outline)
        cy = sum(p[1] for p in outline) / len(outline)
        inner = [(cx + (x - cx) * 0.82, cy + (y - cy) * 0.82) for x, y in outline]
        # outline (x outward, y forward) lies in XZ, the wing's face up
        lay = quat_axis((1, 0, 0), 90)
        edge = extrude(outline, 0.008).rotate(lay).scale(side, 1, 1)
        fill = extrude(inner, 0.014).rotate(lay).scale(side, 1, 1)
        dots = merge(*[sphere(0.018, 8, 4, squash=(1, 0.5, 1)).move(side * (0.44 + 0.04 * k), 0, 0.2 + 0.03 * k)
                       for k in range(3)]) if outline is fore else None
        if side < 0:
            edge.flip()
            fill.flip()
        parts = [(edge.move(side * 0.03, 0, 0.03), black), (fill.move(side * 0.03, 0, 0.03), orange)]
        if dots:
            parts.append((dots.move(side * 0.03, 0, 0.03), white))
        return parts

    chan = []
    times = [0.0, 0.12, 0.25, 0.37, 0.5]
    for side, name in ((1, "Gauche"), (-1, "Droite")):
        pivot = m.node("Aile" + name, t=(side * 0.03, 0, 0))
        m.node("Aile%sHaut" % name, wing(fore, side), parent=pivot, t=(-side * 0.03, 0, 0))
        m.node("Aile%sBas" % name, wing(hind, side), parent=pivot, t=(-side * 0.03, 0, 0))
        chan.append((pivot, "rotation", times, [quat_axis((0, 0, 1), side * a) for a in (0, 35, 60, 35, 0)]))
    m.animation("vol", chan)
    return m


def chenille():
    m = Model()
    green = m.material("Chenille", (0.35, 0.72, 0.2), rough=0.7)
    yellow = m.material("Rayures", (0.98, 0.85, 0.15), rough=0.7)
    dark = m.material("Tête", (0.15, 0.12, 0.08), rough=0.6)
    for k in range(9):
        z = -0.4 + k * 0.09
        y = 0.07 + 0.05 * math.sin(k * 0.7)
        g = sphere(0.07, 16, 8)
        stripe = torus(0.062, 0.012, 16, 6).rotate(quat_axis((1, 0, 0), 90))
        m.node("Segment%d" % (k + 1), [(g, green), (stripe, yellow)], t=(0, y, z))
    g = sphere(0.065, 16, 8).append(merge(*[cylinder(0.006, 0.06, 6).move(s * 0.025, 0.05, 0) for s in (-1, 1)]))
    m.node("Tete", [(g, dark)], t=(0, 0.09, 0.44))
    return m


def chrysalide():
    m = Model()
    mat = m.material("Chrysalide", (0.45, 0.62, 0.3), rough=0.6)
    silk = m.material("Attache", (0.85, 0.82, 0.7), rough=0.9)
    prof = [(0.0, -0.45), (0.05, -0.4), (0.11, -0.25), (0.14, -0.05), (0.13, 0.12), (0.09, 0.3), (0.04, 0.42), (0.0, 0.45)]
    g = lathe(prof, 24)
    g.append(torus(0.13, 0.01, 24, 6).move(0, 0.05, 0))
    m.node("Chrysalide", [(g, mat)])
    m.node("Attache", [(cylinder(0.015, 0.1, 8, y0=0.44), silk)])
    return m


def estomac():
    m = Model()
    pink = m.material("Estomac", (0.88, 0.45, 0.45), rough=0.6)
    oeso = m.material("Oesophage", (0.85, 0.55, 0.45), rough=0.6)
    intes = m.material("Intestin", (0.92, 0.68, 0.5), rough=0.6)
    pivot = (0.05, 0.0, 0.0)
    path = curve([(0.0, 0.32, 0), (0.2, 0.26, 0), (0.3, 0.05, 0), (0.22, -0.22, 0), (0.0, -0.33, 0),
                  (-0.2, -0.27, 0), (-0.28, -0.14, 0)], 30)
    radii = []
    for k in range(len(path)):
        s = k / (len(path) - 1)
        radii.append(0.09 + 0.17 * math.sin(math.pi * min(1.0, s * 1.35)) if s < 0.74 else 0.09 - 0.02 * (s - 0.74) / 0.26)
    g = tube(path, radii, 24).append(sphere(0.17, 24, 12).move(0.12, 0.33, 0))
    m.node("Poche", [(at(g, pivot), pink)], t=pivot)
    m.node("Oesophage", [(tube(curve([(-0.06, 1.0, 0), (-0.05, 0.6, 0), (0.0, 0.38, 0)], 12), 0.055, 16), oeso)])
    duo = curve([(-0.28, -0.14, 0), (-0.38, -0.2, 0.02), (-0.4, -0.42, 0.03), (-0.25, -0.55, 0.02),
                 (-0.05, -0.55, 0), (0.05, -0.7, 0), (0.0, -0.85, 0)], 24)
    m.node("Intestin", [(tube(duo, 0.07, 16), intes)])
    return m


def fecondation():
    ov = Model()
    zone = ov.material("Zone pellucide", (0.95, 0.9, 0.75), rough=0.3, alpha=0.35)
    cyto = ov.material("Cytoplasme", (0.98, 0.8, 0.72), rough=0.6)
    nuc = ov.material("Noyau", (0.55, 0.3, 0.65), rough=0.5)
    cor = ov.material("Corona radiata", (0.95, 0.75, 0.55), rough=0.7)
    ov.node("ZonePellucide", [(sphere(0.5, 32, 16), zone)])
    ov.node("Cytoplasme", [(sphere(0.42, 32, 16), cyto)])
    ov.node("Noyau", [(sphere(0.12, 16, 8), nuc)], t=(0.08, 0.1, 0.3))
    rnd = random.Random(7)
    cells = Geom()
    for k in range(60):
        y = 1 - 2 * (k + 0.5) / 60
        r = math.sqrt(1 - y * y)
        a = k * 2.39996
        d = (r * math.cos(a), y, r * math.sin(a))
        cells.append(sphere(0.045 + 0.015 * rnd.random(), 8, 5).move(*vscale(d, 0.56)))
    ov.node("CoronaRadiata", [(cells, cor)])

    sp = Model()
    head = sp.material("Tête", (0.55, 0.65, 0.95), rough=0.4)
    mid = sp.material("Pièce intermédiaire", (0.45, 0.5, 0.85), rough=0.5)
    tail = sp.material("Flagelle", (0.75, 0.8, 0.95), rough=0.5)
    sp.node("Tete", [(sphere(1.0, 20, 10, squash=(0.07, 0.045, 0.11)), head)], t=(0, 0, 0.38))
    sp.node("PieceIntermediaire", [(tube([(0, 0, 0.28), (0, 0, 0.18)], [0.025, 0.02], 10), mid)])
    wave = [(0.04 * math.sin(k * 0.6) * (k / 30), 0, 0.18 - k * 0.022) for k in range(31)]
    flag = sp.node("Flagelle", [(at(tube(wave, [0.012 - 0.009 * k / 30 for k in range(31)], 8), (0, 0, 0.18)), tail)],
                   t=(0, 0, 0.18))
    sp.animation("nage", [(flag, "rotation", [0, 0.15, 0.3, 0.45, 0.6],
                           [quat_axis((0, 1, 0), a) for a in (0, 12, 0, -12, 0)])])

    eg = Model()
    mem = eg.material("Membrane de fécondation", (0.9, 0.9, 0.8), rough=0.3, alpha=0.4)
    cyto2 = eg.material("Cytoplasme", (0.98, 0.8, 0.72), rough=0.6, alpha=0.55)
    nuc2 = eg.material("Noyau", (0.45, 0.25, 0.6), rough=0.5)
    eg.node("Membrane", [(sphere(0.5, 32, 16), mem)])
    eg.node("Cytoplasme", [(sphere(0.44, 32, 16), cyto2)])
    eg.node("Noyau", [(sphere(0.15, 20, 10), nuc2)], t=(0, 0, 0.2))
    return ov, sp, eg


def squelette():
    m = Model()
    bone = m.material("Os", (0.93, 0.9, 0.8), rough=0.7)
    dark = m.material("Orbites", (0.12, 0.1, 0.09), rough=0.9)

    def limb(a, b, r):
        return tube([a, b], r, 10).append(sphere(r * 1.6, 10, 6).move(*a)).append(sphere(r * 1.5, 10, 6).move(*b))

    skull = sphere(1.0, 24, 12, squash=(0.1, 0.115, 0.12)).move(0, 1.6, 0)
    m.node("Crane", [(skull, bone), (merge(*[sphere(0.03, 10, 6).move(s * 0.04, 1.6, 0.1) for s in (-1, 1)])
                                      .append(sphere(0.015, 8, 4).move(0, 1.56, 0.115)), dark)])
    jaw = torus(0.06, 0.02, 16, 6, arc=180).rotate(quat_axis((0, 1, 0), 180)).move(0, 1.5, 0.04)
    m.node("Machoire", [(jaw, bone)])
    spine = Geom()
    for k in range(18):
        y = 0.93 + k * 0.03
        z = -0.04 + 0.02 * math.sin(k / 17 * 2 * math.pi)
        spine.append(cylinder(0.025, 0.02, 10).move(0, y, z))
    spine.append(tube([(0, 1.47, -0.01), (0, 1.52, 0.0)], 0.02, 8))
    m.node("Colonne", [(spine, bone)])
    ribs = Geom()
    for k in range(8):
        y = 1.36 - k * 0.04
        w = 0.11 + 0.05 * math.sin(min(1.0, (k + 2) / 6) * math.pi / 2)
        d = 0.09 + 0.02 * min(k, 4) / 4
        for s in (-1, 1):
            pts = [(s * w * math.sin(math.radians(a)), y - 0.04 * math.sin(math.radians(a)) ** 2,
                    -0.03 + d * (1 - math.cos(math.radians(a))) * 0.55 - 0.03 * math.sin(math.radians(a)))
                   for a in range(10, 171, 16)]
            ribs.append(tube(pts, 0.011, 6))
    m.node("Cotes", [(ribs, bone)])
    m.node("Sternum", [(box(0.04, 0.2, 0.02, 0, 1.27, 0.1), bone)])
    m.node("Clavicules", [(merge(*[tube([(s * 0.02, 1.39, 0.07), (s * 0.1, 1.41, 0.04), (s * 0.17, 1.41, -0.01)], 0.012, 8)
                                   for s in (-1, 1)]), bone)])
    pelvis = torus(0.1, 0.035, 24, 8).scale(1.3, 1.0, 0.9).rotate(quat_axis((1, 0, 0), 70)).move(0, 0.88, 0)
    pelvis.append(merge(*[sphere(1.0, 14, 8, squash=(0.07, 0.06, 0.03)).move(s * 0.1, 0.94, -0.02) for s in (-1, 1)]))
    m.node("Bassin", [(pelvis, bone)])
    # the skeleton's left is +X, it faces +Z
    for s, side, f in ((1, "Gauche", "Gauche"), (-1, "Droit", "Droite")):
        sh = (s * 0.19, 1.4, -0.01)
        el = (s * 0.23, 1.12, -0.02)
        wr = (s * 0.25, 0.86, 0.02)
        arm = m.node("Bras" + side, [(at(limb(sh, el, 0.018), sh), bone)], t=sh)
        fore = m.node("AvantBras" + side, [(at(merge(limb(el, wr, 0.013), tube([vadd(el, (s * 0.015, 0, 0)), vadd(wr, (s * 0.015, 0, 0.01))], 0.01, 6)), el), bone)],
                      parent=arm, t=vscale(vadd(el, vscale(sh, -1)), 1))
        hand = Geom().append(box(0.05, 0.06, 0.02, 0, -0.03, 0))
        for k in range(4):
            hand.append(tube([(-0.018 + k * 0.012, -0.06, 0), (-0.018 + k * 0.012, -0.12, 0.005)], 0.005, 5))
        hand.append(tube([(s * -0.028, -0.03, 0.0), (s * -0.045, -0.08, 0.01)], 0.006, 5))
        m.node("Main" + f, [(hand, bone)], parent=fore, t=vadd(wr, vscale(el, -1)))
        hip = (s * 0.09, 0.84, 0.0)
        kn = (s * 0.1, 0.47, 0.01)
        an = (s * 0.1, 0.08, -0.01)
        leg = m.node("Jambe" + f, [(at(limb(hip, kn, 0.024), hip), bone)], t=hip)
        low = m.node("JambeBas" + f, [(at(merge(limb(kn, an, 0.02), tube([vadd(kn, (s * 0.025, -0.03, 0)), vadd(an, (s * 0.02, 0.02, 0))], 0.009, 6),
                                                 sphere(0.022, 10, 6).move(kn[0], kn[1], kn[2] + 0.03)), kn), bone)],
                     parent=leg, t=vadd(kn, vscale(hip, -1)))
        foot = box(0.07, 0.04, 0.2, 0, -0.06, 0.06)
        m.node("Pied" + f, [(foot, bone)], parent=low, t=vadd(an, vscale(kn, -1)))
    return m


def poumons():
    m = Model()
    lung = m.material("Poumon", (0.95, 0.55, 0.6), rough=0.6, alpha=0.7)
    airway = m.material("Trachée", (0.95, 0.9, 0.85), rough=0.6)
    bronchi = m.material("Bronches", (0.85, 0.4, 0.45), rough=0.6)
    g = tube([(0, 1.0, 0), (0, 0.62, 0)], 0.045, 14)
    for k in range(8):
        g.append(torus(0.048, 0.008, 14, 5).move(0, 0.66 + k * 0.045, 0))
    m.node("Trachee", [(g, airway)])
    chan = []
    for s, side in ((1, "Gauche"), (-1, "Droit")):
        def branch(p, d, length, r, depth, out):
            q = vadd(p, vscale(d, length))
            out.append(tube([p, q], [r, r * 0.8], 8))
            if depth:
                for turn in (-28, 28):
                    c, sn = math.cos(math.radians(turn)), math.sin(math.radians(turn))
                    nd = vnorm((d[0] * c - d[1] * sn, d[0] * sn + d[1] * c, d[2] + 0.15 * turn / 28))
                    branch(q, nd, length * 0.7, r * 0.7, depth - 1, out)

        parts = []
        branch((0, 0.62, 0), vnorm((s * 0.8, -0.6, 0)), 0.16, 0.03, 3, parts)
        m.node("Bronche" + ("Gauche" if s > 0 else "Droite"), [(merge(*parts), bronchi)])
        c = (s * 0.25, 0.42, 0)
        shape = sphere(1.0, 28, 16, squash=(0.2, 0.42 if s < 0 else 0.39, 0.2))
        # flatten the side facing the heart, round the base
        shape.pos = [(p[0] if p[0] * s > 0 else p[0] * 0.45, p[1] if p[1] > -0.2 else -0.2 + (p[1] + 0.2) * 0.5, p[2])
                     for p in shape.pos]
        shape.weld_normals()
        n = m.node("Poumon" + side, [(shape, lung)], t=c)
        chan.append((n, "scale", [0, 2, 4], [[1, 1, 1], [1.08, 1.06, 1.08], [1, 1, 1]]))
    m.animation("respiration", chan)
    return m


def grenouille():
    m = Model()
    green = m.material("Peau", (0.3, 0.65, 0.2), rough=0.6)
    belly = m.material("Ventre", (0.85, 0.9, 0.55), rough=0.7)
    eye = m.material("Oeil", (0.95, 0.8, 0.2), rough=0.3)
    black = m.material("Pupille", (0.02, 0.02, 0.02), rough=0.3)
    sac = m.material("Sac vocal", (0.95, 0.9, 0.7), rough=0.4, alpha=0.85)
    m.node("Corps", [(sphere(1.0, 28, 14, squash=(0.3, 0.2, 0.38)).rotate(quat_axis((1, 0, 0), -15)).move(0, 0.22, -0.05), green),
                     (sphere(1.0, 20, 10, squash=(0.25, 0.14, 0.3)).move(0, 0.15, 0.0), belly)])
    m.node("Tete", [(sphere(1.0, 24, 12, squash=(0.24, 0.14, 0.2)).move(0, 0.3, 0.25), green)])
    eyes = [(merge(*[sphere(0.07, 16, 8).move(s * 0.13, 0.42, 0.28) for s in (-1, 1)]), eye),
            (merge(*[sphere(0.035, 10, 6).move(s * 0.15, 0.43, 0.33) for s in (-1, 1)]), black)]
    m.node("Yeux", eyes)
    sn = m.node("SacVocal", [(sphere(0.12, 20, 10), sac)], t=(0, 0.2, 0.36))
    legs = Geom()
    for s in (-1, 1):
        legs.append(tube(curve([(s * 0.2, 0.18, -0.2), (s * 0.38, 0.12, -0.1), (s * 0.3, 0.05, -0.32), (s * 0.4, 0.02, 0.0)], 12), 0.05, 10))
        legs.append(sphere(1.0, 10, 6, squash=(0.08, 0.02, 0.1)).move(s * 0.42, 0.02, 0.06))
        legs.append(tube(curve([(s * 0.15, 0.18, 0.2), (s * 0.2, 0.08, 0.3), (s * 0.22, 0.02, 0.36)], 8), 0.03, 8))
        legs.append(sphere(1.0, 10, 6, squash=(0.05, 0.015, 0.06)).move(s * 0.23, 0.015, 0.4))
    m.node("Pattes", [(legs, green)])
    m.animation("coassement", [(sn, "scale", [0, 0.3, 0.6, 0.9, 1.2],
                                [[0.4, 0.4, 0.4], [1, 1, 1], [0.4, 0.4, 0.4], [1, 1, 1], [0.4, 0.4, 0.4]])])
    return m


def fleur():
    m = Model()
    stem = m.material("Tige", (0.25, 0.6, 0.2), rough=0.7)
    leaf = m.material("Feuille", (0.2, 0.55, 0.18), rough=0.6, double=True)
    sepal = m.material("Sépale", (0.3, 0.58, 0.2), rough=0.6, double=True)
    petal = m.material("Pétale", (0.95, 0.3, 0.45), rough=0.5, double=True)
    stamen = m.material("Étamine", (0.98, 0.85, 0.2), rough=0.5)
    pistil = m.material("Pistil", (0.6, 0.8, 0.3), rough=0.5)
    root_m = m.material("Racine", (0.6, 0.45, 0.3), rough=0.9)
    top = (0, 1.2, 0)
    m.node("Tige", [(tube(curve([(0, 0, 0), (0.03, 0.4, 0), (-0.02, 0.8, 0), (0, 1.2, 0)], 16), 0.025, 10), stem)])
    blade = [(0.0, 0.0), (0.08, 0.06), (0.13, 0.18), (0.12, 0.3), (0.0, 0.42), (-0.12, 0.3), (-0.13, 0.18), (-0.08, 0.06)]
    for k, (y, s) in enumerate(((0.4, 1), (0.68, -1))):
        g = extrude(blade, 0.01, bulge=0.01).rotate(quat_axis((0, 0, 1), -s * 60)).rotate(quat_axis((0, 1, 0), 20 * s))
        m.node("Feuille%d" % (k + 1), [(g, leaf)], t=(0.02 * s, y, 0))
    roots = Geom()
    rnd = random.Random(11)
    for k in range(6):
        a = k * 60 + rnd.uniform(-15, 15)
        d = (math.cos(math.radians(a)), math.sin(math.radians(a)))
        roots.append(tube(curve([(0, 0.02, 0), (d[0] * 0.06, -0.08, d[1] * 0.06), (d[0] * 0.14, -0.22, d[1] * 0.14)], 8),
                          [0.012 - 0.0015 * i for i in range(9)], 6))
    m.node("Racines", [(roots, root_m)])
    sep = Geom()
    shape = [(0.0, 0.0), (0.04, 0.05), (0.03, 0.14), (0.0, 0.18), (-0.03, 0.14), (-0.04, 0.05)]
    for k in range(5):
        sep.append(extrude(shape, 0.006).rotate(quat_axis((1, 0, 0), -20)).rotate(quat_axis((0, 1, 0), 36 + k * 72)))
    m.node("Sepales", [(sep, sepal)], t=vadd(top, (0, -0.03, 0)))
    m.node("Coeur", [(sphere(0.06, 16, 8, squash=(1, 0.6, 1)), pistil)], t=top)
    m.node("Pistil", [(cylinder(0.015, 0.14, 10).append(sphere(0.03, 12, 6).move(0, 0.15, 0)), pistil)], t=top)
    st = Geom()
    for k in range(8):
        a = math.radians(k * 45 + 22)
        tip = (0.07 * math.cos(a), 0.12, 0.07 * math.sin(a))
        st.append(tube([(0, 0.02, 0), tip], 0.005, 5)).append(sphere(1.0, 8, 4, squash=(0.018, 0.012, 0.018)).move(*tip))
    m.node("Etamines", [(st, stamen)], t=top)
    group = m.node("Petales", t=top)
    outline = [(0.0, 0.0), (0.1, 0.08), (0.2, 0.24), (0.19, 0.36), (0.1, 0.44), (0.0, 0.4), (-0.1, 0.44), (-0.19, 0.36), (-0.2, 0.24), (-0.1, 0.08)]
    for k in range(4):
        p = m.node("Petale%d" % (k + 1), parent=group, r=quat_euler(-35, k * 90, 0))
        g = extrude(outline, 0.008, bulge=0.015).rotate(quat_axis((1, 0, 0), 90))  # lies along +Z
        g.pos = [(x, y + 1.2 * (x * x), z) for x, y, z in g.pos]  # cupped
        g.smooth_normals()
        m.node("Limbe", [(g.move(0, 0, 0.02), petal)], parent=p)
    return m


def pousse():
    """Unit-sized parts, as the builtin shapes the growing clip scales and moves."""
    m = Model()
    seed = m.material("Graine", (0.55, 0.38, 0.2), rough=0.7)
    stem = m.material("Tige", (0.35, 0.68, 0.25), rough=0.7)
    leaf = m.material("Feuille", (0.25, 0.6, 0.2), rough=0.6, double=True)
    g = sphere(0.5, 20, 10, squash=(1.0, 0.7, 0.75))
    g.append(torus(0.3, 0.03, 16, 5, arc=180).rotate(quat_axis((1, 0, 0), 90)).move(0, 0.2, 0).scale(1, 1, 0.6))
    m.node("Graine", [(g, seed)])
    m.node("Tige", [(cylinder(0.5, 1.0, 16, y0=-0.5), stem)])
    blade = [(-0.5, 0.0), (-0.3, 0.3), (0.0, 0.45), (0.3, 0.35), (0.5, 0.0), (0.3, -0.35), (0.0, -0.45), (-0.3, -0.3)]
    m.node("Feuille", [(extrude(blade, 1.0).rotate(quat_axis((1, 0, 0), 90)), leaf)])
    return m


def tambour():
    m = Model()
    shell = m.material("Fût", (0.8, 0.15, 0.15), rough=0.5)
    skin = m.material("Peau", (0.96, 0.93, 0.85), rough=0.8)
    rim = m.material("Cercle", (0.85, 0.75, 0.3), metallic=0.8, rough=0.3)
    wood = m.material("Baguette", (0.75, 0.55, 0.3), rough=0.7)
    rope = m.material("Cordes", (0.95, 0.95, 0.9), rough=0.8)
    m.node("Fut", [(cylinder(0.4, 0.5, 40, caps=False), shell), (lathe([(0.0, 0.0), (0.4, 0.0)][::-1], 40), shell)])
    peau = m.node("Peau", [(lathe([(0.4, 0.0), (0.0, 0.0)], 40), skin)], t=(0, 0.5, 0))
    rims = torus(0.405, 0.02, 40, 6).move(0, 0.5, 0).append(torus(0.405, 0.02, 40, 6).move(0, 0.02, 0))
    m.node("Cercles", [(rims, rim)])
    zig = Geom()
    for k in range(12):
        a0, a1 = math.radians(k * 30), math.radians(k * 30 + 15)
        zig.append(tube([(0.41 * math.sin(a0), 0.48, 0.41 * math.cos(a0)), (0.41 * math.sin(a1), 0.04, 0.41 * math.cos(a1))], 0.006, 5))
        a2 = math.radians(k * 30 + 30)
        zig.append(tube([(0.41 * math.sin(a1), 0.04, 0.41 * math.cos(a1)), (0.41 * math.sin(a2), 0.48, 0.41 * math.cos(a2))], 0.006, 5))
    m.node("Cordes", [(zig, rope)])
    sticks = Geom()
    for s in (-1, 1):
        sticks.append(tube([(s * 0.15, 0.58, 0.05), (s * 0.45, 0.78, 0.25)], 0.015, 8))
        sticks.append(sphere(0.03, 10, 6).move(s * 0.15, 0.58, 0.05))
    m.node("Baguettes", [(sticks, wood)])
    m.animation("frappe", [(peau, "scale", [0, 0.05, 0.1, 0.15, 0.2, 0.3],
                            [[1, 1, 1], [1, 0.2, 1], [1, 1.6, 1], [1, 0.6, 1], [1, 1.2, 1], [1, 1, 1]])])
    return m


def etang():
    m = Model()
    water = m.material("Eau", (0.2, 0.5, 0.7), rough=0.1, alpha=0.8)
    bank = m.material("Berge", (0.45, 0.6, 0.3), rough=0.9)
    pad = m.material("Nénuphar", (0.25, 0.6, 0.25), rough=0.6, double=True)
    reed = m.material("Roseaux", (0.45, 0.55, 0.25), rough=0.8)
    cat = m.material("Massettes", (0.4, 0.25, 0.12), rough=0.9)
    noise = Noise(61, 32)

    def ground(x, z):
        d = math.hypot(x / 0.8, z / 0.55)
        return 0.08 * min(1.0, max(0.0, (d - 0.8) * 4)) + 0.01 + 0.02 * noise.fbm(x * 4, z * 4)

    m.node("Berge", [(terrain(2.0, 1.4, 28, 40, ground), bank)])
    m.node("Eau", [(lathe([(0.0, 0.05), (0.8, 0.05)][::-1], 40).scale(1.0, 1.0, 0.55 / 0.8), water)])
    pads = Geom()
    for k, (x, z, r) in enumerate(((-0.3, 0.1, 0.09), (0.1, -0.15, 0.07), (0.35, 0.12, 0.08))):
        pads.append(lathe([(r, 0.0), (0.0, 0.0)], 20, arc=320, start=20).move(x, 0.056, z))
    m.node("Nenuphars", [(pads, pad)])
    reeds, heads = Geom(), Geom()
    rnd = random.Random(62)
    for k in range(14):
        a = rnd.uniform(-0.6, 0.9)
        x, z = 0.78 * math.cos(a) * 1.05, 0.55 * math.sin(a) * 1.05
        h = rnd.uniform(0.35, 0.55)
        reeds.append(tube([(x, 0.02, z), (x + rnd.uniform(-0.03, 0.03), h, z)], 0.007, 5))
        if k % 3 == 0:
            heads.append(cylinder(0.018, 0.09, 8, y0=h - 0.12).move(x, 0, z))
    m.node("Roseaux", [(reeds, reed), (heads, cat)])
    return m


def bobine():
    m = Model()
    core = m.material("Noyau", (0.45, 0.45, 0.5), metallic=0.7, rough=0.4)
    copper = m.material("Cuivre", (0.85, 0.45, 0.2), metallic=0.9, rough=0.3)
    m.node("Noyau", [(cylinder(0.12, 1.0, 20, y0=-0.5).rotate(quat_axis((0, 0, 1), 90)), core)])
    turns = [(-0.4 + 0.8 * k / 400, 0.15 * math.cos(k * 0.5), 0.15 * math.sin(k * 0.5)) for k in range(401)]
    m.node("Spires", [(tube(turns, 0.022, 6), copper)])
    return m


# ---------------------------------------------------------------- sky


def sky_textures():
    from PIL import Image, ImageDraw, ImageFilter
    W, H = 512, 256

    def ll(lon, lat):
        return ((lon + 180) / 360 * W, (90 - lat) / 180 * H)

    # rough outlines of the continents in (longitude, latitude)
    lands = [
        [(-165, 65), (-140, 70), (-95, 72), (-80, 65), (-60, 55), (-66, 45), (-80, 30), (-82, 25), (-97, 20),
         (-88, 15), (-80, 8), (-105, 20), (-118, 33), (-125, 48), (-135, 58), (-160, 58)],
        [(-80, 10), (-60, 10), (-35, -6), (-40, -22), (-58, -38), (-68, -55), (-75, -45), (-72, -18), (-81, -5)],
        [(-17, 15), (-15, 28), (-5, 36), (10, 37), (32, 31), (43, 12), (51, 11), (40, -15), (32, -28),
         (20, -35), (12, -18), (9, 4), (-8, 5)],
        [(-10, 36), (-9, 44), (-2, 48), (-5, 58), (5, 62), (20, 70), (40, 68), (70, 73), (110, 77), (140, 72),
         (170, 66), (160, 58), (140, 52), (130, 42), (122, 30), (108, 20), (100, 8), (95, 17), (80, 8),
         (72, 20), (57, 25), (50, 30), (36, 36), (28, 40), (20, 40), (12, 44), (3, 43)],
        [(114, -22), (122, -18), (131, -12), (137, -12), (145, -15), (153, -27), (146, -39), (138, -35),
         (131, -32), (115, -34)],
        [(-50, 82), (-20, 82), (-20, 72), (-42, 60), (-55, 70)],
        [(44, -14), (50, -16), (47, -25), (43, -22)],
        [(130, 33), (141, 36), (142, 43), (136, 35)],
        [(-5, 50), (2, 51), (-3, 58), (-6, 56)],
    ]
    noise = Noise(5, 32)
    day = Image.new("RGB", (W, H), (28, 78, 160))
    d = ImageDraw.Draw(day)
    for poly in lands:
        d.polygon([ll(*p) for p in poly], fill=(70, 140, 55))
    for y in range(H):
        lat = 90 - y / H * 180
        for x in range(W):
            c = day.getpixel((x, y))
            n = noise.fbm(x / 24.0, y / 24.0)
            if c[1] > 120:  # land: deserts near the tropics, forests elsewhere
                dry = max(0.0, 1 - abs(abs(lat) - 22) / 14) * (0.6 + n)
                c = (int(70 + 130 * min(dry, 1)), int(140 - 10 * min(dry, 1) + 30 * (n - 0.5)), int(55 + 50 * min(dry, 1)))
            else:
                c = (int(20 + 20 * n), int(70 + 30 * n), int(150 + 40 * n))
            if abs(lat) > 72 - 6 * n:
                c = (240, 245, 250)
            day.putpixel((x, y), c)
    night = Image.new("RGB", (W // 2, H // 2), (0, 0, 0))
    rnd = random.Random(3)
    mask = day.resize((W // 2, H // 2))
    for _ in range(1800):
        x, y = rnd.randrange(W // 2), rnd.randrange(H // 2)
        c = mask.getpixel((x, y))
        if c[1] > c[2] and c[0] < 230:
            night.putpixel((x, y), (255, 210, 120))
    clouds = Image.new("RGBA", (W // 2, H // 2))
    for y in range(H // 2):
        for x in range(W // 2):
            n = noise.fbm(x / 10.0 + 40, y / 8.0, 2.0)
            a = max(0, min(255, int((n - 0.52) * 900)))
            clouds.putpixel((x, y), (255, 255, 255, a))
    moon = Image.new("RGB", (256, 128), (175, 175, 172))
    md = ImageDraw.Draw(moon)
    for cx, cy, rx, ry in ((60, 45, 28, 18), (95, 60, 22, 14), (40, 70, 18, 12), (120, 40, 16, 10)):
        md.ellipse((cx - rx, cy - ry, cx + rx, cy + ry), fill=(88, 88, 92))
    for _ in range(90):
        x, y, r = rnd.randrange(256), rnd.randrange(10, 118), rnd.choice((2, 2, 3, 4, 6))
        md.ellipse((x - r, y - r, x + r, y + r), outline=(185, 185, 182), fill=(125, 125, 124))
    moon = moon.filter(ImageFilter.SMOOTH)
    sun = Image.new("RGB", (128, 64))
    for y in range(64):
        for x in range(128):
            n = noise.fbm(x / 5.0, y / 5.0, 9.0)
            sun.putpixel((x, y), (255, int(150 + 90 * n), int(30 + 60 * n)))
    return day, night, clouds, moon, sun


def astres():
    day, night, clouds, moon, sunmap = sky_textures()
    s = Model()
    mat = s.material("Soleil", (1.0, 0.8, 0.3), emissive=(1.0, 0.75, 0.25), texture=sunmap, emissive_texture=sunmap)
    s.node("Soleil", [(globe(0.5, 40, 20), mat)])
    e = Model()
    mat = e.material("Terre", (1, 1, 1), rough=0.6, texture=day, emissive=(0.8, 0.7, 0.5), emissive_texture=night)
    cl = e.material("Nuages", (1, 1, 1), rough=0.9, alpha=1.0, texture=clouds)
    e.node("Terre", [(globe(0.5, 48, 24), mat)])
    e.node("Nuages", [(globe(0.51, 40, 20), cl)])
    mo = Model()
    mat = mo.material("Lune", (1, 1, 1), rough=0.95, texture=moon)
    mo.node("Lune", [(globe(0.5, 40, 20), mat)])
    return s, e, mo


# ---------------------------------------------------------------- earth sciences


def cycle_eau():
    m = Model()
    sea = m.material("Mer", (0.1, 0.4, 0.8), rough=0.2)
    ground = m.material("Sol", (0.35, 0.62, 0.25), rough=0.9)
    rock = m.material("Montagne", (0.5, 0.42, 0.35), rough=0.9)
    snow = m.material("Neige", (0.96, 0.97, 1.0), rough=0.7)
    cloud = m.material("Nuage", (1.0, 1.0, 1.0), rough=0.9, alpha=0.85)
    sun = m.material("Soleil", (1.0, 0.85, 0.2), emissive=(1.0, 0.8, 0.2))
    noise = Noise(21, 32)

    def land(x, z):
        if x < -0.04:
            return 0.02  # the sea bed, under the water
        return 0.02 + 0.07 * min(1.0, (x + 0.04) * 8) + 0.02 * noise.fbm(x * 4, z * 4)

    g = terrain(2.0, 1.0, 20, 40, land)
    m.node("Sol", [(g, ground)])
    m.node("Mer", [(terrain(1.0, 1.0, 10, 10, lambda x, z: 0.055).move(-0.5, 0, 0), sea)])
    mount = lathe([(0.42, 0.0), (0.3, 0.25), (0.17, 0.5), (0.06, 0.72), (0.0, 0.78)], 32)
    bumpy(mount, noise, 0.08, 6)
    m.node("Montagne", [(mount, rock)], t=(0.55, 0.05, -0.1))
    cap = lathe([(0.2, 0.46), (0.12, 0.6), (0.07, 0.71), (0.0, 0.8)], 32)
    bumpy(cap, noise, 0.05, 6)
    m.node("Neige", [(cap, snow)], t=(0.55, 0.06, -0.1))
    river = curve([(0.42, 0.12, 0.05), (0.25, 0.08, 0.2), (0.08, 0.075, 0.15), (-0.05, 0.06, 0.2)], 16)
    m.node("Riviere", [(tube(river, 0.03, 8).scale(1, 0.3, 1).move(0, 0.055, 0), sea)])

    def puff(seed):
        rnd = random.Random(seed)
        g = Geom()
        for k in range(6):
            g.append(sphere(0.09 + 0.05 * rnd.random(), 16, 8).move((k - 2.5) * 0.07, 0.03 * rnd.random(), 0.04 * rnd.random()))
        return g

    m.node("Nuage", [(puff(1), cloud)], t=(-0.35, 1.0, 0.0))
    m.node("Nuage2", [(puff(2), cloud)], t=(0.35, 1.15, -0.2))
    m.node("Soleil", [(sphere(0.14, 24, 12), sun)], t=(-0.85, 1.25, -0.3))
    return m


def volcan():
    m = Model()
    rock = m.material("Roche", (0.4, 0.32, 0.27), rough=0.95)
    lava = m.material("Lave", (1.0, 0.35, 0.05), emissive=(1.0, 0.3, 0.0), rough=0.6)
    noise = Noise(31, 32)
    prof = [(1.0, 0.0), (0.8, 0.12), (0.6, 0.32), (0.42, 0.6), (0.26, 0.88), (0.2, 0.94), (0.16, 0.9), (0.1, 0.8)]
    g = lathe(prof, 48)
    g.pos = [(x, y, z) if y < 0.005 else vadd((x, y, z), vscale(n, 0.07 * (noise.fbm(x * 5, y * 5, z * 5) - 0.5)))
             for (x, y, z), n in zip(g.pos, g.nrm)]
    g.weld_normals()
    m.node("Montagne", [(g, rock)])
    m.node("Cratere", [(lathe([(0.11, 0.8), (0.05, 0.78), (0.0, 0.78)], 24), lava)])
    path = []
    for k in range(14):
        s = k / 13
        y = 0.9 - 0.88 * s
        r = 0.2 + (1.0 - 0.2) * s ** 1.1 * 0.95
        a = 0.35 * math.sin(s * 5)
        path.append((r * math.sin(a) * 1.04, y + 0.06, r * math.cos(a) * 1.04))
    m.node("CouleeLave", [(tube(path, [0.065 - 0.025 * (k / 13) for k in range(14)], 10).scale(1, 0.7, 1), lava)])
    return m


def glissement():
    m = Model()
    grass = m.material("Herbe", (0.4, 0.6, 0.25), rough=0.9)
    soil = m.material("Terre", (0.55, 0.38, 0.22), rough=0.95)
    stone = m.material("Roche", (0.5, 0.47, 0.44), rough=0.9)
    trunk = m.material("Tronc", (0.4, 0.27, 0.15), rough=0.9)
    leaves = m.material("Feuillage", (0.15, 0.45, 0.15), rough=0.9)
    noise = Noise(41, 32)

    def slope(x, z):
        return max(0.02, 1.1 * (0.5 - x / 2.0)) * (1 - 0.25 * math.exp(-((z - 0.05) * 4) ** 2 * 1.0)) + 0.05 * noise.fbm(x * 3, z * 3)

    g = terrain(2.0, 1.0, 20, 40, slope)
    m.node("Colline", [(g, grass)])
    rnd = random.Random(43)
    mass = Geom()
    for k in range(7):
        b = box(rnd.uniform(0.1, 0.16), rnd.uniform(0.06, 0.1), rnd.uniform(0.1, 0.16))
        b.rotate(quat_euler(rnd.uniform(-15, 15), rnd.uniform(0, 90), rnd.uniform(-15, 15)))
        mass.append(b.move((k % 4 - 1.5) * 0.1, (k // 4) * 0.07, rnd.uniform(-0.12, 0.12)))
    x = -0.25
    m.node("Bloc", [(mass, soil)], t=(x, slope(x, 0.05) + 0.04, 0.05), r=quat_axis((0, 0, 1), -29))
    group = m.node("Rochers")
    for k, (rx, rz, rs) in enumerate(((0.35, -0.05, 0.07), (0.55, 0.15, 0.05), (0.7, -0.1, 0.06))):
        rk = bumpy(sphere(rs, 12, 6), noise, rs * 0.5, 9)
        m.node("Rocher%d" % (k + 1), [(rk, stone)], parent=group, t=(rx, slope(rx, rz) + rs * 0.6, rz))
    trees = m.node("Arbres")
    for k, (tx, tz) in enumerate(((-0.7, -0.3), (-0.5, 0.35))):
        tr = [(cylinder(0.02, 0.12, 8), trunk), (cone(0.09, 0.25, 12, y0=0.1), leaves)]
        m.node("Arbre%d" % (k + 1), tr, parent=trees, t=(tx, slope(tx, tz) - 0.01, tz))
    return m


def barrage():
    m = Model()
    concrete = m.material("Béton", (0.72, 0.72, 0.7), rough=0.9)
    ground = m.material("Sol", (0.4, 0.55, 0.3), rough=0.95, double=True)
    water = m.material("Eau", (0.15, 0.45, 0.8), rough=0.1, alpha=0.7, double=True)
    metal = m.material("Vanne", (0.35, 0.4, 0.45), metallic=0.8, rough=0.4)
    roof = m.material("Toit", (0.7, 0.25, 0.2), rough=0.8)
    house = m.material("Centrale", (0.9, 0.85, 0.7), rough=0.8)
    pipe = m.material("Conduite", (0.3, 0.3, 0.35), metallic=0.6, rough=0.5)

    noise = Noise(51, 32)

    def valley(x, z):
        side = max(0.0, abs(x) - 0.5)
        return 0.02 + min(0.85, 1.2 * side) + 0.05 * noise.fbm(x * 3, z * 3) * min(1.0, side * 8)

    g = terrain(2.0, 2.0, 30, 30, valley)
    m.node("Vallee", [(g, ground)])
    R = 2.4
    prof = [(R, 0.0), (R, 0.7), (R + 0.1, 0.7), (R + 0.32, 0.0), (R, 0.0)]
    wall = lathe(prof, 24, arc=48, start=156).move(0, 0, R - 0.1)
    crest = lathe([(R - 0.01, 0.705), (R + 0.11, 0.705)][::-1], 24, arc=48, start=156).move(0, 0, R - 0.1)
    m.node("Mur", [(wall, concrete), (crest, pipe)])
    m.node("Reservoir", [(terrain(1.6, 0.8, 2, 4, lambda x, z: 0.6).move(0, 0, -0.6), water)])
    m.node("Vanne", [(box(0.16, 0.14, 0.03), metal)], t=(-0.15, 0.09, -0.09))
    m.node("Conduite", [(tube(curve([(0.25, 0.45, -0.12), (0.25, 0.3, -0.06), (0.25, 0.12, 0.12), (0.25, 0.1, 0.22)], 10), 0.035, 10), pipe)])
    m.node("Centrale", [(box(0.34, 0.2, 0.22, 0, 0.1, 0), house), (box(0.38, 0.04, 0.26, 0, 0.22, 0), roof)], t=(0.25, 0.0, 0.36))
    m.node("Riviere", [(terrain(0.3, 0.9, 2, 6, lambda x, z: 0.03).move(-0.15, 0, 0.54), water)])
    return m


# ---------------------------------------------------------------- physics


def lampe():
    m = Model()
    brass = m.material("Culot", (0.75, 0.68, 0.45), metallic=0.9, rough=0.35)
    glass = m.material("Verre", (0.9, 0.95, 1.0), rough=0.05, alpha=0.25, double=True)
    fil = m.material("Filament", (1.0, 0.8, 0.3), emissive=(1.0, 0.7, 0.2))
    wire = m.material("Supports", (0.5, 0.5, 0.5), metallic=0.8, rough=0.4)
    black = m.material("Isolant", (0.08, 0.08, 0.08), rough=0.6)
    prof = [(0.0, 0.0), (0.05, 0.0), (0.06, 0.02)]
    for k in range(6):
        prof += [(0.11, 0.04 + k * 0.035), (0.13, 0.055 + k * 0.035)]
    prof += [(0.14, 0.26)]
    m.node("Culot", [(lathe(prof[:3], 24), black), (lathe(prof[2:], 24), brass)])
    bulb = [(0.14, 0.26), (0.13, 0.34), (0.2, 0.48), (0.27, 0.62), (0.28, 0.72), (0.25, 0.84), (0.17, 0.93), (0.0, 0.97)]
    m.node("Ampoule", [(lathe(bulb, 36), glass)])
    coil = [(0.1 * (k / 60 - 0.5) * 2, 0.62 + 0.02 * math.sin(k * 1.3), 0.02 * math.cos(k * 1.3)) for k in range(61)]
    m.node("Filament", [(tube(coil, 0.006, 6), fil)])
    sup = tube([(-0.04, 0.28, 0), (-0.1, 0.62, 0)], 0.005, 6).append(tube([(0.04, 0.28, 0), (0.1, 0.62, 0)], 0.005, 6))
    sup.append(cylinder(0.03, 0.14, 12, r2=0.015, y0=0.26))
    m.node("Supports", [(sup, wire)])
    return m


def interrupteur():
    m = Model()
    wood = m.material("Socle", (0.7, 0.5, 0.3), rough=0.8)
    metal = m.material("Métal", (0.75, 0.75, 0.78), metallic=0.9, rough=0.3)
    handle = m.material("Poignée", (0.1, 0.1, 0.1), rough=0.5)
    m.node("Socle", [(box(1.0, 0.08, 0.4, 0, 0.04, 0), wood)])
    posts = merge(*[cylinder(0.04, 0.1, 16, y0=0.08).append(cylinder(0.06, 0.02, 16, y0=0.12)).move(x, 0, 0) for x in (-0.4, 0.3)])
    m.node("Bornes", [(posts, metal)])
    m.node("Contact", [(box(0.1, 0.06, 0.1, 0.3, 0.11, 0), metal)])
    # named as the lessons' switch clips name it
    lever = m.node("Lever", [(box(0.72, 0.02, 0.07, 0.36, 0, 0), metal), (cylinder(0.03, 0.12, 12, y0=0.0).move(0.7, 0.0, 0), handle)],
                   t=(-0.4, 0.15, 0), r=quat_axis((0, 0, 1), 35))
    m.animation("fermeture", [(lever, "rotation", [0, 0.3], [quat_axis((0, 0, 1), 35), quat_axis((0, 0, 1), 0)])])
    return m


def pile():
    m = Model()
    body = m.material("Corps", (0.12, 0.12, 0.14), rough=0.5)
    band = m.material("Bande", (0.95, 0.6, 0.1), rough=0.5)
    metal = m.material("Borne", (0.8, 0.8, 0.82), metallic=0.9, rough=0.3)
    red = m.material("Plus", (0.85, 0.1, 0.1), rough=0.5)
    m.node("Corps", [(cylinder(0.2, 0.55, 32, y0=0.02), body), (cylinder(0.201, 0.2, 32, caps=False, y0=0.37), band),
                     (merge(box(0.12, 0.03, 0.01, 0, 0.5, 0.205), box(0.03, 0.12, 0.01, 0, 0.5, 0.205)), red)])
    m.node("BornePlus", [(cylinder(0.07, 0.06, 20, y0=0.57), metal)])
    m.node("BorneMoins", [(cylinder(0.18, 0.02, 32, y0=0.0), metal)])
    return m


def fil():
    m = Model()
    red = m.material("Gaine", (0.85, 0.12, 0.1), rough=0.5)
    copper = m.material("Cuivre", (0.85, 0.5, 0.3), metallic=0.9, rough=0.3)
    path = [(-0.42 + 0.84 * k / 20, -0.06 * math.sin(math.pi * k / 20), 0) for k in range(21)]
    m.node("Fil", [(tube(path, 0.025, 12), red)])
    m.node("Bout1", [(tube([(-0.42, 0, 0), (-0.5, 0, 0)], 0.01, 8), copper)])
    m.node("Bout2", [(tube([(0.42, 0, 0), (0.5, 0, 0)], 0.01, 8), copper)])
    return m


def becher(liquid):
    m = Model()
    glass = m.material("Verre", (0.9, 0.95, 1.0), rough=0.05, alpha=0.25, double=True)
    liq = m.material("Liquide", liquid, rough=0.1, alpha=0.6)
    metal = m.material("Électrode", (0.45, 0.45, 0.5), metallic=0.9, rough=0.4)
    marks = m.material("Graduations", (0.2, 0.2, 0.6), rough=0.6)
    prof = [(0.0, 0.0), (0.3, 0.0), (0.3, 0.8), (0.32, 0.82), (0.285, 0.82), (0.285, 0.02), (0.0, 0.02)]
    m.node("Becher", [(lathe(prof, 40), glass)])
    m.node("Liquide", [(cylinder(0.28, 0.48, 40, y0=0.021), liq)])
    m.node("Electrodes", [(merge(box(0.05, 0.75, 0.02, -0.12, 0.45, 0), box(0.05, 0.75, 0.02, 0.12, 0.45, 0)), metal)])
    g = Geom()
    for k in range(7):
        w = 0.08 if k % 2 == 0 else 0.05
        g.append(box(w, 0.008, 0.004, w / 2 - 0.04, 0.12 + k * 0.1, 0.302))
    m.node("Graduations", [(g, marks)])
    return m


def thermometre():
    m = Model()
    glass = m.material("Verre", (0.9, 0.95, 1.0), rough=0.05, alpha=0.3, double=True)
    red = m.material("Liquide", (0.85, 0.08, 0.08), rough=0.3)
    board = m.material("Échelle", (0.97, 0.97, 0.94), rough=0.7)
    ink = m.material("Graduations", (0.1, 0.1, 0.1), rough=0.7)
    m.node("Echelle", [(box(0.26, 1.35, 0.02, 0, 0.8, -0.1), board)])
    g = Geom()
    for k in range(21):
        w = 0.08 if k % 5 == 0 else 0.04
        g.append(box(w, 0.006, 0.004, 0.05 + w / 2, 0.3 + k * 0.05, -0.088))
    m.node("Graduations", [(g, ink)])
    tube_prof = [(0.05, 0.16), (0.045, 0.2), (0.045, 1.42), (0.03, 1.47), (0.0, 1.48)]
    m.node("Tube", [(lathe(tube_prof, 24), glass)])
    m.node("Reservoir", [(sphere(0.1, 24, 12).move(0, 0.1, 0), glass), (sphere(0.085, 20, 10).move(0, 0.1, 0), red)])
    col = m.node("Colonne", t=(0, 0.18, 0), s=(1, 0.7, 1))
    m.node("Liquide", [(cylinder(0.02, 1.0, 12), red)], parent=col)
    return m


def bateau():
    m = Model()
    hull = m.material("Coque", (0.8, 0.2, 0.15), rough=0.6)
    deck = m.material("Pont", (0.75, 0.55, 0.35), rough=0.8)
    white = m.material("Voile", (0.97, 0.97, 0.95), rough=0.8, double=True)
    wood = m.material("Mât", (0.5, 0.35, 0.2), rough=0.8)
    cabin = m.material("Cabine", (0.95, 0.95, 0.9), rough=0.7)

    def hull_at(u, v):
        x = -0.5 + u
        t = (x + 0.5)
        w = 0.2 * (1 - max(0.0, (t - 0.55) / 0.45) ** 1.6) * (1 - 0.15 * (1 - t) ** 4)
        d = 0.16 * (1 - 0.3 * max(0.0, (t - 0.6) / 0.4))
        a = math.pi * v
        return (x, 0.18 - d * math.sin(a) + 0.03 * max(0.0, t - 0.7) / 0.3, w * math.cos(a))

    from glbkit import grid
    g = grid(12, 30, hull_at, wrap_u=False)
    g.flip()
    g.smooth_normals()
    m.node("Coque", [(g.move(0, -0.02, 0), hull)])
    outline = [(hull_at(k / 20, 0)[0], hull_at(k / 20, 0)[2]) for k in range(21)] + \
              [(hull_at(k / 20, 1)[0], hull_at(k / 20, 1)[2]) for k in range(20, -1, -1)]
    top = extrude(outline[::-1], 0.01).rotate(quat_axis((1, 0, 0), 90)).move(0, 0.15, 0)
    m.node("Pont", [(top, deck)])
    m.node("Cabine", [(box(0.25, 0.1, 0.2, -0.2, 0.21, 0), cabin)])
    m.node("Mat", [(cylinder(0.012, 0.75, 10, y0=0.15).move(0.05, 0, 0), wood)])
    sail = extrude([(0.0, 0.0), (0.35, 0.0), (0.0, 0.62)], 0.005).move(0.07, 0.25, 0)
    m.node("Voile", [(sail, white)])
    return m


def rampe():
    m = Model()
    wood = m.material("Bois", (0.72, 0.52, 0.32), rough=0.85)
    stop = m.material("Butée", (0.3, 0.3, 0.35), rough=0.6)
    ramp = extrude([(-1.0, 0.0), (1.0, 0.0), (1.0, 0.02), (-1.0, 0.6)], 0.6)
    m.node("Rampe", [(ramp, wood)])
    m.node("Butee", [(box(0.06, 0.12, 0.6, 0.97, 0.08, 0), stop)])
    return m


def bois():
    """The wooden beam the friction lesson swings down; centred, as its clip turns it."""
    m = Model()
    wood = m.material("Bois", (0.62, 0.42, 0.24), rough=0.85)
    grain = m.material("Veines", (0.45, 0.3, 0.16), rough=0.9)
    m.node("Bois", [(box(0.19, 1.0, 0.19), wood),
                    (merge(*[box(0.012, 0.5 + 0.1 * (k % 3), 0.004, -0.06 + 0.03 * k, 0.05 * (k % 2), 0.097) for k in range(5)]), grain),
                    (merge(*[torus(0.04 + 0.02 * k, 0.005, 16, 4).move(0, 0.501, 0) for k in range(3)]), grain)])
    return m


def particule(name, color, label):
    m = Model()
    mat = m.material(name, color, rough=0.4)
    mark = m.material("Signe", (1, 1, 1), rough=0.5)
    g = sphere(0.5, 32, 16)
    parts = [(g, mat)]
    if label == "+":
        parts.append((merge(box(0.3, 0.07, 0.04, 0, 0, 0.49), box(0.07, 0.3, 0.04, 0, 0, 0.49)), mark))
    elif label == "-":
        parts.append((box(0.3, 0.07, 0.04, 0, 0, 0.49), mark))
    m.node(name, parts)
    return m


# ---------------------------------------------------------------- output


def models():
    out = [("coeur", coeur()), ("oeil", oeil()), ("cellule", cellule()), ("papillon", papillon()),
           ("chenille", chenille()), ("chrysalide", chrysalide()), ("cycle_eau", cycle_eau()),
           ("estomac", estomac()), ("barrage", barrage()), ("fleur", fleur())]
    soleil, terre, lune = astres()
    out += [("soleil", soleil), ("terre", terre), ("lune", lune), ("volcan", volcan()),
            ("glissement", glissement())]
    ov, sp, eg = fecondation()
    out += [("ovule", ov), ("spermatozoide", sp), ("cellule_oeuf", eg), ("lampe", lampe()),
            ("interrupteur", interrupteur()), ("pile", pile()), ("fil", fil()),
            ("becher_eau_salee", becher((0.85, 0.92, 0.98))), ("becher_alcool", becher((0.95, 0.97, 1.0))),
            ("becher_citron", becher((0.98, 0.92, 0.45))), ("thermometre", thermometre()),
            ("bateau", bateau()), ("rampe", rampe()), ("bois", bois()),
            ("proton", particule("Proton", (0.85, 0.15, 0.15), "+")),
            ("neutron", particule("Neutron", (0.6, 0.6, 0.62), "")),
            ("electron", particule("Electron", (0.15, 0.45, 0.95), "-")),
            ("squelette", squelette()), ("poumons", poumons()), ("grenouille", grenouille()),
            ("pousse", pousse()), ("tambour", tambour()), ("etang", etang()), ("bobine", bobine())]
    return out


def main(argv):
    only = set(argv)
    os.makedirs(OUT, exist_ok=True)
    total = 0
    for name, model in models():
        if only and name not in only:
            continue
        path = os.path.join(OUT, name + ".glb")
        size = model.write(path)
        total += size
        print("%-40s %8d bytes" % (os.path.relpath(path), size))
    print("%-40s %8d bytes" % ("total", total))


if __name__ == "__main__":
    main(sys.argv[1:])
