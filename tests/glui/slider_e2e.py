#!/usr/bin/env python3
"""Sliders driven by real X events: the probe program opens a window with the demo's
three sliders and prints every handler call; xdotool moves and presses the pointer, and
screenshots show what the sliders draw.

    slider_e2e.py --probe PROBE --grab XGRAB   (with DISPLAY set to a private X server)
"""

import argparse
import os
import queue
import statistics
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xwindow import xdotool  # noqa: E402
import xwindow  # noqa: E402

PROBE = None
GRAB = None
TITLE = "glui slider probe"

SUNKEN_FACE = (121, 77, 77)
RAISED_FACE = (147, 128, 128)
HOVERED_FACE = (185, 166, 166)
DARK_RAMP_0 = (70, 51, 51)
LIGHT_RAMP_0 = (223, 204, 204)
DARK_GRIPS = ((45, 26, 26), (83, 64, 64))  # plain and hovered


def near(shown, expected):
    return all(abs(a - b) <= 2 for a, b in zip(shown, expected))


class Probe:
    """The probe program, its X window and every line it printed, with arrival times."""

    def __init__(self):
        # The pointer starts far from the window, so no slider hears of it.
        xdotool("mousemove", 1270, 1010)
        self.process = subprocess.Popen([PROBE], stdout=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        self.seen = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.window = xdotool("search", "--sync", "--name", TITLE, timeout=60).split()[0]
        self.ids = {}
        for name in ("main", "top", "second", "side"):
            line = self.wait_for(lambda l, n=name: l.startswith(f"window {n} "))
            self.ids[name] = int(line.split()[2])
        self.wait_for(lambda l: l == "reshape 620 640")

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))

    def wait_for(self, matches, timeout=30):
        deadline = time.monotonic() + timeout
        for line in self.seen:
            if matches(line):
                return line
        while time.monotonic() < deadline:
            try:
                line = self.lines.get(timeout=0.1)
            except queue.Empty:
                continue
            self.seen.append(line)
            if matches(line):
                return line
        raise AssertionError(f"no matching line within {timeout} s; printed: {self.seen}")

    def drain(self):
        while True:
            try:
                self.seen.append(self.lines.get_nowait())
            except queue.Empty:
                return

    def calls(self, slider):
        """(value, current window, milliseconds) of every handler call of `slider`."""
        self.drain()
        result = []
        for line in self.seen:
            words = line.split()
            if words[:2] == ["value", slider]:
                result.append((float(words[2]), int(words[4]), int(words[6])))
        return result

    def screenshot(self):
        return xwindow.grab(GRAB, self.window)

    def wait_until_shown(self, problems, timeout=30):
        """Takes screenshots until `problems(shot)` lists none."""
        last = []

        def passes():
            last[:] = problems(self.screenshot())
            return not last
        try:
            xwindow.wait_until(passes, "the picture", timeout)
        except AssertionError:
            raise AssertionError("; ".join(last))

    def close(self):
        self.process.kill()
        self.process.wait()
        self.reader.join(timeout=10)
        self.process.stdout.close()
        self.drain()
        assert not any("failed" in line for line in self.seen), self.seen


def slider_problems(shot, name, left, top, length, thumb, vertical):
    """What is wrong with how one slider shows: trough, both ends and the thumb face."""

    def at(along, across):
        # Slider pixels counted bottom-up like OpenGL; the screenshot counts top-down.
        if vertical:
            return shot.pixel(left + across, top + length - 1 - along)
        return shot.pixel(left + along, top + 19 - across)

    expected = [
        ("trough face", 150 if abs(thumb - 150) > 40 else thumb + 100, 10, [SUNKEN_FACE]),
        ("thumb face", thumb - 10, 10, [RAISED_FACE, HOVERED_FACE]),
        # Upper-left strip and the far end's outer strip, so the whole length is drawn.
        ("upper-left edge", 150, 0 if vertical else 19, [DARK_RAMP_0]),
        ("far end", length - 1, 10, [DARK_RAMP_0 if vertical else LIGHT_RAMP_0]),
    ]
    problems = []
    for what, along, across, colours in expected:
        shown = at(along, across)
        if not any(near(shown, c) for c in colours):
            problems.append(f"{name} {what} at {along} shows {shown}, expected one of {colours}")
    return problems


def demo_layout_problems(shot, width, height):
    horizontal = width - 2
    vertical = height - 41
    thumb_h = int((horizontal - 49) * 0.5 + 23)
    thumb_v = int((vertical - 49) * 0.5 + 23)
    return (slider_problems(shot, "top", 1, 0, horizontal, thumb_h, False) +
            slider_problems(shot, "second", 1, 20, horizontal, thumb_h, False) +
            slider_problems(shot, "side", 0, 40, vertical, thumb_v, True))


