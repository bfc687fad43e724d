"""varnel-view run as a user runs it, under Xvfb: what its window shows, a real drag,
the keys, and files it cannot read."""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

VIEW = XGRAB = MODELS = OBJ = None
TIMEOUT = 60.0
BACKGROUND = (82, 82, 82)  # the neutral grey behind the model
SIZE = (800, 600)

# A square facing the eye, textured with a 2 x 2 raw PPM image: red, blue / blue, red;
# beside it a triangle whose image is not a raw PPM, and a material no face uses.
TEXTURED_OBJ = """mtllib square.mtl
v -1 -1 0
v 1 -1 0
v 1 1 0
v -1 1 0
v 1.2 -1 0
v 2 -1 0
v 1.6 0 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
usemtl checker
f 1/1/1 2/2/1 3/3/1 4/4/1
usemtl photo
f 5/1/1 6/2/1 7/3/1
"""
TEXTURED_MTL = ("newmtl checker\nKa 1 1 1\nKd 1 1 1\nmap_Kd checker.ppm\n"
                "newmtl photo\nmap_Kd photo.png\nnewmtl unused\nmap_Kd unused.png\n")
CHECKER_PPM = b"P6\n2 2\n255\n" + bytes([255, 0, 0, 0, 0, 255, 0, 0, 255, 255, 0, 0])

# A cube of side 2 with its faces in two triangles each: few and large, so its wireframe
# leaves most of its area to the background.
CUBE_OBJ = """v -1 -1 -1
v 1 -1 -1
v 1 1 -1
v -1 1 -1
v -1 -1 1
v 1 -1 1
v 1 1 1
v -1 1 1
f 1 4 3 2
f 5 6 7 8
f 1 2 6 5
f 4 8 7 3
f 1 5 8 4
f 2 3 7 6
"""


def wait_until(predicate, what, timeout=None):
    deadline = time.monotonic() + (timeout or TIMEOUT)
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.1)


def xdotool(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True,
                          text=True, timeout=TIMEOUT)


def view_windows():
    found = xdotool("search", "--onlyvisible", "--name", "^varnel-view")
    return {int(w) for w in found.stdout.split()}


class Picture:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at:at + 3])

    def pixels(self, bottom_margin=24):
        """Every pixel above the status line, with its position."""
        for y in range(0, self.height - bottom_margin):
            for x in range(0, self.width, 1):
                yield x, y, self.pixel(x, y)

    def model_mask(self):
        return {(x, y) for x, y, c in self.pixels()
                if max(abs(a - b) for a, b in zip(c, BACKGROUND)) > 12}


def bounding_box(mask):
    xs = [x for x, _ in mask]
    ys = [y for _, y in mask]
    return min(xs), min(ys), max(xs), max(ys)


