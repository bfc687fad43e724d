"""The demo's console: the help text, the reshape line, the two lines of every key, output
that reaches a pipe or a file line by line, and the start-up failures of the reader."""

import os
import subprocess
import unittest

import demo_support as ds


def center_step(axis, step):
    def apply(camera):
        camera.center[axis] = ds.f32(camera.center[axis] + step)
    return apply


def set_field(name, value):
    return lambda camera: setattr(camera, name, value)


# What each key does to the camera; a key outside the table changes nothing. Pressed in
# this order, so that 'E' shows moves in polar form until 'e' switches back.
KEY_EFFECTS = [
    ("x", center_step(0, +0.5)), ("X", center_step(0, -0.5)), ("E", set_field("polar", True)),
    ("y", center_step(1, +0.5)), ("Y", center_step(1, -0.5)),
    ("z", center_step(2, +0.5)), ("Z", center_step(2, -0.5)),
    ("o", set_field("perspective", False)), ("O", set_field("perspective", False)),
    ("p", set_field("perspective", True)), ("P", set_field("perspective", True)),
    ("e", set_field("polar", False)),
    ("a", lambda camera: None), ("space", lambda camera: None),
]


class ConsoleTest(unittest.TestCase):
    """On the project's own models, as the demo starts for a user."""
    def test_help_text_then_the_first_reshape(self):
        demo = ds.start_demo(self, ds.project_run_dir(self))
        lines = ds.wait_for_lines(demo, len(ds.HELP_LINES) + 1)
        self.assertEqual(lines[:len(ds.HELP_LINES)], ds.HELP_LINES)
        self.assertEqual(lines[len(ds.HELP_LINES)], 'We got a "reshape(620, 640)" event')
        self.assertEqual(demo.stderr, [])

    def test_every_key_prints_the_eye_and_the_look_at_point(self):
        demo = ds.start_demo(self, ds.project_run_dir(self))
        camera = ds.Camera()
        expected = []
        for _, effect in KEY_EFFECTS:
            effect(camera)
            expected += [ds.eye_line(camera), ds.center_line(camera)]
        self.assertEqual(ds.press_keys(demo, [key for key, _ in KEY_EFFECTS]), expected)

    def test_polar_report_at_the_start(self):
        demo = ds.start_demo(self, ds.project_run_dir(self))
        self.assertEqual(ds.press_keys(demo, ["E"]),
                         ["eyeR = 15.000000, eyeT = 0.785398, eyeP = 0.785398",
                          "centerX = 0.000000, centerY = 0.000000, centerZ = 0.000000"])

    def test_look_at_point_walks_to_two_and_back_to_zero(self):
        demo = ds.start_demo(self, ds.project_run_dir(self))
        eye = "eyeX = 7.500000, eyeY = 10.606602, eyeZ = 7.500000"
        out = ds.press_keys(demo, ["x"] * 4)
        self.assertEqual(out[0::2], [eye] * 4)
        self.assertEqual(out[1::2], ["centerX = %f, centerY = 0.000000, centerZ = 0.000000" % x
                                     for x in (0.5, 1.0, 1.5, 2.0)])
        out = ds.press_keys(demo, ["X"] * 4)
        self.assertEqual(out[-1], "centerX = 0.000000, centerY = 0.000000, centerZ = 0.000000")

    def test_lines_reach_a_file_as_they_are_printed(self):
        run_dir = ds.project_run_dir(self)
        path = os.path.join(run_dir, "console.txt")
        earlier = ds.demo_windows()
        with open(path, "wb") as console:
            process = subprocess.Popen([ds.DEMO], cwd=run_dir, stdin=subprocess.DEVNULL,
                                       stdout=console, stderr=subprocess.DEVNULL)
        demo = ds.Demo(process, run_dir)
        self.addCleanup(ds.stop_demo, demo)

        def file_lines(count):
            def enough():
                self.assertIsNone(process.poll(), "varnel-demo ended early")
                with open(path) as text:
                    lines = text.read().splitlines()
                return lines if len(lines) >= count else None
            return ds.wait_until(enough, "%d lines in the file" % count)

        help_count = len(ds.HELP_LINES)
        lines = file_lines(help_count + 1)
        self.assertEqual(lines[:help_count], ds.HELP_LINES)
        demo.window = ds.find_window(demo, earlier)
        demo.origin = ds.window_origin(demo.window)
        ds.point_at(demo, 320, 340)
        ds.xdotool("key", "z")
        lines = file_lines(help_count + 3)
        self.assertEqual(lines[help_count + 2],
                         "centerX = 0.000000, centerY = 0.000000, centerZ = 0.500000")


class StartFailureTest(unittest.TestCase):
    CASES = [
        ("no models folder", None,
         'glmReadOBJ() failed: can\'t open data file "models/table.obj".'),
        ("material library missing", {"table.obj": ds.octahedron_obj("missing.mtl")},
         'glmReadMTL() failed: can\'t open material file "models/missing.mtl".'),
        ("third model missing", {"table.obj": ds.octahedron_obj(),
                                 "lamp.obj": ds.octahedron_obj(),
                                 "trumpet.obj": ds.octahedron_obj()},
         'glmReadOBJ() failed: can\'t open data file "models/apple.obj".'),
    ]

    def test_an_unreadable_model_ends_the_demo_before_the_help_text(self):
        for name, files, message in self.CASES:
            with self.subTest(name):
                run_dir = ds.make_run_dir(self, files)
                result = subprocess.run([ds.DEMO], cwd=run_dir, stdin=subprocess.DEVNULL,
                                        capture_output=True, text=True, timeout=ds.TIMEOUT)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr.splitlines()[-1:], [message])
                self.assertEqual(result.stderr.count("failed"), 1)


if __name__ == "__main__":
    ds.run_tests()
