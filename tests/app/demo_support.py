"""What the demo's end-to-end tests share: starting varnel-demo and following its console,
real X input through xdotool, screenshots, and an independent model of the camera and the
projection from which the tests compute the pixels and lines they expect.

Every wait polls with a timeout; nothing relies on a fixed sleep alone, so the tests hold
under load and beside other tests, each of which has an X server of its own.
"""

import argparse
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from dataclasses import dataclass, field

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xwindow  # noqa: E402
from xwindow import Picture, wait_until, xdotool  # noqa: E402,F401  (the tests use them as ds.*)

# Set from the command line by run_tests().
DEMO = None      # path of varnel-demo
XGRAB = None     # path of varnel-xgrab
MODELS = None    # the project's models/ folder
TIMEOUT = 60.0   # seconds for any one wait; generous for sanitized builds under load

WINDOW_TITLE = "Varnel Demo"
WINDOW_SIZE = (620, 640)

HELP_TEXT = (
    "\nVarnel Demo:\n"
    "Camera (eye) location is given in spherical coordinates.\n"
    "   Top slider determines radius of camera location.\n"
    "   Second slider determines the longitude of camera location.\n"
    "   Vertical slider determines latitude of camera location.\n"
    "The 'e' and 'E' keys display eye location in rectangular or polar coordinates.\n"
    "\n"
    "The \"look at\" point is given in rectangular coordinates.\n"
    "The \"look at\" point is denoted in the scene by a small red sphere.\n"
    "   The 'x' and 'X' keys change the \"look at\" point's x-coordinate.\n"
    "   The 'y' and 'Y' keys change the \"look at\" point's y-coordinate.\n"
    "   The 'z' and 'Z' keys change the \"look at\" point's z-coordinate.\n"
    "\n"
    "Use 'o' and 'p' keys to switch between orthogonal and perspective projection.\n"
    "\n"
)
HELP_LINES = HELP_TEXT.splitlines()

MODEL_NAMES = ["table", "lamp", "apple", "trumpet", "cow", "cessna", "al", "dolphins"]


def run_tests():
    parser = argparse.ArgumentParser()
    parser.add_argument("--demo", required=True)
    parser.add_argument("--xgrab", required=True)
    parser.add_argument("--models", required=True)
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds for one wait")
    args, rest = parser.parse_known_args()
    global DEMO, XGRAB, MODELS, TIMEOUT
    TIMEOUT = xwindow.TIMEOUT = args.timeout
    DEMO, XGRAB, MODELS = (os.path.abspath(p) for p in (args.demo, args.xgrab, args.models))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


# ---------------------------------------------------------------- the running demo


@dataclass
class Demo:
    process: subprocess.Popen
    run_dir: str
    stdout: list = field(default_factory=list)   # complete lines, without their line ends
    stderr: list = field(default_factory=list)
    lock: threading.Lock = field(default_factory=threading.Lock)
    window: int = 0        # X id of the top-level window once found
    origin: tuple = (0, 0)  # its position on the screen
    button_held: bool = False  # a drag is under way: the first button is down


def _follow(stream, lines, lock):
    for raw in iter(stream.readline, b""):
        with lock:
            lines.append(raw.decode("latin-1").rstrip("\n"))
    stream.close()


def start_demo(test, run_dir, wait_for_window=True):
    """Starts varnel-demo in run_dir, ends it when the test ends, and (by default) waits
    until its help text and first reshape line have arrived and its window is shown."""
    earlier = demo_windows()
    process = subprocess.Popen([DEMO], cwd=run_dir, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    demo = Demo(process, run_dir)
    for stream, lines in ((process.stdout, demo.stdout), (process.stderr, demo.stderr)):
        threading.Thread(target=_follow, args=(stream, lines, demo.lock), daemon=True).start()
    test.addCleanup(stop_demo, demo)
    if wait_for_window:
        wait_for_lines(demo, len(HELP_LINES) + 1)
        demo.window = find_window(demo, earlier)
        demo.origin = window_origin(demo.window)
    return demo


def stop_demo(demo):
    if demo.button_held:
        release_button(demo)  # the next demo on this X server starts with the button up
    if demo.process.poll() is None:
        demo.process.terminate()
        try:
            demo.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            demo.process.kill()
            demo.process.wait()


def output_lines(demo):
    with demo.lock:
        return list(demo.stdout)


def wait_for_lines(demo, count):
    """Waits until at least count lines reached standard output while the demo still runs,
    and returns all lines so far."""
    def enough():
        lines = output_lines(demo)
        if len(lines) >= count:
            return lines
        if demo.process.poll() is not None:
            raise AssertionError("varnel-demo ended with status %s; stdout %r, stderr %r"
                                 % (demo.process.returncode, lines, demo.stderr))
        return None
    return wait_until(enough, "%d lines on standard output" % count)


def wait_for_line(demo, expected, start=0):
    """Waits for the line `expected` at index `start` or later; returns its index."""
    def seen():
        lines = output_lines(demo)
        for index in range(start, len(lines)):
            if lines[index] == expected:
                return index + 1
        if demo.process.poll() is not None:
            raise AssertionError("varnel-demo ended before printing %r" % expected)
        return None
    return wait_until(seen, "the line %r" % expected) - 1


def demo_windows():
    """The ids of the demo windows on the screen."""
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                             "^%s$" % WINDOW_TITLE], capture_output=True, text=True)
    return {int(window) for window in result.stdout.split()}


