"""varnel-view run as a user runs it, under Xvfb: what its window shows, a real drag,
the keys, and files it cannot read."""

import argparse
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xwindow  # noqa: E402
from xwindow import wait_until, xdotool  # noqa: E402

VIEW = XGRAB = MODELS = None
BACKGROUND = (82, 82, 82)  # the neutral grey behind the model
SIZE = (800, 600)

# A square facing the eye, textured with a 2 x 2 raw PPM image: red, blue / blue, red;
# beside it a triangle whose image cannot be decoded, one whose image is a named pipe (no
# writer ever comes), and a material no face uses.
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
usemtl pipe
f 5/1/1 7/3/1 6/2/1
"""
TEXTURED_MTL = ("newmtl checker\nKa 1 1 1\nKd 1 1 1\nmap_Kd checker.ppm\n"
                "newmtl photo\nmap_Kd photo.png\nnewmtl pipe\nmap_Kd pipe.png\n"
                "newmtl unused\nmap_Kd unused.png\n")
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



def png(width, height, pixels):
    """A PNG image of rows of (r, g, b, a) tuples from the top."""
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


def read_png(data):
    """The Picture of an 8-bit RGB PNG that is not interlaced, any row filters."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks = 8, {}
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.setdefault(kind, b"")
        chunks[kind] += data[at + 8:at + 8 + length]
        at += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    assert (depth, colour, interlace) == (8, 2, 0)
    raw, stride, rows, previous = zlib.decompress(chunks[b"IDAT"]), 3 * width, [], bytes(3 * width)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return xwindow.Picture(width, height, b"".join(rows))


def square_obj(library, material, z=0.0, extra=""):
    """A square from -1 to 1 facing the eye at depth z, its corners' texture coordinates
    from 0 to 1."""
    return ("mtllib %s\nv -1 -1 %g\nv 1 -1 %g\nv 1 1 %g\nv -1 1 %g\nvt 0 0\nvt 1 0\nvt 1 1\n"
            "vt 0 1\nvn 0 0 1\nusemtl %s\nf 1/1/1 2/2/1 3/3/1 4/4/1\n%s"
            % (library, z, z, z, z, material, extra))


RED, GREEN, BLUE, WHITE, CLEAR = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), \
    (255, 255, 255, 255), (0, 0, 0, 0)


def quadrants(top_left, top_right, bottom_left, bottom_right, side=8):
    half = side // 2
    return png(side, side, [[(top_left if x < half else top_right) if y < half else
                             (bottom_left if x < half else bottom_right) for x in range(side)]
                            for y in range(side)])


def colour_name(colour):
    """red, green, blue, white or None: the channel that stands out, lit or not."""
    r, g, b = colour
    if min(colour) > 150 and max(colour) - min(colour) < 60:
        return "white"
    for name, value, others in (("red", r, (g, b)), ("green", g, (r, b)), ("blue", b, (r, g))):
        if value > 90 and value > 2 * max(others) + 30:
            return name
    return None


# Where the square from -1 to 1 at depth 0 lands in the window as the viewer first shows
# it (the eye 6.5 away, 30 degrees of view over 600 pixels): quarter points of its sides.
def square_point(u, v, depth=0.0):
    scale = 300 / math.tan(math.radians(15)) / (6.5 - depth)
    return int(400 + (2 * u - 1) * scale), int(300 - (2 * v - 1) * scale)


# An open box of one-sided walls facing inwards, its open side towards -z: seen from +z
# only the outside of its back wall shows. Left wall red, right wall green, the rest white.
ONE_SIDED_BOX_OBJ = """mtllib box.mtl
v -1 -1 -1
v 1 -1 -1
v 1 1 -1
v -1 1 -1
v -1 -1 1
v 1 -1 1
v 1 1 1
v -1 1 1
usemtl white
f 5 8 7 6
f 1 5 6 2
f 4 3 7 8
usemtl red
f 1 4 8 5
usemtl green
f 2 6 7 3
"""
ONE_SIDED_BOX_MTL = ("newmtl white\nKa 1 1 1\nKd 0.9 0.9 0.9\nnewmtl red\nKa 1 0 0\nKd 0.9 0 0\n"
                     "newmtl green\nKa 0 1 0\nKd 0 0.9 0\n")

