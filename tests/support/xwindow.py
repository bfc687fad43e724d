"""What the window tests share: X input through xdotool, polling with a timeout, and
screenshots of a window taken with varnel-xgrab.

Each test runs under an X server of its own (tests/support/with-xvfb), so every wait polls
with a timeout instead of trusting a fixed sleep.
"""

import os
import re
import subprocess
import tempfile
import time

# Seconds for any one wait or X command; a test may set it from its command line.
TIMEOUT = 60.0


def wait_until(predicate, what, timeout=None):
    """Polls predicate until it returns a true value, which is returned; fails after timeout."""
    deadline = time.monotonic() + (timeout or TIMEOUT)
    delay = 0.01
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(delay)
        delay = min(delay * 2, 0.1)


def xdotool(*args, check=True, timeout=None):
    """Runs xdotool with the arguments and returns what it printed. With check false a
    failure (a search that finds nothing) is no error and prints nothing."""
    result = subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True,
                            text=True, timeout=timeout or TIMEOUT)
    if check and result.returncode != 0:
        raise AssertionError("xdotool %s failed: %s" % (" ".join(map(str, args)),
                                                        result.stderr.strip()))
    return result.stdout


class Picture:
    """An RGB image, rows from the top, three bytes a pixel."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at:at + 3])


def read_ppm(data):
    """A Picture of the bytes of a binary PPM (P6) image with 255 levels."""
    match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    if not match:
        raise AssertionError("not a binary PPM image")
    width, height = int(match.group(1)), int(match.group(2))
    return Picture(width, height, data[match.end():match.end() + 3 * width * height])


def grab(xgrab, window):
    """A screenshot of the X window (its subwindows included) taken with the program xgrab."""
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "window.ppm")
        subprocess.run([xgrab, path, str(window)], check=True, timeout=TIMEOUT)
        with open(path, "rb") as ppm:
            return read_ppm(ppm.read())