def find_window(demo, earlier):
    """Waits for the demo's window: the one demo window that was not there before it."""
    def search():
        new = demo_windows() - earlier
        if demo.process.poll() is not None:
            raise AssertionError("varnel-demo ended before its window showed")
        return new.pop() if len(new) == 1 else None
    return wait_until(search, "the demo's window")


def window_origin(window):
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True,
                         check=True).stdout
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", out).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", out).group(1))
    return (x, y)


def child_windows(window):
    """Geometry (left, top, width, height) of the window's subwindows, sorted."""
    out = subprocess.run(["xwininfo", "-children", "-id", str(window)], capture_output=True,
                         text=True, check=True).stdout
    found = re.findall(r"^\s+0x[0-9a-f]+ .*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", out, re.M)
    return sorted((int(x), int(y), int(w), int(h)) for w, h, x, y in found)


# ---------------------------------------------------------------- X input


def point_at(demo, x, y):
    """Moves the pointer to window pixel (x, y), counted from the window's top left."""
    xdotool("mousemove", demo.origin[0] + x, demo.origin[1] + y)


def press_button(demo):
    xdotool("mousedown", 1)
    demo.button_held = True


def release_button(demo):
    xdotool("mouseup", 1)
    demo.button_held = False


def press_keys(demo, keys):
    """Types the keys into the main window and waits for their two lines each; returns the
    new lines."""
    start = len(output_lines(demo))
    point_at(demo, 320, 340)  # keys go to the window under the pointer, the scene
    xdotool("key", "--delay", 20, *keys)
    return wait_for_lines(demo, start + 2 * len(keys))[start:start + 2 * len(keys)]


# ---------------------------------------------------------------- screenshots


def grab(demo):
    """A screenshot of the demo's window, its subwindows included."""
    return xwindow.grab(XGRAB, demo.window)


def save_picture(picture, name):
    """Keeps a picture beside the test's output for whoever reads a failure."""
    path = os.path.abspath(name + ".ppm")
    with open(path, "wb") as ppm:
        ppm.write(b"P6\n%d %d\n255\n" % (picture.width, picture.height) + picture.rgb)
    return path


def near(colour, expected, tolerance=1):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def colour_near(picture, x, y, expected, radius, tolerance=1):
    """True when a pixel within `radius` (a square) of (x, y) has the expected colour."""
    for py in range(max(0, y - radius), min(picture.height, y + radius + 1)):
        for px in range(max(0, x - radius), min(picture.width, x + radius + 1)):
            if near(picture.pixel(px, py), expected, tolerance):
                return True
    return False


def poll_picture(test, demo, check, name):
    """Grabs screenshots until check(picture) returns an empty list of failures; on timeout
    saves the last picture and fails with the failures it found."""
    last = {}

    def passes():
        picture = grab(demo)
        failures = check(picture)
        last["picture"], last["failures"] = picture, failures
        return not failures
    try:
        wait_until(passes, name, timeout=min(TIMEOUT, 30))
    except AssertionError:
        path = save_picture(last["picture"], test.id().split(".")[-1] + "-" + name)
        test.fail("%s: %d failures, first %s (picture in %s)"
                  % (name, len(last["failures"]), last["failures"][:5], path))
    return last["picture"]


# ---------------------------------------------------------------- the camera, modelled anew


def f32(value):
    """The single-precision float nearest value, as a Python float."""
    return struct.unpack("f", struct.pack("f", value))[0]


HALF_PI = 1.570796326794895


@dataclass
class Camera:
    eyeR: float = 15.0
    eyeT: float = f32(math.pi / 4)
    eyeP: float = f32(math.pi / 4)
    center: list = field(default_factory=lambda: [0.0, 0.0, 0.0])
    perspective: bool = True
    polar: bool = False
    width: int = WINDOW_SIZE[0]
    height: int = WINDOW_SIZE[1]


