"""Al, a man standing at ease facing -x: head with nose and ears under a hat, a suit
jacket over the torso with a tie, arms hanging with hands, trouser legs and shoes.
His height is his largest extent.
"""

import math

from mesh import (station_rings, rings_part, catmull_clark, merge, mirrored, translated,
                  normalized, revolve, tube, smooth_path, facing_out, scaled)
from objfile import Model, Material


def _torso():
    # Stations up the body: x (front is -x), y, z, half width (z), half depth (x).
    stations = [
        (0.0, 0.76, 0.0, 0.188, 0.128),
        (0.0, 0.82, 0.0, 0.184, 0.124),
        (0.0, 0.96, 0.0, 0.176, 0.116),
        (-0.005, 1.10, 0.0, 0.165, 0.11),
        (-0.01, 1.25, 0.0, 0.19, 0.12),
        (-0.005, 1.38, 0.0, 0.215, 0.115),
        (0.0, 1.45, 0.0, 0.20, 0.10),
        (0.0, 1.50, 0.0, 0.10, 0.07),
        (0.0, 1.52, 0.0, 0.055, 0.055),
    ]
    rings = station_rings(stations, 11, 12, exponent=2.4, up=(1.0, 0.0, 0.0), poles=False)
    part = rings_part('jacket', 'suit', rings, cap_start='ngon', cap_end='ngon', crease=70)
    return facing_out(catmull_clark(part, 1))


def _head():
    stations = [
        (0.0, 1.50, 0.0, 0.05, 0.05),
        (0.0, 1.55, 0.0, 0.055, 0.06),
        (-0.01, 1.60, 0.0, 0.07, 0.085),
        (-0.005, 1.66, 0.0, 0.08, 0.10),
        (0.0, 1.72, 0.0, 0.082, 0.10),
        (0.0, 1.77, 0.0, 0.07, 0.09),
        (0.0, 1.80, 0.0, 0.04, 0.05),
        (0.0, 1.81, 0.0, 0.0, 0.0),
    ]
    rings = station_rings(stations, 10, 12, exponent=2.0, up=(1.0, 0.0, 0.0), poles=False)
    head = facing_out(rings_part('head', 'skin', rings, cap_start='ngon', crease=70))
    # Revolved about x the profile's height runs to +x; mirrored, the nose points ahead.
    nose = revolve('head', 'skin', [(0.0, 0.0), (0.022, 0.0), (0.02, 0.03), (0.0, 0.045)], 6,
                   axis='x', crease=70)
    nose = translated(mirrored(nose, 'x'), (-0.09, 1.655, 0.0))
    ears = []
    for side in (1, -1):
        # A flat disc across z, taller than wide, standing out from the side of the head.
        ear = scaled(revolve('head', 'skin', [(0.0, 0.0), (0.022, 0.002), (0.024, 0.01),
                                              (0.0, 0.016)], 6, axis='z', crease=70),
                     (1.0, 1.6, 1.0))
        ear = translated(ear, (0.0, 1.66, 0.072))
        ears.append(mirrored(ear, 'z') if side < 0 else ear)
    return merge('head', 'skin', [head, nose] + ears)


def _hat():
    profile = [(0.0, 1.745), (0.10, 1.745), (0.155, 1.735), (0.165, 1.745), (0.15, 1.752),
               (0.095, 1.76), (0.092, 1.80), (0.088, 1.84), (0.06, 1.855), (0.03, 1.845),
               (0.0, 1.85)]
    hat = revolve('hat', 'felt', profile, 16, crease=45)
    band = revolve('hat', 'felt', [(0.096, 1.758), (0.098, 1.762), (0.097, 1.785),
                                   (0.093, 1.79)], 16, crease=45)
    return merge('hat', 'felt', [scaled(hat, (1.1, 1.0, 1.0)), scaled(band, (1.1, 1.0, 1.0))])


def _arm(side):
    # From inside the shoulder, so the sleeve's top end is hidden in the jacket.
    path = smooth_path([(0.0, 1.40, 0.16 * side), (0.003, 1.35, 0.215 * side),
                        (0.005, 1.26, 0.24 * side), (0.0, 1.12, 0.255 * side),
                        (-0.03, 1.00, 0.265 * side), (-0.05, 0.88, 0.265 * side)], 13)

    def section(t):
        return 0.055 - 0.018 * t + 0.008 * math.sin(math.pi * t)
    stations = [p + (section(k / 12), section(k / 12) * 0.95) for k, p in enumerate(path)]
    rings = station_rings(stations, 13, 8, up=(1.0, 0.0, 0.0), poles=False)
    return facing_out(rings_part('arms', 'sleeve', rings, cap_start='ngon', cap_end='ngon',
                                 crease=70))


