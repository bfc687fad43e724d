"""A cow standing on all fours, head to +x: barrel body and neck, a head with muzzle,
horns and ears, four legs with hooves, the udder with four teats, and a tail with a
tuft. 2 long, 1.2 high: its height is 0.6 of its length, so placed at height 3 with
scale 5 it stands on the floor.
"""

import math

from mesh import (station_rings, rings_part, catmull_clark, merge, translated,
                  normalized, tube, smooth_path, revolve, scaled, bounds)
from objfile import Model, Material

# Spine stations from the rump to the muzzle: x, y, z, half width, half height. The
# first rows form the body, the rows from HEAD_FROM on the neck and head.
SPINE = [
    (-0.90, 0.84, 0.0, 0.10, 0.10),
    (-0.86, 0.80, 0.0, 0.22, 0.25),
    (-0.74, 0.78, 0.0, 0.27, 0.29),
    (-0.50, 0.76, 0.0, 0.28, 0.30),
    (-0.20, 0.73, 0.0, 0.31, 0.33),
    (0.12, 0.74, 0.0, 0.30, 0.32),
    (0.36, 0.76, 0.0, 0.25, 0.31),
    (0.52, 0.76, 0.0, 0.17, 0.26),
    (0.64, 0.82, 0.0, 0.12, 0.17),
    (0.75, 0.86, 0.0, 0.11, 0.125),
    (0.85, 0.79, 0.0, 0.095, 0.11),
    (0.93, 0.70, 0.0, 0.085, 0.095),
    (1.00, 0.64, 0.0, 0.085, 0.08),
    (1.035, 0.62, 0.0, 0.07, 0.065),
    (1.05, 0.615, 0.0, 0.03, 0.03),
]
HEAD_FROM = 9          # first ring of the head part
SEGMENTS = 12


def _body_and_head():
    rings = station_rings(SPINE, 1, SEGMENTS, exponent=2.3, even=False)
    body = rings_part('body', 'hide', rings[:HEAD_FROM + 1], crease=70)
    head = rings_part('head', 'face', rings[HEAD_FROM:], crease=70)
    # One subdivision step rounds the coarse cage into an even, smooth surface.
    return catmull_clark(body, 1), catmull_clark(head, 1)


def _leg(x, z, hind):
    if hind:
        path = [(x + 0.04, 0.72, z), (x, 0.50, z), (x - 0.07, 0.30, z), (x - 0.04, 0.16, z),
                (x - 0.03, 0.05, z)]
        radius = [0.105, 0.085, 0.045, 0.038, 0.040]
    else:
        path = [(x, 0.72, z), (x, 0.50, z), (x + 0.01, 0.30, z), (x, 0.16, z),
                (x, 0.05, z)]
        radius = [0.085, 0.07, 0.05, 0.038, 0.040]
    stations = [p + (r, r * 0.9) for p, r in zip(path, radius)]
    rings = station_rings(stations, 10, 8, exponent=2.0, up=(1.0, 0.0, 0.0), poles=False)
    return rings_part('legs', 'legs', rings, cap_end='ngon', crease=60)


def _hoof(x, z):
    profile = [(0.0, 0.0), (0.05, 0.0), (0.052, 0.02), (0.046, 0.05), (0.0, 0.055)]
    return translated(revolve('hooves', 'horn', profile, 8, crease=50), (x, 0.0, z))


def _horn(side):
    path = smooth_path([(0.77, 0.93, 0.05 * side), (0.76, 0.99, 0.13 * side),
                        (0.79, 1.08, 0.20 * side), (0.86, 1.15, 0.21 * side)], 7)
    return tube('horns', 'ivory', path, lambda t: 0.03 * (1.0 - t) + 0.004, 6,
                up=(1.0, 0.0, 0.0), cap_start='ngon', crease=50)


def _ear(side):
    stations = [(0.74, 0.90, 0.07 * side, 0.04, 0.012), (0.73, 0.88, 0.15 * side, 0.06, 0.014),
                (0.72, 0.85, 0.23 * side, 0.045, 0.012), (0.715, 0.84, 0.28 * side, 0.01, 0.006)]
    rings = station_rings(stations, 6, 8, up=(1.0, 0.0, 0.0))
    return rings_part('ears', 'ears', rings, crease=70)


