"""A dining table: a plank top, an apron under it, four turned legs with brass feet.

Built 2 wide (x), 0.8 deep (z) and 1.2 high, so its height is 0.6 of its largest
extent and the top of a table placed at height 2 with scale 2 lies at 3.2, where the
lamp and the apple stand.
"""

from mesh import box, revolve, merge, translated, normalized
from objfile import Model, Material

WIDTH, DEPTH, HEIGHT = 2.0, 0.8, 1.2
TOP_THICKNESS = 0.07
LEG_X, LEG_Z = 0.86, 0.30


def _leg():
    """Turned profile (radius, height) from the floor up to the apron block."""
    top = HEIGHT - TOP_THICKNESS
    profile = [
        (0.030, 0.02), (0.034, 0.06), (0.028, 0.12), (0.031, 0.30), (0.040, 0.52),
        (0.046, 0.62), (0.036, 0.70), (0.044, 0.76), (0.050, 0.80), (0.050, top - 0.14),
        (0.056, top - 0.12), (0.056, top),
    ]
    return revolve('legs', 'walnut', profile, 10, cap_start='ngon', cap_end='ngon', crease=40)


def _foot():
    return revolve('feet', 'brass', [(0.028, 0.0), (0.034, 0.008), (0.032, 0.02)],
                   10, cap_start='ngon', crease=40)


def build():
    top_y = HEIGHT - TOP_THICKNESS * 0.5
    top = box('top', 'oak', (WIDTH, TOP_THICKNESS, DEPTH), (10, 1, 4),
              centre=(0.0, top_y, 0.0))
    apron_y = HEIGHT - TOP_THICKNESS - 0.06
    long_len = 2 * LEG_X
    short_len = 2 * LEG_Z
    boards = [
        box('apron', 'cherry', (long_len, 0.12, 0.03), (8, 1, 1), centre=(0.0, apron_y, LEG_Z)),
        box('apron', 'cherry', (long_len, 0.12, 0.03), (8, 1, 1), centre=(0.0, apron_y, -LEG_Z)),
        box('apron', 'cherry', (0.03, 0.12, short_len), (1, 1, 3), centre=(LEG_X, apron_y, 0.0)),
        box('apron', 'cherry', (0.03, 0.12, short_len), (1, 1, 3), centre=(-LEG_X, apron_y, 0.0)),
    ]
    apron = merge('apron', 'cherry', boards)
    corners = [(LEG_X, LEG_Z), (-LEG_X, LEG_Z), (-LEG_X, -LEG_Z), (LEG_X, -LEG_Z)]
    legs = merge('legs', 'walnut', [translated(_leg(), (x, 0.0, z)) for x, z in corners])
    feet = merge('feet', 'brass', [translated(_foot(), (x, 0.0, z)) for x, z in corners])
    parts = normalized([top, apron, legs, feet])
    return Model(
        name='table',
        title='table: a plank top, an apron and four turned legs with brass feet',
        notes=['made by tools/modelgen/generate.py; regenerate rather than edit',
               'width along x, depth along z, height along y; feet at the bottom'],
        parts=parts,
        materials=[
            Material('oak', (0.72, 0.52, 0.30), ks=(0.25, 0.22, 0.2), ns=120.0,
                     note='oiled oak planks of the top'),
            Material('cherry', (0.55, 0.25, 0.14), ns=80.0, note='the apron boards'),
            Material('walnut', (0.36, 0.22, 0.13), ns=90.0, note='turned legs'),
            Material('brass', (0.78, 0.60, 0.24), ks=(0.9, 0.8, 0.5), ns=400.0,
                     note='glides under the legs'),
        ],
        form='v',
        relative=False,
        triangles=False,
    )
