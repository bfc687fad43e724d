"""A trumpet lying along z with the bell at +z and the valves on top (+y): mouthpiece,
leadpipe, tuning slide, three piston valves with finger buttons, the rear bow and the
bell pipe with its flare. All tubing lies in the plane x = 0.
"""

import math

from mesh import revolve, tube, merge, translated, normalized, resample_even
from objfile import Model, Material

BELL_Y = 0.14
LOW_Y = -0.18
VALVES_Z = (-0.13, 0.0, 0.13)


def _line(a, b, count=12):
    return [tuple(a[k] + (b[k] - a[k]) * i / count for k in range(3)) for i in range(count + 1)]


def _arc(centre, radius, start, end, count=16):
    """An arc in the z-y plane: z = cz + r cos a, y = cy + r sin a."""
    out = []
    for i in range(count + 1):
        a = math.radians(start + (end - start) * i / count)
        out.append((centre[0], centre[1] + radius * math.sin(a), centre[2] + radius * math.cos(a)))
    return out


def _join(*pieces):
    path = list(pieces[0])
    for piece in pieces[1:]:
        path += piece[1:]
    return path


def _tubing():
    side = -0.05      # the leadpipe runs beside the rear bow
    lead = _join(_line((side, 0.0, -0.86), (side, 0.0, 0.30)),
                 _line((side, 0.0, 0.30), (0.0, 0.0, 0.42), 4),
                 _arc((0.0, -0.09, 0.42), 0.09, 90, -90),
                 _line((0.0, LOW_Y, 0.42), (0.0, LOW_Y, 0.20), 4))
    lead = resample_even(lead, 46)
    leadpipe = tube('leadpipe', 'yellowbrass', lead, lambda t: 0.019 + 0.006 * t, 8,
                    up=(1.0, 0.0, 0.0), crease=45)
    bell_run = _join(_line((0.0, LOW_Y, -0.20), (0.0, LOW_Y, -0.52), 6),
                     _arc((0.0, (BELL_Y + LOW_Y) / 2, -0.52), (BELL_Y - LOW_Y) / 2, 270, 90, 20),
                     _line((0.0, BELL_Y, -0.52), (0.0, BELL_Y, 0.36), 16))
    bell_run = resample_even(bell_run, 44)
    bell_pipe = tube('bellpipe', 'brass', bell_run, 0.025, 8, up=(1.0, 0.0, 0.0), crease=45)
    # The short tube that links the valves to each other.
    link = tube('bellpipe', 'brass', _line((0.0, LOW_Y, 0.20), (0.0, LOW_Y, -0.20), 6), 0.025,
                8, up=(1.0, 0.0, 0.0))
    return leadpipe, merge('bellpipe', 'brass', [bell_pipe, link])


def _bell():
    a, b, c = 0.0111, 0.01045, 1.05
    profile = []
    count = 16
    for k in range(count + 1):
        z = 1.0 - (1.0 - 0.35) * (1.0 - k / count) ** 1.6
        profile.append((a + b / (c - z), z))
    profile.append((0.232, 1.0))      # rolled rim
    profile.append((0.226, 0.985))
    bell = revolve('bell', 'lacquer', profile, 20, axis='z', crease=40)
    return translated(bell, (0.0, BELL_Y, 0.0))


def _mouthpiece():
    profile = [(0.0, -1.0), (0.034, -1.0), (0.045, -0.995), (0.046, -0.985), (0.036, -0.965),
               (0.022, -0.94), (0.016, -0.91), (0.019, -0.86)]
    mp = revolve('mouthpiece', 'silver', profile, 12, axis='z', crease=40)
    return translated(mp, (-0.05, 0.0, 0.0))


def _valves():
    casings, buttons = [], []
    for z in VALVES_Z:
        casing = revolve('valves', 'steel', [
            (0.0, -0.335), (0.046, -0.335), (0.048, -0.32), (0.048, -0.295), (0.042, -0.29),
            (0.042, 0.04), (0.048, 0.045), (0.048, 0.07), (0.02, 0.075), (0.012, 0.08),
            (0.012, 0.205), (0.0, 0.205)], 12, cap_start='ngon', crease=40)
        casings.append(translated(casing, (0.0, 0.0, z)))
        button = revolve('buttons', 'pearl', [
            (0.0, 0.205), (0.036, 0.205), (0.04, 0.215), (0.04, 0.228), (0.034, 0.236),
            (0.0, 0.238)], 12, crease=40)
        buttons.append(translated(button, (0.0, 0.0, z)))
    return merge('valves', 'steel', casings), merge('buttons', 'pearl', buttons)


def _slides():
    """The third valve slide: a small U below the lower tube, and the water key bow."""
    u = _join(_line((0.0, -0.24, 0.13), (0.0, -0.24, 0.30), 4),
              _arc((0.0, -0.29, 0.30), 0.05, 90, -90, 10),
              _line((0.0, -0.34, 0.30), (0.0, -0.34, 0.16), 4))
    return tube('slides', 'slidebrass', resample_even(u, 20), 0.014, 6, up=(1.0, 0.0, 0.0),
                cap_start='ngon', cap_end='ngon')


def build():
    leadpipe, bellpipe = _tubing()
    valves, buttons = _valves()
    parts = normalized([_bell(), bellpipe, leadpipe, _mouthpiece(), valves, buttons, _slides()])
    return Model(
        name='trumpet',
        title='trumpet: bell, bell pipe and rear bow, leadpipe with tuning slide, three valves',
        notes=['made by tools/modelgen/generate.py; regenerate rather than edit',
               'length along z with the bell at +z, valve buttons up (+y)'],
        parts=parts,
        materials=[
            Material('lacquer', (0.85, 0.65, 0.20), ks=(0.9, 0.8, 0.5), ns=700.0,
                     note='lacquered bell'),
            Material('brass', (0.78, 0.58, 0.18), ks=(0.8, 0.7, 0.4), ns=500.0,
                     note='bell pipe and rear bow'),
            Material('yellowbrass', (0.82, 0.64, 0.22), ks=(0.8, 0.7, 0.4), ns=500.0,
                     note='leadpipe and tuning slide'),
            Material('silver', (0.80, 0.80, 0.82), ks=(0.95, 0.95, 0.95), ns=900.0,
                     note='silver-plated mouthpiece'),
            Material('steel', (0.62, 0.60, 0.55), ks=(0.7, 0.7, 0.7), ns=400.0,
                     note='valve casings'),
            Material('pearl', (0.95, 0.93, 0.88), ka=(0.4, 0.4, 0.38), ks=(0.6, 0.6, 0.6),
                     ns=300.0, note='mother-of-pearl finger buttons'),
            Material('slidebrass', (0.70, 0.52, 0.16), ks=(0.8, 0.7, 0.4), ns=450.0,
                     note='valve slide'),
        ],
        form='v/vt/vn',
        relative=False,
        triangles=False,
    )