class Viewer:
    def __init__(self, test, path):
        self.earlier = view_windows()
        self.process = subprocess.Popen([VIEW, path], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        test.addCleanup(self.stop)
        self.window = wait_until(self.find_window, "the viewer's window")
        geometry = xdotool("getwindowgeometry", "--shell", self.window).stdout
        self.origin = (int(re.search(r"X=(-?\d+)", geometry).group(1)),
                       int(re.search(r"Y=(-?\d+)", geometry).group(1)))

    def find_window(self):
        if self.process.poll() is not None:
            raise AssertionError("varnel-view ended with status %s: %s"
                                 % (self.process.returncode, self.process.stderr.read()))
        new = view_windows() - self.earlier
        return new.pop() if len(new) == 1 else None

    def stop(self):
        xdotool("mouseup", 1)
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)
        self.process.stdout.close()
        self.process.stderr.close()

    def grab(self):
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "window.ppm")
            subprocess.run([XGRAB, path, str(self.window)], check=True, timeout=TIMEOUT)
            with open(path, "rb") as ppm:
                data = ppm.read()
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        return Picture(int(match.group(1)), int(match.group(2)), data[match.end():])

    def wait_for_picture(self, check, what):
        """Grabs until check(picture) holds and returns that picture."""
        last = {}

        def passes():
            last["picture"] = self.grab()
            return check(last["picture"])
        wait_until(passes, what)
        return last["picture"]

    def point_at(self, x, y):
        xdotool("mousemove", self.origin[0] + x, self.origin[1] + y)

    def keys(self, *keys):
        self.point_at(SIZE[0] // 2, SIZE[1] // 2)  # keys go to the window under the pointer
        xdotool("key", "--delay", 20, *keys)

    def drag(self, start, end, steps=10, button=1):
        self.point_at(*start)
        xdotool("mousedown", button)
        for step in range(1, steps + 1):
            self.point_at(start[0] + (end[0] - start[0]) * step // steps,
                          start[1] + (end[1] - start[1]) * step // steps)
            time.sleep(0.02)
        xdotool("mouseup", button)


def shown(picture):
    """The model covers a good part of the window and the background is the neutral grey."""
    return (picture.pixel(2, 2) == BACKGROUND and
            len(picture.model_mask()) > 0.01 * picture.width * picture.height)


def warm(colour, margin=25):
    return colour[0] - colour[2] > margin


class ViewTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.dir = scratch.name

    def write(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as handle:
            handle.write(data if isinstance(data, bytes) else data.encode())
        return path

    def test_unreadable_files_exit_before_any_window(self):
        broken = self.write("broken.obj", "v 0 0 0\nf 1 2 3\n")
        for path, where in [(os.path.join(self.dir, "missing.obj"), "missing.obj"),
                            (broken, broken + ":2:")]:
            with self.subTest(path=path):
                result = subprocess.run([VIEW, path], capture_output=True, text=True,
                                        timeout=TIMEOUT)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertTrue(result.stderr.startswith("varnel-view: "), result.stderr)
                self.assertIn(where, result.stderr)
                self.assertEqual(view_windows(), set())

    def test_usage_errors_exit_2_before_any_window(self):
        cow = os.path.join(MODELS, "cow.obj")
        for args in [[], [cow, cow], ["--frobnicate", cow]]:
            with self.subTest(args=args):
                result = subprocess.run([VIEW] + args, capture_output=True, text=True,
                                        timeout=TIMEOUT)
                self.assertEqual(result.returncode, 2)
                self.assertIn("usage: varnel-view", result.stderr)
                self.assertEqual(view_windows(), set())

    def test_model_is_lit_in_its_materials(self):
        viewer = Viewer(self, os.path.join(MODELS, "cow.obj"))
        title = xdotool("getwindowname", viewer.window).stdout.strip()
        self.assertEqual(title, "varnel-view: cow.obj")
        picture = viewer.wait_for_picture(shown, "the cow")
        model = [picture.pixel(x, y) for x, y in picture.model_mask()]
        # Lit, not flat: many levels of brightness across the surface.
        self.assertGreater(len({sum(c) // 3 for c in model}), 60)
        # The hide is near white, the head and the ears brown.
        self.assertTrue(any(min(c) > 200 for c in model))
        self.assertGreater(sum(1 for c in model if warm(c)), 500)
        # One colour instead of the materials: no brown left.
        viewer.keys("m")
        viewer.wait_for_picture(
            lambda p: shown(p) and not any(warm(p.pixel(x, y)) for x, y in p.model_mask()),
            "the cow in one colour")

    def test_left_drag_turns_the_model(self):
        viewer = Viewer(self, os.path.join(MODELS, "cow.obj"))
        side = viewer.wait_for_picture(shown, "the cow from the side")
        left, _, right, _ = bounding_box(side.model_mask())
        # 180 pixels at half a degree each: a quarter turn shows the cow end on.
        viewer.drag((300, 300), (480, 300))

        def end_on(picture):
            l, _, r, _ = bounding_box(picture.model_mask())
            return shown(picture) and (r - l) < 0.6 * (right - left)
        viewer.wait_for_picture(end_on, "the cow turned end on")
        viewer.keys("r")
        viewer.wait_for_picture(
            lambda p: bounding_box(p.model_mask())[::2] == (left, right), "the view reset")

    def test_right_drag_zooms_and_middle_drag_pans(self):
        viewer = Viewer(self, os.path.join(MODELS, "cow.obj"))
        x0, y0, x1, y1 = bounding_box(viewer.wait_for_picture(shown, "the cow").model_mask())
        viewer.drag((400, 300), (400, 250), button=3)  # up: closer

        def larger(picture):
            a, b, c, d = bounding_box(picture.model_mask())
            return c - a > 1.2 * (x1 - x0) and d - b > 1.2 * (y1 - y0)
        viewer.wait_for_picture(larger, "the cow closer")
        viewer.keys("r")
        viewer.wait_for_picture(lambda p: bounding_box(p.model_mask()) == (x0, y0, x1, y1),
                                "the view reset")
        viewer.drag((400, 300), (300, 250), button=2)

        def moved(picture):
            a, b, c, d = bounding_box(picture.model_mask())
            return (abs(a - (x0 - 100)) <= 3 and abs(c - (x1 - 100)) <= 3 and
                    abs(b - (y0 - 50)) <= 3)
        viewer.wait_for_picture(moved, "the cow moved with the pointer")

    def test_crease_angle_zero_looks_like_flat_shading(self):
        viewer = Viewer(self, os.path.join(MODELS, "cow.obj"))
        smooth = viewer.wait_for_picture(shown, "the cow").rgb
        viewer.keys("s")
        flat = viewer.wait_for_picture(lambda p: p.rgb != smooth, "flat shading").rgb
        # Back to smooth shading, then the crease from 90 down to 0 degrees: every corner
        # takes its own facet's normal, which is what flat shading draws.
        viewer.keys("s", "n", "n", "n", "n", "n", "n")

        def like(reference, share):
            def check(picture):
                differing = sum(1 for x, y, c in picture.pixels()
                                if max(abs(a - b) for a, b in zip(c, reference.pixel(x, y))) > 2)
                return differing < share * picture.width * picture.height
            return check
        reference = Picture(SIZE[0], SIZE[1], flat)
        viewer.wait_for_picture(like(reference, 0.002), "the crease at 0 like flat shading")
        viewer.keys("N", "N", "N", "N", "N", "N")
        viewer.wait_for_picture(lambda p: not like(reference, 0.01)(p), "the crease at 90")

    def test_w_shows_the_triangles_as_lines(self):
        viewer = Viewer(self, self.write("cube.obj", CUBE_OBJ))
        viewer.drag((400, 300), (440, 330))  # turned a little, so three faces show

        def coverage(picture):
            mask = picture.model_mask()
            x0, y0, x1, y1 = bounding_box(mask)
            return len(mask) / ((x1 - x0 + 1) * (y1 - y0 + 1))
        filled = viewer.wait_for_picture(lambda p: shown(p) and coverage(p) > 0.6,
                                         "the filled cube")
        viewer.keys("w")
        lines = viewer.wait_for_picture(lambda p: coverage(p) < 0.15, "the cube's edges")
        # The same outline, give or take the lines' width.
        for a, b in zip(bounding_box(lines.model_mask()), bounding_box(filled.model_mask())):
            self.assertLessEqual(abs(a - b), 3)
        viewer.keys("w")
        viewer.wait_for_picture(lambda p: coverage(p) > 0.6, "the filled cube again")

    def test_raw_ppm_texture_is_shown(self):
        path = self.write("square.obj", TEXTURED_OBJ)
        self.write("square.mtl", TEXTURED_MTL)
        self.write("checker.ppm", CHECKER_PPM)
        self.write("photo.png", b"\x89PNG\r\n\x1a\n")
        report = json.loads(subprocess.run([OBJ, "info", path, "--json"], capture_output=True,
                                           text=True, check=True).stdout)
        if not any(m["diffusemap"] for m in report["materials"]):
            self.skipTest("the reader gives no map_Kd path for this file")
        viewer = Viewer(self, path)

        def checker(picture):
            colours = [picture.pixel(x, y) for x, y in picture.model_mask()]
            red = sum(1 for r, g, b in colours if r > 150 and g < 60 and b < 60)
            blue = sum(1 for r, g, b in colours if b > 150 and r < 60 and g < 60)
            return red > 1000 and blue > 1000
        picture = viewer.wait_for_picture(checker, "the red and blue checker")
        # The image's first row (red, blue) is the top of the square, where v is 1.
        x0, y0, x1, y1 = bounding_box({(x, y) for x, y, (r, g, b) in picture.pixels()
                                       if g < 60 and max(r, b) > 100})
        quarter = ((x1 - x0) // 4, (y1 - y0) // 4)
        top_left = picture.pixel(x0 + quarter[0], y0 + quarter[1])
        top_right = picture.pixel(x1 - quarter[0], y0 + quarter[1])
        self.assertTrue(top_left[0] > 150 > top_left[2], top_left)
        self.assertTrue(top_right[2] > 150 > top_right[0], top_right)
        viewer.process.terminate()
        warnings = viewer.process.stderr.read().decode().splitlines()
        self.assertEqual(warnings, ['varnel-view: warning: texture "%s/photo.png" is not a raw '
                                    'PPM image; ignored' % self.dir])


def main():
    parser = argparse.ArgumentParser()
    for option in ("--view", "--xgrab", "--models", "--obj"):
        parser.add_argument(option, required=True)
    args, rest = parser.parse_known_args()
    global VIEW, XGRAB, MODELS, OBJ
    VIEW, XGRAB, MODELS, OBJ = (os.path.abspath(p) for p in
                                (args.view, args.xgrab, args.models, args.obj))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
