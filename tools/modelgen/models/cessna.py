"""A small high-wing single-engine aeroplane, nose to -x, span along z: fuselage with
cowling and cabin, a strut-braced wing on the cabin roof, tailplane and fin, a
two-blade propeller on a spinner, and fixed tricycle gear with spring legs. The span
is the largest extent.
"""

import math

from mesh import (station_rings, rings_part, merge, translated, normalized, tube, revolve,
                  airfoil, facing_out, smooth_path)
from objfile import Model, Material

WING_Y = 0.205
WING_LE = -0.27
WING_CHORD = 0.25


def _fuselage():
    stations = [
        (-0.69, 0.000, 0.0, 0.050, 0.050),
        (-0.66, 0.005, 0.0, 0.075, 0.075),
        (-0.56, 0.012, 0.0, 0.088, 0.092),
        (-0.42, 0.030, 0.0, 0.092, 0.112),
        (-0.28, 0.060, 0.0, 0.096, 0.145),
        (-0.05, 0.062, 0.0, 0.096, 0.145),
        (0.10, 0.055, 0.0, 0.086, 0.118),
        (0.32, 0.060, 0.0, 0.058, 0.075),
        (0.56, 0.070, 0.0, 0.034, 0.048),
        (0.76, 0.080, 0.0, 0.016, 0.030),
        (0.78, 0.080, 0.0, 0.004, 0.010),
    ]
    rings = station_rings(stations, 20, 14, exponent=2.6, up=(0.0, 1.0, 0.0), poles=False)
    return facing_out(rings_part('fuselage', 'paint', rings, cap_start='ngon', cap_end='ngon',
                                 crease=50))


def _wing_rings(span_stations, chord_at, le_at, y_at, count, thickness):
    foil = airfoil(count, thickness, camber=0.02)
    rings = []
    for z in span_stations:
        c = chord_at(z)
        ring = [(le_at(z) + c * x, y_at(z) + c * y, z) for x, y in foil]
        rings.append(ring)
    return rings


def _wing():
    zs = [-1.0 + 2.0 * k / 20 for k in range(21)]

    def chord(z):
        a = abs(z)
        return WING_CHORD if a < 0.45 else WING_CHORD - 0.07 * (a - 0.45) / 0.55

    def le(z):
        a = abs(z)
        return WING_LE if a < 0.45 else WING_LE + 0.03 * (a - 0.45) / 0.55

    rings = _wing_rings(zs, chord, le, lambda z: WING_Y + 0.035 * abs(z), 16, 0.13)
    return facing_out(rings_part('wings', 'wing', rings, cap_start='ngon', cap_end='ngon',
                                 crease=35))


def _tailplane():
    zs = [-0.32 + 0.64 * k / 8 for k in range(9)]
    rings = _wing_rings(zs, lambda z: 0.17 - 0.06 * abs(z) / 0.32,
                        lambda z: 0.60 + 0.04 * abs(z) / 0.32, lambda z: 0.075, 12, 0.09)
    return facing_out(rings_part('tailplane', 'tail', rings, cap_start='ngon',
                                 cap_end='ngon', crease=35))


def _fin():
    foil = airfoil(12, 0.09)
    rings = []
    for k in range(7):
        f = k / 6
        y = 0.09 + 0.30 * f
        chord = 0.26 - 0.14 * f
        le = 0.52 + 0.20 * f
        rings.append([(le + chord * x, y, chord * t) for x, t in foil])
    return facing_out(rings_part('fin', 'fin', rings, cap_start='ngon', cap_end='ngon',
                                 crease=35))


def _struts():
    parts = []
    for side in (1, -1):
        path = [(-0.17, -0.04, 0.085 * side), (-0.17, WING_Y - 0.02 + 0.035 * 0.52,
                                                 0.52 * side)]
        path = [tuple(path[0][k] + (path[1][k] - path[0][k]) * i / 6 for k in range(3))
                for i in range(7)]
        parts.append(tube('struts', 'strut', path, 0.011, 6, up=(1.0, 0.0, 0.0),
                          cap_start='ngon', cap_end='ngon'))
    return merge('struts', 'strut', parts)


