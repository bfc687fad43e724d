"""The demo's three sliders: real drags print eye lines that follow from the thumb positions,
the sliders show their bevelled colours where the layout puts them, and resizing the
window reports the new size, lays the sliders out again and keeps their values."""

import unittest

import demo_support as ds

# Eight-bit forms of the slider colours: the bevel ramps from the outside inwards, and the
# faces of the trough (sunken) and of the thumb (raised).
DARK_RAMP = [(70, 51, 51), (87, 68, 68), (104, 85, 85)]
LIGHT_RAMP = [(223, 204, 204), (206, 187, 187), (189, 170, 170)]
TROUGH_FACE = (121, 77, 77)
THUMB_FACE = (147, 128, 128)
HOVERED_THUMB_FACE = (185, 166, 166)


def layout(width, height):
    """Where the sliders belong in a window of that size: (left, top, width, height) of the
    radius, longitude and latitude sliders."""
    return {"radius": (1, 0, width - 2, 20), "longitude": (1, 20, width - 2, 20),
            "latitude": (0, 40, 20, height - 41)}


def thumb_for(value, length):
    """Where a slider of that length puts its thumb for the value, clamped to its travel."""
    thumb = int((length - 49) * value + 23)
    if thumb > length - 26:
        return length - 26
    return max(thumb, 23)


def to_window(rect, vertical, along, across):
    """Window pixel of a slider point given along its axis (from the left, or from the
    bottom for the vertical slider) and across it (from the bottom, or from the left)."""
    left, top, width, height = rect
    if vertical:
        return left + across, top + height - 1 - along
    return left + along, top + height - 1 - across


def thumb_in_picture(picture, rect, vertical):
    """The thumb position read off the picture: its raised face starts 17 pixels before it.
    A thumb released under the pointer may still show lit."""
    length = rect[3] if vertical else rect[2]
    for along in range(length):
        colour = picture.pixel(*to_window(rect, vertical, along, 10))
        if ds.near(colour, THUMB_FACE) or ds.near(colour, HOVERED_THUMB_FACE):
            return along + 17
    return None


def apply_value(camera, slider, value):
    if slider == "radius":
        camera.eyeR = ds.f32(value * 30.0)
    elif slider == "longitude":
        camera.eyeT = ds.f32(value * ds.HALF_PI)
    else:
        camera.eyeP = ds.f32((1.0 - value) * ds.HALF_PI)


def eye_line_for(slider, thumb, length):
    camera = ds.Camera()
    apply_value(camera, slider, ds.slider_value(thumb, length))
    return ds.eye_line(camera)


def drag(demo, rect, vertical, thumb, moves):
    """Presses on the thumb, moves the pointer by each of `moves` pixels along the axis in
    turn, and returns the thumb positions the moves lead to. Leaves the button held."""
    x, y = to_window(rect, vertical, thumb, 10)
    ds.point_at(demo, x, y)
    ds.press_button(demo)
    path = []
    for move in moves:
        thumb += move
        path.append(thumb)
        x, y = to_window(rect, vertical, thumb, 10)
        ds.point_at(demo, x, y)
    return path


def start_with_sliders(test):
    """Starts the demo and waits until its sliders stand where the layout puts them: a press
    sent before a slider's window is in place lands on the scene instead."""
    demo = ds.start_demo(test, ds.octahedron_run_dir(test))
    sliders = sorted(layout(*ds.WINDOW_SIZE).values())
    ds.wait_until(lambda: ds.child_windows(demo.window) == sliders, "the sliders in their places")
    return demo


def is_subsequence(items, sequence):
    rest = iter(sequence)
    return all(item in rest for item in items)


