"""A desk lamp: a round weighted base, a lower and an upper arm meeting at a hinge,
and a conical shade with a bulb, reaching forward (towards -x) over the table.

The height is its largest extent, so placed at height 4.2 with scale 1 its base rests
at 3.2, on the table top under it.
"""

import math

from mesh import revolve, tube, merge, translated, rotated, normalized, box
from objfile import Model, Material
from vec import add, sub, scale

BASE_CENTRE = (0.35, 0.0, 0.0)
HINGE = (0.45, 1.05, 0.0)          # elbow between the two arms
HEAD = (-0.30, 1.60, 0.0)          # where the upper arm holds the shade
TILT = 40.0                        # degrees the shade's axis leans from the vertical


def _base():
    profile = [(0.40, 0.0), (0.42, 0.02), (0.42, 0.06), (0.38, 0.10), (0.24, 0.13),
               (0.10, 0.15), (0.07, 0.20)]
    return translated(revolve('base', 'iron', profile, 16, cap_start='fan', cap_end='ngon',
                              crease=35), BASE_CENTRE)


def _arm(a, b, name, material, radius):
    path = [add(a, scale(sub(b, a), k / 8)) for k in range(9)]
    return tube(name, material, path, radius, 8, up=(0.0, 0.0, 1.0), cap_start='ngon',
                cap_end='ngon')


def _joint(centre, name):
    """A hinge drum across the arm plane (along z)."""
    drum = revolve(name, 'steel', [(0.0, -0.06), (0.055, -0.06), (0.06, -0.045),
                                   (0.06, 0.045), (0.055, 0.06), (0.0, 0.06)], 12, axis='z')
    return translated(drum, centre)


def _shade_axis():
    a = math.radians(TILT)
    return (math.sin(a), math.cos(a), 0.0)


def _mouth_centre():
    """The shade hangs from the end of the upper arm by its neck."""
    return sub(HEAD, scale(_shade_axis(), 0.40))


def _shade():
    """An open cone pointing down and forward: a rolled rim, the cone, a neck."""
    profile = [(0.30, 0.0), (0.31, 0.012), (0.29, 0.03), (0.22, 0.13), (0.14, 0.24),
               (0.085, 0.31), (0.07, 0.36), (0.07, 0.42), (0.0, 0.42)]
    shade = revolve('shade', 'enamel', profile, 20, crease=30)
    shade = rotated(shade, 'z', -TILT)          # the mouth faces down and to -x
    return translated(shade, _mouth_centre())


def _bulb():
    profile = [(0.0, 0.0)]
    for k in range(1, 8):
        a = math.pi * k / 8
        profile.append((0.09 * math.sin(a), 0.09 - 0.09 * math.cos(a)))
    profile += [(0.05, 0.2), (0.05, 0.25), (0.0, 0.25)]
    bulb = revolve('bulb', 'glass', profile, 12, crease=30)
    bulb = rotated(bulb, 'z', -TILT)
    return translated(bulb, add(_mouth_centre(), scale(_shade_axis(), 0.12)))


def build():
    base = _base()
    lower = _arm(add(BASE_CENTRE, (0.0, 0.18, 0.0)), HINGE, 'arms', 'chrome', 0.03)
    upper = _arm(HINGE, HEAD, 'arms', 'chrome', 0.026)
    arms = merge('arms', 'chrome', [lower, upper])
    joints = merge('hinges', 'steel', [_joint(HINGE, 'hinges'),
                                       _joint(add(BASE_CENTRE, (0.0, 0.2, 0.0)), 'hinges'),
                                       _joint(HEAD, 'hinges')])
    switch = box('switch', 'rubber', (0.08, 0.04, 0.05), (2, 1, 1),
                 centre=add(BASE_CENTRE, (-0.28, 0.09, 0.0)))
    parts = normalized([base, arms, joints, _shade(), _bulb(), switch])
    return Model(
        name='lamp',
        title='lamp: a desk lamp with a weighted base, two arms on hinges and a cone shade',
        notes=['made by tools/modelgen/generate.py; regenerate rather than edit',
               'the arms lie in the x-y plane; the shade faces down towards -x'],
        parts=parts,
        materials=[
            Material('iron', (0.18, 0.18, 0.20), ks=(0.4, 0.4, 0.4), ns=200.0,
                     note='cast base'),
            Material('chrome', (0.75, 0.76, 0.78), ks=(0.9, 0.9, 0.9), ns=800.0,
                     note='polished arms'),
            Material('steel', (0.45, 0.46, 0.48), ks=(0.6, 0.6, 0.6), ns=300.0,
                     note='hinge drums'),
            Material('enamel', (0.10, 0.45, 0.20), ks=(0.5, 0.5, 0.5), ns=250.0,
                     note='green enamelled shade'),
            Material('glass', (0.98, 0.96, 0.80), ka=(0.6, 0.6, 0.5), ks=(0.9, 0.9, 0.9),
                     ns=900.0, note='frosted bulb'),
            Material('rubber', (0.08, 0.08, 0.08), ks=(0.05, 0.05, 0.05), ns=10.0,
                     note='the switch'),
        ],
        form='v//vn',
        relative=False,
        triangles=False,
    )