class SliderEndToEnd(unittest.TestCase):
    def setUp(self):
        self.probe = Probe()
        self.addCleanup(self.probe.close)

    def test_sliders_show_from_the_first_frame_and_after_a_resize(self):
        # The pointer never comes near: nothing but the module may cause the drawing.
        self.probe.wait_until_shown(lambda shot: demo_layout_problems(shot, 620, 640))
        xdotool("windowsize", self.probe.window, 800, 600)
        self.probe.wait_for(lambda l: l == "reshape 800 600")
        self.probe.wait_until_shown(lambda shot: demo_layout_problems(shot, 800, 600))
        self.assertEqual(self.probe.calls("top") + self.probe.calls("side"), [])

    def test_drag_moves_the_thumb_and_reports_with_the_parent_current(self):
        window, ids = self.probe.window, self.probe.ids
        self.probe.wait_until_shown(lambda shot: demo_layout_problems(shot, 620, 640))
        # The top slider's thumb centre is at 307 in its subwindow, which starts at x = 1.
        xdotool("mousemove", "--window", window, 308, 10)
        xdotool("mousedown", 1)
        xdotool("mousemove", "--window", window, 313, 10)
        xdotool("mousemove", "--window", window, 318, 10)
        self.probe.wait_for(lambda l: l.startswith("value top 0.516696 "))
        xdotool("mouseup", 1)

        calls = self.probe.calls("top")
        self.assertAlmostEqual(calls[0][0], (307 - 23) / 569, places=5)
        self.assertEqual(calls[0][1], ids["top"], "the press reports with its slider current")
        self.assertGreaterEqual(len(calls), 2)
        for value, current, _ in calls[1:]:
            self.assertEqual(current, ids["main"], "a drag reports with the parent current")
        self.assertAlmostEqual(calls[-1][0], (317 - 23) / 569, places=5)

        def moved(shot):
            dark_line = shot.pixel(1 + 317 - 3, 10)
            old_dark_line = shot.pixel(1 + 307 - 3, 10)
            if any(near(dark_line, c) for c in DARK_GRIPS) and not any(
                    near(old_dark_line, c) for c in DARK_GRIPS):
                return []
            return [f"grip line not moved: {dark_line} at 314, {old_dark_line} at 304"]

        self.probe.wait_until_shown(moved)

    def held_press(self, click_first):
        """Holds the button in the second slider's trough right of the thumb."""
        window = self.probe.window
        self.probe.wait_until_shown(lambda shot: demo_layout_problems(shot, 620, 640))
        xdotool("mousemove", "--window", window, 600, 30)
        if click_first:
            # A press and release just before: a timer it armed must not step on.
            xdotool("mousedown", 1, "mouseup", 1, "mousedown", 1)
        else:
            xdotool("mousedown", 1)
        self.probe.wait_for(lambda l: l.startswith("value second 1.000000 "))
        time.sleep(0.3)
        at_end = self.probe.calls("second")
        xdotool("mouseup", 1)
        time.sleep(0.3)
        self.assertEqual(self.probe.calls("second"), at_end,
                         "nothing reported after the end or on the release")
        return at_end

    def check_paging(self, calls, thumb):
        # Each step 0.04 x 618 = 24.72 pixels, truncated, up to the end of the travel.
        expected = []
        while thumb < 592:
            thumb = min(int(thumb + 24.72), 592)
            expected.append((thumb - 23) / 569)
        self.assertEqual(len(calls), len(expected), calls)
        for (value, current, _), wanted in zip(calls, expected):
            self.assertAlmostEqual(value, wanted, places=5)
            self.assertEqual(current, self.probe.ids["second"])
        self.assertEqual(calls[-1][0], 1.0)
        times = [at for _, _, at in calls]
        gaps = [later - earlier for earlier, later in zip(times, times[1:])]
        # Loose bounds: the X server may be slow, but a timer never fires early.
        self.assertGreaterEqual(gaps[0], 450, gaps)
        self.assertLess(gaps[0], 5000, gaps)
        self.assertGreaterEqual(min(gaps[1:]), 15, gaps)
        self.assertLess(statistics.median(gaps[1:]), 250, gaps)

    def test_held_press_pages_once_then_repeats_to_the_end(self):
        self.check_paging(self.held_press(click_first=False), 307)

    def test_held_press_after_a_click_repeats_at_the_same_pace(self):
        calls = self.held_press(click_first=True)
        self.assertAlmostEqual(calls[0][0], (331 - 23) / 569, places=5, msg="the click's step")
        self.check_paging(calls[1:], 331)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--grab", required=True)
    options, rest = parser.parse_known_args()
    PROBE, GRAB = options.probe, options.grab
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
