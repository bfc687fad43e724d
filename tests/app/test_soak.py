"""The demo soaked: for a minute (VARNEL_SOAK_SECONDS) it gets random keys, slider presses,
drags, held presses in the troughs, pointer wandering and window resizes through xdotool.
It must stay up and answer a key at the end, write nothing on standard error (where the
sanitizers report), and print only its help text, reshape lines, eye lines and look-at
lines. The actions come from a seeded generator; the seed is printed, and
VARNEL_SOAK_SEED repeats a run."""

import os
import random
import re
import subprocess
import time
import unittest

import demo_support as ds

NUMBER = r"-?\d+\.\d{6}"
DESIGNED_LINES = [
    re.compile(r'We got a "reshape\(\d+, \d+\)" event'),
    re.compile(r"eyeX = %s, eyeY = %s, eyeZ = %s" % (NUMBER, NUMBER, NUMBER)),
    re.compile(r"eyeR = %s, eyeT = %s, eyeP = %s" % (NUMBER, NUMBER, NUMBER)),
    re.compile(r"centerX = %s, centerY = %s, centerZ = %s" % (NUMBER, NUMBER, NUMBER)),
]

# The demo's keys, and a few it ignores (which still print the two reports).
KEYS = list("xXyYzZoOpPeE") + ["a", "space", "1", "Escape", "Return"]


def slider_rects(width, height):
    """(left, top, width, height) of the radius, longitude and latitude sliders."""
    return [(1, 0, width - 2, 20), (1, 20, width - 2, 20), (0, 40, 20, height - 41)]


class SoakTest(unittest.TestCase):
    def test_random_input_for_a_minute(self):
        seconds = float(os.environ.get("VARNEL_SOAK_SECONDS", "60"))
        seed = int(os.environ.get("VARNEL_SOAK_SEED", str(time.time_ns() % 2**32)))
        print("soak seed: %d (VARNEL_SOAK_SEED=%d repeats this run)" % (seed, seed), flush=True)
        rng = random.Random(seed)

        demo = ds.start_demo(self, ds.project_run_dir(self))
        size = list(ds.WINDOW_SIZE)
        actions = [self.keys, self.click, self.drag, self.hold, self.wander, self.resize]
        weights = [3, 2, 2, 1, 1, 1]
        end = time.monotonic() + seconds
        count = 0
        while time.monotonic() < end:
            rng.choices(actions, weights)[0](demo, rng, size)
            count += 1
            time.sleep(rng.uniform(0, 0.03))
            self.assertIsNone(demo.process.poll(), "varnel-demo ended after %d actions; "
                              "stderr %r" % (count, demo.stderr[-20:]))
        if demo.button_held:
            ds.release_button(demo)

        # Still answering: a key gives its two reports, the look-at report last.
        ds.xdotool("windowsize", demo.window, *ds.WINDOW_SIZE)
        start = len(ds.output_lines(demo))
        ds.point_at(demo, 320, 340)
        ds.xdotool("key", "e")
        ds.wait_until(lambda: any(DESIGNED_LINES[3].fullmatch(line)
                                  for line in ds.output_lines(demo)[start:]),
                      "the look-at report of a last key")

        lines = ds.output_lines(demo)
        self.assertEqual(lines[:len(ds.HELP_LINES)], ds.HELP_LINES)
        unexpected = [line for line in lines[len(ds.HELP_LINES):]
                      if not any(p.fullmatch(line) for p in DESIGNED_LINES)]
        self.assertEqual(unexpected[:10], [], "lines the demo does not print by design")
        with demo.lock:
            self.assertEqual(demo.stderr[:20], [], "standard error after %d actions" % count)
        print("%d actions, %d lines" % (count, len(lines)), flush=True)

    # ---- actions; `size` is the window size as last set

    def point_in_slider(self, demo, rng, size):
        left, top, width, height = rng.choice(slider_rects(*size))
        x = left + rng.randrange(max(width, 1))
        y = top + rng.randrange(max(height, 1))
        ds.point_at(demo, x, y)

    def keys(self, demo, rng, size):
        ds.point_at(demo, rng.randrange(21, max(size[0], 22)), rng.randrange(41, max(size[1], 42)))
        ds.xdotool("key", "--delay", 5, *rng.choices(KEYS, k=rng.randint(1, 6)))

    def click(self, demo, rng, size):
        self.point_in_slider(demo, rng, size)
        ds.press_button(demo)
        ds.release_button(demo)

    def drag(self, demo, rng, size):
        self.point_in_slider(demo, rng, size)
        ds.press_button(demo)
        for _ in range(rng.randint(1, 8)):
            ds.point_at(demo, rng.randrange(-40, size[0] + 40), rng.randrange(-40, size[1] + 40))
        ds.release_button(demo)

    def hold(self, demo, rng, size):
        self.point_in_slider(demo, rng, size)
        ds.press_button(demo)
        time.sleep(rng.uniform(0.1, 1.2))  # past the first repeat at 500 ms, or not
        ds.release_button(demo)

    def wander(self, demo, rng, size):
        for _ in range(rng.randint(1, 10)):
            ds.point_at(demo, rng.randrange(size[0]), rng.randrange(size[1]))

    def resize(self, demo, rng, size):
        size[:] = [rng.randint(60, 1000), rng.randint(60, 900)]
        ds.xdotool("windowsize", demo.window, *size)


if __name__ == "__main__":
    ds.run_tests()