class SliderDragTest(unittest.TestCase):
    # Right (or up) by 40 pixels in steps of 5, then back by 9 in steps of 3. The end lies
    # on no earlier position, so its eye line appears only once every move is handled.
    MOVES = [5] * 8 + [-3] * 3

    def test_drag_on_each_slider_prints_eye_lines_from_the_thumb_positions(self):
        for slider, vertical, start in (("radius", False, 307), ("longitude", False, 307),
                                        ("latitude", True, 298)):
            with self.subTest(slider):
                demo = start_with_sliders(self)
                rect = layout(*ds.WINDOW_SIZE)[slider]
                length = rect[3] if vertical else rect[2]
                lines_by_thumb = {eye_line_for(slider, t, length): t
                                  for t in range(23, length - 25)}
                before = len(ds.output_lines(demo))
                ds.point_at(demo, 320, 340)
                path = drag(demo, rect, vertical, start, self.MOVES)
                last_line = eye_line_for(slider, path[-1], length)
                end = ds.wait_for_line(demo, last_line, before)
                ds.release_button(demo)
                printed = ds.output_lines(demo)[before:end + 1]

                unexplained = [line for line in printed if line not in lines_by_thumb]
                self.assertEqual(unexplained, [])
                thumbs = [lines_by_thumb[line] for line in printed]
                # The press on the thumb reports the unchanged value, then every motion
                # reports where the thumb went.
                self.assertEqual(thumbs[0], start)
                self.assertTrue(is_subsequence(thumbs[1:], path), (thumbs, path))
                self.assertEqual(thumbs[-1], start + sum(self.MOVES))

                # The release prints nothing: the next lines are a key's two lines.
                camera = ds.Camera()
                apply_value(camera, slider, ds.slider_value(thumbs[-1], length))
                self.assertEqual(ds.press_keys(demo, ["a"]),
                                 [ds.eye_line(camera), ds.center_line(camera)])
                def check(picture):
                    seen = thumb_in_picture(picture, rect, vertical)
                    return [] if seen == thumbs[-1] else [("thumb", seen, thumbs[-1])]
                ds.poll_picture(self, demo, check, "dragged-" + slider)
                ds.stop_demo(demo)


class DegenerateViewTest(unittest.TestCase):
    # Dragged past the end of its travel, a slider stops there: the radius slider at 0 puts
    # the eye on the look-at point, the latitude slider at 1 looks straight down the up
    # vector. Both views are passed on as they are, and the demo goes on answering.
    # (slider, vertical, thumb, moves): the last move takes the pointer past the end.
    CASES = [("radius", False, 307, [-20] * 15,
              "eyeX = 0.000000, eyeY = 0.000000, eyeZ = 0.000000"),
             ("latitude", True, 298, [+20] * 14,
              "eyeX = 0.000000, eyeY = 15.000000, eyeZ = 0.000000")]

    def test_sliders_at_their_ends_give_degenerate_views_that_are_drawn_on(self):
        for slider, vertical, start, moves, line in self.CASES:
            with self.subTest(slider):
                demo = start_with_sliders(self)
                rect = layout(*ds.WINDOW_SIZE)[slider]
                before = len(ds.output_lines(demo))
                drag(demo, rect, vertical, start, moves)
                ds.wait_for_line(demo, line, before)
                ds.release_button(demo)
                lines = ds.press_keys(demo, ["a"])
                self.assertEqual(lines, [line, "centerX = 0.000000, centerY = 0.000000, "
                                               "centerZ = 0.000000"])
                ds.stop_demo(demo)