def eye_position(camera):
    """The eye in rectangular coordinates, each rounded to single precision."""
    r, t, p = camera.eyeR, camera.eyeT, camera.eyeP
    return (f32((math.sin(p) * math.sin(t)) * r), f32(math.cos(p) * r),
            f32((math.sin(p) * math.cos(t)) * r))


def eye_line(camera):
    if camera.polar:
        return "eyeR = %f, eyeT = %f, eyeP = %f" % (camera.eyeR, camera.eyeT, camera.eyeP)
    return "eyeX = %f, eyeY = %f, eyeZ = %f" % eye_position(camera)


def center_line(camera):
    return "centerX = %f, centerY = %f, centerZ = %f" % tuple(camera.center)


def slider_value(thumb, length):
    return f32((thumb - 23) / (length - 49))


def _sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def _dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def _cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def _unit(a):
    length = math.sqrt(_dot(a, a))
    return [c / length for c in a]


def eye_space(camera, point):
    """The point in the camera's coordinates: x right, y up, depth along the view."""
    eye = eye_position(camera)
    forward = _unit(_sub(camera.center, eye))
    side = _unit(_cross(forward, [0.0, 1.0, 0.0]))
    up = _cross(side, forward)
    offset = _sub(point, eye)
    return _dot(side, offset), _dot(up, offset), _dot(forward, offset)


def project(camera, point):
    """Window position (x from the left, y from the top, in pixels, continuous) of a world
    point in the viewport the demo uses, or None where the point is clipped. The projection
    box is -3 to 3 across, 2 to 100 in depth."""
    x, y, depth = eye_space(camera, point)
    if not 2.0 < depth < 100.0:
        return None
    if camera.perspective:
        ndc_x, ndc_y = (2.0 / 3.0) * x / depth, (2.0 / 3.0) * y / depth
    else:
        ndc_x, ndc_y = x / 3.0, y / 3.0
    if abs(ndc_x) >= 1 or abs(ndc_y) >= 1:
        return None
    view_width, view_height = camera.width - 20, camera.height - 40
    window_x = 20 + (ndc_x + 1) / 2 * view_width
    window_y = camera.height - (ndc_y + 1) / 2 * view_height
    return window_x, window_y


def pixels_per_unit(camera, point):
    """How many pixels one world unit at the point's depth spans across the viewport."""
    depth = eye_space(camera, point)[2]
    view = camera.width - 20
    return view / 6.0 * (2.0 / depth if camera.perspective else 1.0)


# The opaque fills of the three planes: (axis held at 0, ranges of the two other axes).
PLANE_FILLS = [
    (1, {0: (0, 21), 2: (0, 21)}),   # floor y = 0
    (0, {1: (0, 11), 2: (0, 21)}),   # wall x = 0
    (2, {0: (0, 21), 1: (0, 11)}),   # wall z = 0
]


def hidden_by_planes(camera, point):
    """True when the sight line to the point passes through a plane's fill. The sight line
    starts at the eye in perspective, and on the plane of the eye, straight before the
    point, in the orthographic projection."""
    eye = eye_position(camera)
    if not camera.perspective:
        forward = _unit(_sub(camera.center, eye))
        depth = _dot(forward, _sub(point, eye))
        eye = [point[i] - depth * forward[i] for i in range(3)]
    for axis, ranges in PLANE_FILLS:
        span = point[axis] - eye[axis]
        if span == 0:
            continue
        t = (0 - eye[axis]) / span
        if not 0 < t < 1:
            continue
        crossing = [eye[i] + t * (point[i] - eye[i]) for i in range(3)]
        if all(low <= crossing[i] <= high for i, (low, high) in ranges.items()):
            return True
    return False


def rotate(point, angle, axis):
    """The rotation of glRotatef: angle in degrees, counter-clockwise about the unit axis."""
    x, y, z = _unit(axis)
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    px, py, pz = point
    return [
        (c + x * x * (1 - c)) * px + (x * y * (1 - c) - z * s) * py + (x * z * (1 - c) + y * s) * pz,
        (y * x * (1 - c) + z * s) * px + (c + y * y * (1 - c)) * py + (y * z * (1 - c) - x * s) * pz,
        (z * x * (1 - c) - y * s) * px + (z * y * (1 - c) + x * s) * py + (c + z * z * (1 - c)) * pz,
    ]