def view_windows():
    found = xdotool("search", "--onlyvisible", "--name", "^varnel-view", check=False)
    return {int(w) for w in found.split()}


class Picture(xwindow.Picture):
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
    def __init__(self, test, *paths, cwd=None):
        self.earlier = view_windows()
        self.process = subprocess.Popen([VIEW, *paths], stdin=subprocess.DEVNULL, cwd=cwd,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        test.addCleanup(self.stop)
        self.window = wait_until(self.find_window, "the viewer's window")
        geometry = xdotool("getwindowgeometry", "--shell", self.window)
        self.origin = (int(re.search(r"X=(-?\d+)", geometry).group(1)),
                       int(re.search(r"Y=(-?\d+)", geometry).group(1)))

    def find_window(self):
        if self.process.poll() is not None:
            raise AssertionError("varnel-view ended with status %s: %s"
                                 % (self.process.returncode, self.process.stderr.read()))
        new = view_windows() - self.earlier
        return new.pop() if len(new) == 1 else None

    def stop(self):
        xdotool("mouseup", 1, check=False)
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)
        self.process.stdout.close()
        self.process.stderr.close()

    def title(self):
        return xdotool("getwindowname", self.window).strip()

    def messages(self):
        """What it printed on standard error, once it has ended."""
        self.process.terminate()
        self.process.wait(timeout=10)
        return self.process.stderr.read().decode().splitlines()

    def grab(self):
        picture = xwindow.grab(XGRAB, self.window)
        return Picture(picture.width, picture.height, picture.rgb)

    def wait_for_picture(self, check, what, timeout=None):
        """Grabs until check(picture) holds and returns that picture."""
        last = {}

        def passes():
            last["picture"] = self.grab()
            return check(last["picture"])
        wait_until(passes, what, timeout)
        return last["picture"]

    def still(self):
        """The picture once two grabs in a row are the same."""
        last = {"rgb": None}

        def same():
            picture = self.grab()
            if picture.rgb == last["rgb"]:
                return picture
            last["rgb"] = picture.rgb
            return None
        return wait_until(same, "a still picture")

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

    def test_unreadable_files_exit_with_one_message(self):
        broken = self.write("broken.obj", "v 0 0 0\nf 1 2 3\n")
        for path, where in [(os.path.join(self.dir, "missing.obj"), "missing.obj"),
                            (broken, broken + ":2:")]:
            with self.subTest(path=path):
                result = subprocess.run([VIEW, path], capture_output=True, text=True,
                                        timeout=xwindow.TIMEOUT)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertTrue(result.stderr.startswith("varnel-view: "), result.stderr)
                self.assertIn(where, result.stderr)
                self.assertEqual(view_windows(), set())

    def test_usage_errors_exit_2_before_any_window(self):
        cow = os.path.join(MODELS, "cow.obj")
        for args in [[], ["--frobnicate", cow]]:
            with self.subTest(args=args):
                result = subprocess.run([VIEW] + args, capture_output=True, text=True,
                                        timeout=xwindow.TIMEOUT)
                self.assertEqual(result.returncode, 2)
                self.assertIn("usage: varnel-view", result.stderr)
                self.assertEqual(view_windows(), set())

    def test_model_is_lit_in_its_materials(self):
        viewer = Viewer(self, os.path.join(MODELS, "cow.obj"))
        title = xdotool("getwindowname", viewer.window).strip()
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
        os.mkfifo(os.path.join(self.dir, "pipe.png"))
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
        self.assertEqual(viewer.messages(),
                         ['varnel-view: warning: texture "%s/photo.png" cannot be decoded '
                          '(first not IHDR); ignored' % self.dir,
                          'varnel-view: warning: texture "%s/pipe.png" is not a regular file; '
                          'ignored' % self.dir])

    def test_png_texture_is_shown_the_right_way_up_with_its_offset_and_scale(self):
        self.write("quad.png", quadrants(RED, GREEN, BLUE, WHITE))
        at = {"top left": (0.25, 0.75), "top right": (0.75, 0.75),
              "bottom left": (0.25, 0.25), "bottom right": (0.75, 0.25)}
        cases = [("map_Kd quad.png", {"top left": "red", "top right": "green",
                                      "bottom left": "blue", "bottom right": "white"}),
                 # u becomes u / 2 + 1/2: the square shows the image's right half only.
                 ("map_Kd -o 0.5 0 0 -s 0.5 1 1 quad.png",
                  {"top left": "green", "top right": "green",
                   "bottom left": "white", "bottom right": "white"})]
        for statement, expected in cases:
            with self.subTest(statement=statement):
                path = self.write("square.obj", square_obj("square.mtl", "quad"))
                self.write("square.mtl", "newmtl quad\nKa 1 1 1\nKd 1 1 1\n%s\n" % statement)
                viewer = Viewer(self, path)
                viewer.wait_for_picture(
                    lambda p: {name: colour_name(p.pixel(*square_point(*uv)))
                               for name, uv in at.items()} == expected, str(expected))
                viewer.stop()

    def test_cutout_texture_shows_what_lies_behind(self):
        # In front a square whose image is clear on the left and red on the right; behind
        # it an opaque green square, drawn after it in the file's order.
        self.write("half.png", quadrants(CLEAR, RED, CLEAR, RED))
        path = self.write("cutout.obj", square_obj("cutout.mtl", "half", 0.5) +
                          "v -1 -1 -0.5\nv 1 -1 -0.5\nv 1 1 -0.5\nv -1 1 -0.5\n"
                          "usemtl green\nf 5 6 7 8\n")
        self.write("cutout.mtl", "newmtl half\nKa 1 1 1\nKd 1 1 1\nmap_Kd half.png\n"
                   "newmtl green\nKa 0 1 0\nKd 0 1 0\n")
        viewer = Viewer(self, path)
        left, right = square_point(0.25, 0.5, 0.5), square_point(0.75, 0.5, 0.5)
        viewer.wait_for_picture(lambda p: (colour_name(p.pixel(*left)),
                                           colour_name(p.pixel(*right))) == ("green", "red"),
                                "green through the clear half, red on the other")

    def test_vertex_colours_are_drawn(self):
        path = self.write("colours.obj", "v -1 -1 0 1 0 0\nv 1 -1 0 0 1 0\nv 0 1 0 0 0 1\n"
                          "f 1 2 3\n")
        viewer = Viewer(self, path)
        # Near each corner its own colour; the middle a mix of all three.
        corners = {"red": (0.1, 0.05), "green": (0.9, 0.05), "blue": (0.5, 0.9)}
        viewer.wait_for_picture(
            lambda p: all(colour_name(p.pixel(*square_point(*uv))) == name
                          for name, uv in corners.items()), "a red, green and blue corner")

    def test_line_model_is_drawn_in_its_material(self):
        # A square's outline and one diagonal, in red, with no face at all.
        path = self.write("lines.obj", "mtllib lines.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\n"
                          "v -1 1 0\nusemtl red\nl 1 2 3 4 1\nl 1 3\n")
        self.write("lines.mtl", "newmtl red\nKa 1 0 0\nKd 1 0 0\n")
        viewer = Viewer(self, path)

        def outline(picture):
            mask = picture.model_mask()
            if not mask:
                return False
            x0, y0, x1, y1 = bounding_box(mask)
            (left, top), (right, bottom) = square_point(0, 1), square_point(1, 0)
            reds = sum(1 for x, y in mask if colour_name(picture.pixel(x, y)) == "red")
            # The square's outline, thin: its area stays almost all background.
            return (max(abs(x0 - left), abs(x1 - right), abs(y0 - top), abs(y1 - bottom)) <= 3
                    and reds > 0.9 * len(mask) and len(mask) < 0.1 * (x1 - x0) * (y1 - y0)
                    and any(colour_name(picture.pixel(400 + dx, 300 + dy)) == "red"
                            for dx in (-1, 0, 1) for dy in (-1, 0, 1)))  # the diagonal
        viewer.wait_for_picture(outline, "a red outline with its diagonal")

    def test_screenshot_key_writes_the_window_as_png(self):
        viewer = Viewer(self, os.path.join(MODELS, "cow.obj"), cwd=self.dir)
        viewer.wait_for_picture(shown, "the cow")
        before = viewer.still()
        viewer.keys("p")
        saved = os.path.join(self.dir, "varnel-view-cow-1.png")
        wait_until(lambda: os.path.exists(saved), "the screenshot")
        viewer.wait_for_picture(lambda p: p.rgb != before.rgb, "its name on the status line")
        with open(saved, "rb") as handle:
            shot = read_png(handle.read())
        self.assertEqual((shot.width, shot.height), SIZE)
        # Equal to the window above the status line, which now names the file.
        status = 3 * shot.width * (shot.height - 24)
        self.assertEqual(shot.rgb[:status], before.rgb[:status])
        viewer.keys("p")
        wait_until(lambda: os.path.exists(os.path.join(self.dir, "varnel-view-cow-2.png")),
                   "a second screenshot beside the first")

    def test_e_shows_the_warnings_in_a_panel(self):
        # A normal index that names no normal, and a texture that is not there.
        path = self.write("warned.obj", square_obj("warned.mtl", "gone").replace(
            "f 1/1/1 2/2/1 3/3/1 4/4/1", "f 1/1/1 2/2/9 3/3/1 4/4/1"))
        self.write("warned.mtl", "newmtl gone\nmap_Kd missing.png\n")
        viewer = Viewer(self, path)
        plain = viewer.wait_for_picture(shown, "the square")
        texture = 'texture "%s/missing.png" No such file or directory; ignored' % self.dir

        def panel_width(picture):
            """Width of the dark panel at the top left, or 0."""
            y, x = 14, 10
            while x < picture.width and max(picture.pixel(x, y)) < 45:
                x += 1
            return x - 10
        self.assertEqual(panel_width(plain), 0)
        viewer.keys("e")
        # The panel is as wide as its longest line, at least the texture's warning.
        opened = viewer.wait_for_picture(lambda p: panel_width(p) >= 8 * len(texture) + 20,
                                         "the warnings panel")
        self.assertTrue(any(min(opened.pixel(x, y)) > 200 for x in range(20, 200)
                            for y in range(14, 40)), "no text in the panel")
        viewer.keys("e")
        viewer.wait_for_picture(lambda p: panel_width(p) == 0, "the panel closed")
        self.assertIn("varnel-view: warning: " + texture, viewer.messages())

    def test_stepping_to_a_broken_file_keeps_the_model_shown(self):
        broken = self.write("broken.obj", "v 0 0 0\nf 1 2 3\n")
        cube = self.write("cube.obj", CUBE_OBJ)
        viewer = Viewer(self, os.path.join(MODELS, "cow.obj"), broken, cube)
        viewer.wait_for_picture(shown, "the cow")
        cow = viewer.still()
        # Above the status line and the reading's progress line over it.
        above_status = 3 * cow.width * (cow.height - 48)
        viewer.keys("bracketright")
        # The status line says what went wrong; the cow stays as it was.
        viewer.wait_for_picture(lambda p: p.rgb[above_status:] != cow.rgb[above_status:],
                                "the failure on the status line")
        self.assertEqual(viewer.grab().rgb[:above_status], cow.rgb[:above_status])
        self.assertEqual(viewer.title(), "varnel-view: cow.obj")
        viewer.keys("bracketright")
        wait_until(lambda: viewer.title() == "varnel-view: cube.obj", "the cube")
        viewer.keys("bracketleft", "bracketleft")
        wait_until(lambda: viewer.title() == "varnel-view: cow.obj", "back to the cow")
        self.assertTrue(any(line.startswith("varnel-view: %s:2:" % broken)
                            for line in viewer.messages()))

    def test_one_sided_model_is_first_seen_from_the_side_it_faces(self):
        path = self.write("box.obj", ONE_SIDED_BOX_OBJ)
        self.write("box.mtl", ONE_SIDED_BOX_MTL)
        viewer = Viewer(self, path)

        def inside(picture):
            found = {"red": [], "green": []}
            for x, y, colour in picture.pixels():
                name = colour_name(colour)
                if name in found:
                    found[name].append(x)
            # Both side walls show, seen from the open side (-z): the red one at x = -1
            # is then on the right.
            return (len(found["red"]) > 5000 and len(found["green"]) > 5000 and
                    min(found["red"]) > max(found["green"]))
        viewer.wait_for_picture(inside, "the inside of the box")



def main():
    parser = argparse.ArgumentParser()
    for option in ("--view", "--xgrab", "--models"):
        parser.add_argument(option, required=True)
    args, rest = parser.parse_known_args()
    global VIEW, XGRAB, MODELS
    VIEW, XGRAB, MODELS = (os.path.abspath(p) for p in (args.view, args.xgrab, args.models))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