class SliderPictureTest(unittest.TestCase):
    def test_sliders_show_their_bevels_where_the_layout_puts_them(self):
        demo = start_with_sliders(self)
        ds.point_at(demo, 320, 340)  # away from the thumbs, which would light up
        sliders = layout(*ds.WINDOW_SIZE)

        def check(picture):
            failures = []
            for slider, vertical, thumb in (("radius", False, 307), ("longitude", False, 307),
                                            ("latitude", True, 298)):
                rect = sliders[slider]
                across = rect[2] if vertical else rect[3]
                trough_at = thumb - 150  # well clear of the thumb

                def look(along, offsets, colours, what):
                    found = [picture.pixel(*to_window(rect, vertical, along, o))
                             for o in offsets]
                    for colour in colours:
                        if not any(ds.near(f, colour) for f in found):
                            failures.append((slider, what, colour, found))

                look(trough_at, [10], [TROUGH_FACE], "trough face")
                look(thumb - 10, [10], [THUMB_FACE], "thumb face")
                # A sunken trough is dark on its upper and left edges, light on the others;
                # a raised thumb the other way round. Seen across the axis from the edges.
                near_edge, far_edge = range(0, 5), range(across - 5, across)
                top, bottom = (near_edge, far_edge) if vertical else (far_edge, near_edge)
                look(trough_at, top, DARK_RAMP, "trough's upper-left bevel")
                look(trough_at, bottom, LIGHT_RAMP, "trough's lower-right bevel")
                thumb_top = range(3, 8) if vertical else range(across - 8, across - 3)
                thumb_bottom = range(across - 8, across - 3) if vertical else range(3, 8)
                look(thumb - 10, thumb_top, LIGHT_RAMP, "thumb's upper-left bevel")
                look(thumb - 10, thumb_bottom, DARK_RAMP, "thumb's lower-right bevel")
            return failures

        ds.poll_picture(self, demo, check, "slider-bevels")


class ResizeTest(unittest.TestCase):
    def test_resizing_reports_lays_out_and_keeps_the_values(self):
        demo = start_with_sliders(self)
        start = layout(*ds.WINDOW_SIZE)
        # Move the radius slider first, so that a value kept differs from one restored.
        path = drag(demo, start["radius"], False, 307, [10, 10, 10, 10])
        ds.wait_for_line(demo, eye_line_for("radius", path[-1], 618))
        ds.release_button(demo)
        # Each slider's value is the one its thumb stands for.
        values = {"radius": ds.slider_value(path[-1], 618),
                  "longitude": ds.slider_value(307, 618), "latitude": ds.slider_value(298, 599)}

        for width, height in ((800, 600), (500, 700)):
            with self.subTest(size=(width, height)):
                before = len(ds.output_lines(demo))
                ds.xdotool("windowsize", demo.window, width, height)
                ds.wait_for_line(demo, 'We got a "reshape(%d, %d)" event' % (width, height),
                                 before)
                sliders = layout(width, height)
                ds.wait_until(lambda: ds.child_windows(demo.window) == sorted(sliders.values()),
                              "the sliders' new places")
                camera = ds.Camera(width=width, height=height)
                marker = ds.project(camera, camera.center)
                ds.point_at(demo, int(marker[0]), int(marker[1]))

                def check(picture):
                    failures = []
                    for slider, rect in sliders.items():
                        vertical = slider == "latitude"
                        length = rect[3] if vertical else rect[2]
                        expected = thumb_for(values[slider], length)
                        seen = thumb_in_picture(picture, rect, vertical)
                        if seen != expected:
                            failures.append((slider, "thumb", seen, expected))
                    if not ds.colour_near(picture, int(marker[0]), int(marker[1]),
                                          ds.MARKER_COLOUR, 3):
                        failures.append(("marker", marker))
                    return failures

                ds.poll_picture(self, demo, check, "resized-%dx%d" % (width, height))

    def test_a_window_too_small_for_the_viewport_is_survived(self):
        demo = start_with_sliders(self)
        camera = ds.Camera()
        for width, height in ((15, 30), (620, 640)):
            before = len(ds.output_lines(demo))
            ds.xdotool("windowsize", demo.window, width, height)
            ds.wait_for_line(demo, 'We got a "reshape(%d, %d)" event' % (width, height), before)
        ds.point_at(demo, 320, 340)
        ds.poll_picture(self, demo, lambda picture: [] if ds.colour_near(
            picture, 320, 340, ds.MARKER_COLOUR, 3) else ["no marker"], "back-to-620x640")
        self.assertEqual(ds.press_keys(demo, ["a"]), [ds.eye_line(camera), ds.center_line(camera)])


if __name__ == "__main__":
    ds.run_tests()