def _propeller():
    spinner = revolve('spinner', 'spinner', [(0.0, 0.0), (0.03, 0.012), (0.045, 0.035),
                                             (0.05, 0.065), (0.05, 0.09), (0.0, 0.09)],
                      12, axis='x', crease=50)
    # About x the profile's height runs to +x: the tip at the front, the back against
    # the cowling.
    spinner = translated(spinner, (-0.78, 0.0, 0.0))
    blades = []
    for side in (1, -1):
        foil = airfoil(8, 0.12)
        rings = []
        for k in range(9):
            f = k / 8
            r = 0.04 + 0.30 * f
            chord = 0.05 * (1.0 - 0.5 * f) * math.sin(math.pi * (0.15 + 0.8 * f)) ** 0.3
            twist = math.radians(55 - 35 * f)
            ring = []
            for x, t in foil:
                u = (x - 0.35) * chord
                v = t * chord
                # The blade's chord turns from the flight direction by the twist angle.
                px = -0.725 + u * math.sin(twist) + v * math.cos(twist)
                pz = u * math.cos(twist) - v * math.sin(twist)
                ring.append((px, r * side, pz * side))
            rings.append(ring)
        blades.append(facing_out(rings_part('propeller', 'propeller', rings,
                                            cap_start='ngon', cap_end='ngon', crease=40)))
    return spinner, merge('propeller', 'propeller', blades)


def _wheel(centre, radius, width):
    """A tyre round a hub, its axle along z."""
    profile = [(0.0, -width * 0.5), (radius * 0.75, -width * 0.5), (radius, -width * 0.25),
               (radius, width * 0.25), (radius * 0.75, width * 0.5), (0.0, width * 0.5)]
    wheel = revolve('wheels', 'tyre', profile, 10, axis='z', crease=40)
    return translated(wheel, centre)


def _gear():
    legs = []
    wheels = []
    for side in (1, -1):
        path = smooth_path([(-0.12, -0.07, 0.06 * side), (-0.11, -0.14, 0.14 * side),
                            (-0.10, -0.21, 0.21 * side)], 6)
        legs.append(tube('gear', 'gear', path, 0.012, 6, up=(1.0, 0.0, 0.0),
                         cap_start='ngon', cap_end='ngon'))
        wheels.append(_wheel((-0.10, -0.235, 0.235 * side), 0.055, 0.035))
    nose = [(-0.60, -0.05, 0.0), (-0.61, -0.13, 0.0), (-0.62, -0.21, 0.0)]
    legs.append(tube('gear', 'gear', nose, 0.012, 6, up=(1.0, 0.0, 0.0),
                     cap_start='ngon', cap_end='ngon'))
    wheels.append(_wheel((-0.62, -0.24, 0.0), 0.045, 0.03))
    return merge('gear', 'gear', legs), merge('wheels', 'tyre', wheels)


def build():
    spinner, propeller = _propeller()
    gear, wheels = _gear()
    parts = normalized([_fuselage(), _wing(), _struts(), _tailplane(), _fin(), spinner,
                        propeller, gear, wheels])
    return Model(
        name='cessna',
        title='cessna: high-wing single-engine aeroplane with struts and fixed tricycle gear',
        notes=['made by tools/modelgen/generate.py; regenerate rather than edit',
               'nose towards -x, wing span along z, cabin roof and fin up (+y)'],
        parts=parts,
        materials=[
            Material('paint', (0.95, 0.95, 0.93), ks=(0.6, 0.6, 0.6), ns=400.0,
                     note='white fuselage'),
            Material('wing', (0.92, 0.92, 0.90), ks=(0.5, 0.5, 0.5), ns=350.0,
                     note='wing skin'),
            Material('strut', (0.70, 0.70, 0.72), ks=(0.6, 0.6, 0.6), ns=300.0,
                     note='wing struts'),
            Material('tail', (0.85, 0.20, 0.15), ks=(0.5, 0.5, 0.5), ns=350.0,
                     note='red tailplane'),
            Material('fin', (0.85, 0.22, 0.16), ks=(0.5, 0.5, 0.5), ns=350.0,
                     note='red fin'),
            Material('spinner', (0.80, 0.12, 0.10), ks=(0.8, 0.8, 0.8), ns=600.0,
                     note='spinner'),
            Material('propeller', (0.15, 0.15, 0.16), ks=(0.3, 0.3, 0.3), ns=100.0,
                     note='black blades'),
            Material('gear', (0.55, 0.55, 0.57), ks=(0.5, 0.5, 0.5), ns=250.0,
                     note='spring steel gear legs'),
            Material('tyre', (0.08, 0.08, 0.08), ks=(0.05, 0.05, 0.05), ns=10.0,
                     note='tyres'),
        ],
        form='v/vt',
        relative=False,
        triangles=False,
    )