# The scene's placements: model, position, turn (degrees, axis), scale, colour.
PLACEMENTS = [
    ("table", (2, 2, 2), (45, (0, 1, 0)), 2, (0, 0, 0)),
    ("table", (6, 2, 1), None, 2, (102, 51, 0)),
    ("table", (1, 2, 6), (90, (0, 1, 0)), 2, (204, 204, 51)),
    ("lamp", (6, 4.2, 1), None, 1, (0, 153, 0)),
    ("apple", (1.6, 3.5, 6), None, 0.3, (255, 0, 0)),
    ("trumpet", (10, 7, 0), (90, (0, 1, 0)), 1, (153, 51, 255)),
    ("cow", (8, 3, 10), None, 5, (153, 153, 153)),
    ("al", (17, 4, 5), None, 4, (255, 153, 153)),
    ("cessna", (15, 12, 15), None, 3, (255, 102, 51)),
]
DOLPHINS_CENTER = (10, 0, 17)   # they circle the z-parallel line through it at distance 6
DOLPHINS_RADIUS = 6
DOLPHINS_SCALE = 4
DOLPHINS_COLOUR = (0, 204, 204)
MARKER_COLOUR = (255, 0, 0)
GRID_GREY = (178, 178, 178)      # 0.7 in eight bits, within one step


def place(placement, model_point):
    """A point of the fitted model (within -1 to 1) in world coordinates."""
    _, position, turn, scale, _ = placement
    point = [scale * c for c in model_point]
    if turn:
        point = rotate(point, *turn)
    return [position[i] + point[i] for i in range(3)]


def dolphins_place(angle, model_point):
    """A point of the fitted dolphins model in world coordinates at the spin angle."""
    offset = [DOLPHINS_SCALE * c for c in model_point]
    offset[1] += DOLPHINS_RADIUS
    turned = rotate(offset, angle, (0, 0, 1))
    return [DOLPHINS_CENTER[i] + turned[i] for i in range(3)]


def dolphins_position(angle):
    offset = rotate([0, DOLPHINS_RADIUS, 0], angle, (0, 0, 1))
    return [DOLPHINS_CENTER[i] + offset[i] for i in range(3)]


def look_keys(start, target):
    """The x/y/z keys that move the look-at point from start to the grid point of step 0.5
    nearest target, and that point."""
    keys, reached = [], []
    for axis, (low, high) in enumerate(zip("xyz", "XYZ")):
        steps = round((target[axis] - start[axis]) / 0.5)
        keys += [low if steps > 0 else high] * abs(steps)
        reached.append(start[axis] + 0.5 * steps)
    return keys, reached


# ---------------------------------------------------------------- model folders


# A regular octahedron about (5, 5, 5) with its corners 3 away along the axes: the demo's
# fitting moves it to the origin and scales it to the corners (+-1, 0, 0), (0, +-1, 0),
# (0, 0, +-1), so its twelve edges lie where a test can compute them.
OCTAHEDRON_CORNERS = [(8, 5, 5), (2, 5, 5), (5, 8, 5), (5, 2, 5), (5, 5, 8), (5, 5, 2)]
OCTAHEDRON_FACES = [(1, 3, 5), (3, 2, 5), (2, 4, 5), (4, 1, 5),
                    (3, 1, 6), (2, 3, 6), (4, 2, 6), (1, 4, 6)]
FITTED_CORNERS = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]


def octahedron_obj(material_library=None):
    lines = ["# a regular octahedron, off the origin"]
    if material_library:
        lines.append("mtllib " + material_library)
    lines += ["v %d %d %d" % corner for corner in OCTAHEDRON_CORNERS]
    lines += ["f %d %d %d" % face for face in OCTAHEDRON_FACES]
    return "\n".join(lines) + "\n"


def octahedron_edges():
    """The fitted octahedron's twelve edges as pairs of corners."""
    edges = []
    for a in range(6):
        for b in range(a + 1, 6):
            if _dot(FITTED_CORNERS[a], FITTED_CORNERS[b]) == 0:
                edges.append((FITTED_CORNERS[a], FITTED_CORNERS[b]))
    return edges


def make_run_dir(test, files):
    """A temporary run directory with models/ holding the given {name: text} files."""
    scratch = tempfile.TemporaryDirectory(prefix="varnel-demo-")
    test.addCleanup(scratch.cleanup)
    if files is not None:
        os.mkdir(os.path.join(scratch.name, "models"))
        for name, text in files.items():
            with open(os.path.join(scratch.name, "models", name), "w") as out:
                out.write(text)
    return scratch.name


def octahedron_run_dir(test):
    return make_run_dir(test, {name + ".obj": octahedron_obj() for name in MODEL_NAMES})


def project_run_dir(test):
    """A run directory whose models/ is the project's own folder."""
    scratch = make_run_dir(test, None)
    os.symlink(os.path.abspath(MODELS), os.path.join(scratch, "models"))
    return scratch