def _udder():
    bag = revolve('udder', 'udder', [(0.0, -0.10), (0.07, -0.09), (0.10, -0.05),
                                     (0.11, 0.0), (0.10, 0.05), (0.0, 0.07)], 12, crease=70)
    bag = scaled(bag, (1.5, 1.25, 1.25))
    teats = []
    for dx, dz in ((0.05, 0.045), (0.05, -0.045), (-0.05, 0.045), (-0.05, -0.045)):
        teat = revolve('udder', 'udder', [(0.0, -0.06), (0.014, -0.055), (0.016, -0.03),
                                          (0.02, 0.0)], 6, crease=70)
        teats.append(translated(teat, (dx * 1.2, -0.09, dz * 1.1)))
    return translated(merge('udder', 'udder', [bag] + teats), (-0.42, 0.49, 0.0))


def _tail():
    path = smooth_path([(-0.84, 1.0, 0.0), (-0.92, 0.96, 0.0), (-0.95, 0.76, 0.01),
                        (-0.95, 0.50, 0.02), (-0.94, 0.32, 0.03)], 14)

    def radius(t):
        tuft = max(0.0, (t - 0.78) / 0.22)
        return 0.018 - 0.008 * t + 0.03 * math.sin(math.pi * min(tuft, 1.0)) ** 0.7
    return tube('tail', 'tail', path, radius, 6, up=(0.0, 0.0, 1.0), cap_start='ngon',
                cap_end='ngon', crease=60)


def build():
    body, head = _body_and_head()
    legs = merge('legs', 'legs', [_leg(0.38, 0.15, False), _leg(0.38, -0.15, False),
                                  _leg(-0.62, 0.16, True), _leg(-0.62, -0.16, True)])
    hooves = merge('hooves', 'horn', [_hoof(0.38, 0.15), _hoof(0.38, -0.15),
                                      _hoof(-0.65, 0.16), _hoof(-0.65, -0.16)])
    horns = merge('horns', 'ivory', [_horn(1), _horn(-1)])
    ears = merge('ears', 'ears', [_ear(1), _ear(-1)])
    parts = [body, head, horns, ears, legs, hooves, _udder(), _tail()]
    # Stretch the height to exactly 0.6 of the length, which stands the placed cow on
    # the floor.
    lo, hi = bounds(parts)
    stretch = 0.6 * (hi[0] - lo[0]) / (hi[1] - lo[1])
    parts = normalized([scaled(p, (1.0, stretch, 1.0)) for p in parts])
    return Model(
        name='cow',
        title='cow: body, head, horns, ears, four legs with hooves, udder and tail',
        notes=['made by tools/modelgen/generate.py; regenerate rather than edit',
               'head towards +x, standing on its hooves at the bottom (-y)'],
        parts=parts,
        materials=[
            Material('hide', (0.92, 0.90, 0.86), ks=(0.1, 0.1, 0.1), ns=30.0,
                     note='white hide of the body'),
            Material('face', (0.30, 0.22, 0.18), ks=(0.1, 0.1, 0.1), ns=30.0,
                     note='brown face and muzzle'),
            Material('ivory', (0.90, 0.86, 0.72), ks=(0.5, 0.5, 0.4), ns=300.0,
                     note='horns'),
            Material('ears', (0.35, 0.25, 0.20), ks=(0.05, 0.05, 0.05), ns=20.0,
                     note='ears'),
            Material('legs', (0.85, 0.83, 0.80), ks=(0.1, 0.1, 0.1), ns=30.0,
                     note='legs'),
            Material('horn', (0.12, 0.10, 0.09), ks=(0.3, 0.3, 0.3), ns=150.0,
                     note='hooves'),
            Material('udder', (0.95, 0.70, 0.70), ks=(0.2, 0.15, 0.15), ns=60.0,
                     note='pink udder and teats'),
            Material('tail', (0.20, 0.16, 0.14), ks=(0.05, 0.05, 0.05), ns=15.0,
                     note='tail and its tuft'),
        ],
        form='v//vn',
        relative=False,
        triangles=False,
    )
