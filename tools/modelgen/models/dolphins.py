"""Three dolphins leaping one after another along an arc, noses to -x, backs up.

The arc is the one the scene swings the model along: it turns the model about an
axis 6 units below it (at scale 4, 1.5 model units), counter-clockwise seen from +z,
so at the top of the circle the dolphins travel towards -x with their bellies
towards the axis. Each dolphin is built straight along x and then bent onto that arc.
"""

import math

from mesh import station_rings, rings_part, mapped, normalized, facing_out, airfoil
from objfile import Model, Material

ARC_RADIUS = 1.5
BODY = [  # s (nose at -), y, z, half width, half height
    (-0.450, -0.020, 0.0, 0.006, 0.006),
    (-0.430, -0.020, 0.0, 0.016, 0.014),
    (-0.390, -0.018, 0.0, 0.022, 0.020),
    (-0.350, -0.005, 0.0, 0.040, 0.045),
    (-0.300, 0.008, 0.0, 0.068, 0.074),
    (-0.200, 0.010, 0.0, 0.094, 0.100),
    (-0.080, 0.006, 0.0, 0.104, 0.110),
    (0.050, 0.002, 0.0, 0.090, 0.100),
    (0.180, 0.000, 0.0, 0.062, 0.076),
    (0.300, 0.002, 0.0, 0.032, 0.052),
    (0.400, 0.004, 0.0, 0.016, 0.030),
    (0.450, 0.004, 0.0, 0.006, 0.012),
]
BODY_RINGS = 22
BEAK_RINGS = 5        # rings from the tip that form the beak


def _body():
    rings = station_rings(BODY, BODY_RINGS, 12, exponent=2.0)
    beak = rings_part('beak', 'beak', rings[:BEAK_RINGS + 1], crease=70)
    body = rings_part('body', 'skin', rings[BEAK_RINGS:], crease=70)
    return body, beak


def _foil_stack(name, material, stations, count, thickness, plane):
    """Thin airfoil rings: stations are (centre of the leading edge, chord); plane 'xz'
    puts the chord along x and the thickness along z (a fin standing up), 'xy' the
    thickness along y (a lying fin)."""
    foil = airfoil(count, thickness)
    rings = []
    for (x, y, z), chord in stations:
        if plane == 'xz':
            rings.append([(x + chord * a, y, z + chord * b) for a, b in foil])
        else:
            rings.append([(x + chord * a, y + chord * b, z) for a, b in foil])
    return facing_out(rings_part(name, material, rings, 'ngon', 'ngon', crease=40))


def _dorsal_fin():
    stations = []
    for k in range(7):
        f = k / 6
        chord = 0.16 * (1 - f) + 0.012
        le = -0.03 + 0.17 * f ** 1.4
        stations.append(((le, 0.07 + 0.14 * f, 0.0), chord))
    return _foil_stack('fin', 'fin', stations, 10, 0.14, 'xz')


def _flipper(side):
    stations = []
    for k in range(6):
        f = k / 5
        chord = 0.065 * (1 - f) + 0.01
        x = -0.20 + 0.10 * f ** 1.2
        y = -0.055 - 0.07 * f
        z = (0.07 + 0.12 * f) * side
        stations.append(((x, y, z), chord))
    return _foil_stack('flippers', 'flippers', stations, 8, 0.16, 'xy')


def _flukes():
    stations = []
    for k in range(9):
        f = (k - 4) / 4          # -1 to 1 across the span
        a = abs(f)
        chord = 0.075 * (1 - a) ** 0.7 + 0.012
        x = 0.415 + 0.075 * a ** 1.3
        stations.append(((x, 0.004, 0.14 * f), chord))
    return _foil_stack('flukes', 'flukes', stations, 8, 0.12, 'xy')


def _bend(part, start_deg, lift, dz, size):
    """Bends a straight dolphin onto the arc, its middle at start_deg from the top."""
    def place(p):
        s, y, z = p[0] * size, p[1] * size + lift, p[2] * size
        angle = math.radians(start_deg) + s / ARC_RADIUS
        r = ARC_RADIUS + y
        return (r * math.sin(angle), r * math.cos(angle) - ARC_RADIUS, z + dz)
    return mapped(part, place)


# (angle of the middle along the arc in degrees, radial lift, z offset, size)
POD = [(-31.0, 0.0, 0.26, 0.86), (0.0, 0.17, -0.04, 0.92), (31.0, -0.02, -0.30, 0.80)]


def build():
    parts = []
    for angle, lift, dz, size in POD:
        body, beak = _body()
        for part in (body, beak, _dorsal_fin(), _flipper(1), _flipper(-1), _flukes()):
            parts.append(_bend(part, angle, lift, dz, size))
    parts = normalized(parts)
    return Model(
        name='dolphins',
        title='dolphins: three leaping one after another along an arc',
        notes=['made by tools/modelgen/generate.py; regenerate rather than edit',
               'noses to -x, backs up; each part refers back to its own block',
               'the groups body, beak, fin, flippers and flukes recur once per dolphin'],
        parts=parts,
        materials=[
            Material('skin', (0.42, 0.48, 0.55), ks=(0.7, 0.7, 0.7), ns=600.0,
                     note='grey back and flanks'),
            Material('beak', (0.62, 0.66, 0.70), ks=(0.7, 0.7, 0.7), ns=600.0,
                     note='lighter rostrum'),
            Material('fin', (0.32, 0.37, 0.44), ks=(0.6, 0.6, 0.6), ns=500.0,
                     note='dorsal fin'),
            Material('flippers', (0.36, 0.41, 0.48), ks=(0.6, 0.6, 0.6), ns=500.0,
                     note='pectoral flippers'),
            Material('flukes', (0.30, 0.35, 0.42), ks=(0.6, 0.6, 0.6), ns=500.0,
                     note='tail flukes'),
        ],
        form='v//vn',
        relative=True,
        triangles=True,
    )