def _hand(side):
    z = 0.265 * side
    stations = [(-0.05, 0.90, z, 0.03, 0.038), (-0.055, 0.86, z, 0.028, 0.045),
                (-0.06, 0.80, z, 0.026, 0.052), (-0.062, 0.74, z, 0.022, 0.046),
                (-0.06, 0.70, z, 0.012, 0.024)]
    rings = station_rings(stations, 7, 8, up=(1.0, 0.0, 0.0), poles=True)
    palm = facing_out(rings_part('hands', 'skin_hands', rings, crease=70))
    thumb = tube('hands', 'skin_hands', smooth_path([(-0.08, 0.85, z - 0.014 * side),
                                                      (-0.105, 0.81, z - 0.02 * side),
                                                      (-0.112, 0.775, z - 0.022 * side)], 5),
                 lambda t: 0.014 - 0.004 * t, 6, up=(0.0, 0.0, 1.0), cap_end='ngon')
    return merge('hands', 'skin_hands', [palm, thumb])


def _leg(side):
    z = 0.095 * side
    stations = [(0.0, 0.92, z, 0.095, 0.095), (0.0, 0.80, z, 0.085, 0.088),
                (-0.005, 0.62, z, 0.07, 0.075), (-0.01, 0.48, z, 0.06, 0.065),
                (0.0, 0.34, z, 0.06, 0.066), (0.005, 0.20, z, 0.055, 0.058),
                (0.0, 0.10, z, 0.058, 0.062)]
    rings = station_rings(stations, 12, 10, up=(1.0, 0.0, 0.0), poles=False)
    return facing_out(rings_part('legs', 'trousers', rings, cap_start='ngon', cap_end='ngon',
                                 crease=70))


def _shoe(side):
    z = 0.10 * side
    stations = [(0.07, 0.045, z, 0.0, 0.0), (0.065, 0.05, z, 0.045, 0.04),
                (0.02, 0.06, z, 0.052, 0.055), (-0.05, 0.05, z, 0.05, 0.045),
                (-0.13, 0.035, z, 0.045, 0.032), (-0.175, 0.03, z, 0.03, 0.024),
                (-0.185, 0.03, z, 0.0, 0.0)]
    rings = station_rings(stations, 9, 10, exponent=2.5, up=(0.0, 1.0, 0.0), poles=True)
    shoe = rings_part('shoes', 'leather', rings, crease=60)
    # Flatten the sole onto the floor.
    shoe.points = [(p[0], max(p[1], 0.0), p[2]) for p in shoe.points]
    return facing_out(shoe)


def _tie():
    stations = [(-0.118, 1.47, 0.0, 0.018, 0.006), (-0.125, 1.40, 0.0, 0.022, 0.006),
                (-0.132, 1.25, 0.0, 0.03, 0.006), (-0.128, 1.12, 0.0, 0.036, 0.006),
                (-0.12, 1.08, 0.0, 0.0, 0.0)]
    rings = station_rings(stations, 8, 6, up=(1.0, 0.0, 0.0), poles=True)
    return facing_out(rings_part('tie', 'silk', rings, crease=50))


def build():
    parts = normalized([
        _head(), _hat(), _torso(), _tie(),
        merge('arms', 'sleeve', [_arm(1), _arm(-1)]),
        merge('hands', 'skin_hands', [_hand(1), _hand(-1)]),
        merge('legs', 'trousers', [_leg(1), _leg(-1)]),
        merge('shoes', 'leather', [_shoe(1), _shoe(-1)]),
    ])
    return Model(
        name='al',
        title='al: a man in a suit and hat, standing at ease',
        notes=['made by tools/modelgen/generate.py; regenerate rather than edit',
               'faces -x, head up (+y), standing on his shoes at the bottom'],
        parts=parts,
        materials=[
            Material('skin', (0.90, 0.72, 0.60), ks=(0.1, 0.1, 0.1), ns=40.0, note='face'),
            Material('felt', (0.25, 0.22, 0.20), ks=(0.05, 0.05, 0.05), ns=15.0,
                     note='felt hat and its band'),
            Material('suit', (0.20, 0.22, 0.30), ks=(0.15, 0.15, 0.2), ns=60.0,
                     note='jacket'),
            Material('silk', (0.70, 0.10, 0.12), ks=(0.6, 0.5, 0.5), ns=400.0, note='tie'),
            Material('sleeve', (0.19, 0.21, 0.29), ks=(0.15, 0.15, 0.2), ns=60.0,
                     note='jacket sleeves'),
            Material('skin_hands', (0.88, 0.70, 0.58), ks=(0.1, 0.1, 0.1), ns=40.0,
                     note='hands'),
            Material('trousers', (0.18, 0.20, 0.27), ks=(0.1, 0.1, 0.15), ns=50.0,
                     note='trousers'),
            Material('leather', (0.10, 0.06, 0.04), ks=(0.7, 0.6, 0.6), ns=500.0,
                     note='polished shoes'),
        ],
        form='v/vt/vn',
        relative=False,
        triangles=False,
    )
