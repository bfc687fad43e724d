"""What the demo's window shows, against pixels computed here from the camera, the
projection box and the placements: the look-at marker, the grid lines, each model's colour,
the orthographic switch, a moved look-at point and the circling dolphins.

Most tests run on eight octahedra off the origin (see demo_support), whose edges after
fitting lie where the test can compute them; one test runs on the project's own models.
"""

import math
import time
import unittest

import demo_support as ds


def unclipped(camera, point):
    """Window position of a point in front of the near plane, inside the viewport or not."""
    x, y, depth = ds.eye_space(camera, point)
    if depth <= 2.0:
        return None
    scale = (2.0 / 3.0) / depth if camera.perspective else 1.0 / 3.0
    view_width, view_height = camera.width - 20, camera.height - 40
    return (20 + (x * scale + 1) / 2 * view_width,
            camera.height - (y * scale + 1) / 2 * view_height)


def distance_to_segment(p, a, b):
    ax, ay = b[0] - a[0], b[1] - a[1]
    length2 = ax * ax + ay * ay
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * ax + (p[1] - a[1]) * ay)
                                               / length2))
    return math.hypot(p[0] - a[0] - t * ax, p[1] - a[1] - t * ay)


def placement_segments(camera, placement, pieces=8):
    """The projected edges of an octahedron placement, cut into pieces so that edges
    reaching behind the near plane keep their visible part."""
    return edge_segments(camera, lambda p: ds.place(placement, p), pieces)


def edge_segments(camera, to_world, pieces=8):
    segments = []
    for a, b in ds.octahedron_edges():
        points = [to_world([a[i] + (b[i] - a[i]) * k / pieces for i in range(3)])
                  for k in range(pieces + 1)]
        projected = [unclipped(camera, p) for p in points]
        segments += [(projected[k], projected[k + 1]) for k in range(pieces)
                     if projected[k] and projected[k + 1]]
    return segments


SPHERE_DIRECTIONS = [(x, y, z) for x in (-1, 0, 1) for y in (-1, 0, 1) for z in (-1, 0, 1)
                     if (x, y, z) != (0, 0, 0)]


def dolphin_discs(camera, reach=1.0):
    """Discs (x, y, radius) that cover every place the circling dolphins can reach, for a
    model that reaches `reach` from its centre once fitted (1 for the octahedron, up to
    the square root of 3 for any model)."""
    radius = ds.DOLPHINS_SCALE * reach
    discs = []
    for angle in range(0, 360, 2):
        position = ds.dolphins_position(angle)
        centre = unclipped(camera, position)
        if not centre:
            continue
        farthest = 0.0
        for direction in SPHERE_DIRECTIONS:
            unit = math.sqrt(sum(c * c for c in direction))
            at = unclipped(camera, [position[i] + radius * direction[i] / unit
                                    for i in range(3)])
            if at:
                farthest = max(farthest, math.dist(at, centre))
        discs.append((centre[0], centre[1], 1.15 * farthest + 3))
    return discs


def marker_radius(camera):
    return 0.2 * ds.pixels_per_unit(camera, camera.center)


def obstruction(camera):
    """A test telling whether a window position may be covered by a model edge that
    stands still or by the marker. The circling dolphins are told by their colour in the
    picture instead (see dolphins_over)."""
    segments = [s for placement in ds.PLACEMENTS for s in placement_segments(camera, placement)]
    marker = unclipped(camera, camera.center)
    marker_reach = marker_radius(camera) + 3

    def covered(p):
        if marker and math.hypot(p[0] - marker[0], p[1] - marker[1]) < marker_reach:
            return True
        return any(distance_to_segment(p, a, b) < 3 for a, b in segments)
    return covered


def dolphins_over(picture, at):
    """True when the dolphins pass over the window position in this picture."""
    return ds.colour_near(picture, at[0], at[1], ds.DOLPHINS_COLOUR, 3, tolerance=0)


def grid_points():
    """Points on the ruled lines of the three planes, 0.1 in front of each fill, halfway
    between crossings and at crossings; the lines along the room's edges are left out,
    since they lie in the neighbouring plane's fill."""
    points = []
    for i in range(1, 21):
        for k in range(1, 21):
            points += [(i, 0.1, k - 0.5), (i - 0.5, 0.1, k), (i, 0.1, k)]  # floor
    for j in range(1, 11):
        for i in range(1, 21):
            points += [(0.1, j, i - 0.5), (0.1, j - 0.5, i)]  # wall x = 0
            points += [(i - 0.5, j, 0.1), (i, j - 0.5, 0.1)]  # wall z = 0
    return points


def check_grid(camera, points=None):
    """A picture check: the grid grey lies where the camera projects visible grid points."""
    covered = obstruction(camera)
    expected = []
    for point in points or grid_points():
        at = ds.project(camera, point)
        if at and not ds.hidden_by_planes(camera, point) and not covered(at):
            expected.append((point, (int(at[0]), int(at[1]))))

    def check(picture):
        failures = [(point, at) for point, at in expected
                    if not ds.colour_near(picture, at[0], at[1], ds.GRID_GREY, 1)
                    and not dolphins_over(picture, at)]
        if len(expected) < 12:
            failures.append(("too few grid points in view", len(expected)))
        return failures
    return check


def check_marker(camera):
    """A picture check: the red marker is drawn around the projection of the look-at point,
    as large as a sphere of radius 0.2 there."""
    centre = ds.project(camera, camera.center)
    radius = marker_radius(camera)
    apple = placement_segments(camera, ds.PLACEMENTS[4])  # red as well

    def check(picture):
        reach = int(radius + 4)
        red = []
        for y in range(int(centre[1]) - reach, int(centre[1]) + reach + 1):
            for x in range(int(centre[0]) - reach, int(centre[0]) + reach + 1):
                p = (x + 0.5, y + 0.5)
                if picture.pixel(x, y) == ds.MARKER_COLOUR and \
                        not any(distance_to_segment(p, a, b) < 2 for a, b in apple):
                    red.append((p[0] - centre[0], p[1] - centre[1]))
        if len(red) < 3:
            return [("no marker at", centre)]
        failures = []
        farthest = max(math.hypot(dx, dy) for dx, dy in red)
        if farthest > radius + 1.5:
            failures.append(("marker reaches", farthest, "radius", radius))
        for sx, sy in ((1, 1), (1, -1), (-1, 1), (-1, -1)):
            if not any(dx * sx > 0 and dy * sy > 0 or
                       math.hypot(dx, dy) < 1 for dx, dy in red):
                failures.append(("marker missing in quadrant", sx, sy))
        if farthest < radius * 0.6:
            failures.append(("marker too small", farthest, radius))
        return failures
    return check


def check_all(*checks):
    return lambda picture: [f for check in checks for f in check(picture)]


def octahedron_points(placement):
    """Points on the fitted octahedron's edges, a quarter, half and three quarters along."""
    points = []
    for a, b in ds.octahedron_edges():
        for t in (0.25, 0.5, 0.75):
            points.append(ds.place(placement, [a[i] + (b[i] - a[i]) * t for i in range(3)]))
    return points


def check_placement(camera, placement):
    """A picture check: the placement's colour appears along its projected edges."""
    marker = ds.project(camera, camera.center)
    keep_off = marker_radius(camera) + 4
    expected = []
    for point in octahedron_points(placement):
        at = ds.project(camera, point)
        if not at or ds.hidden_by_planes(camera, point) or min(point) < 0.3:
            continue
        if math.hypot(at[0] - marker[0], at[1] - marker[1]) < keep_off:
            continue
        expected.append((point, (int(at[0]), int(at[1]))))
    colour = placement[4]

    def check(picture):
        failures = [(placement[0], point, at) for point, at in expected
                    if not ds.colour_near(picture, at[0], at[1], colour, 2)
                    and not dolphins_over(picture, at)]
        if len(expected) < 4:
            failures.append(("too few points of", placement[0], "in view", len(expected)))
        return failures
    return check


def look_target(placement):
    """The point to look at to see a placement: its position, but for the small red apple
    a point a unit below, which keeps the red marker off it."""
    target = list(placement[1])
    if placement[0] == "apple":
        target[1] -= 1.0
    return target


def look_at(demo, camera, target):
    """Walks the look-at point with the x, y and z keys to the step nearest target."""
    keys, reached = ds.look_keys(camera.center, target)
    if keys:
        ds.press_keys(demo, keys)
    camera.center = reached


class StartingViewTest(unittest.TestCase):
    def test_marker_at_the_viewport_centre_and_grid_where_projected(self):
        demo = ds.start_demo(self, ds.octahedron_run_dir(self))
        ds.point_at(demo, 320, 340)
        camera = ds.Camera()
        self.assertEqual(ds.project(camera, camera.center), (320.0, 340.0))
        ds.poll_picture(self, demo, check_all(check_marker(camera), check_grid(camera)),
                        "starting-view")

    def test_orthographic_then_perspective_again(self):
        demo = ds.start_demo(self, ds.octahedron_run_dir(self))
        camera = ds.Camera()
        ds.press_keys(demo, ["o"])
        camera.perspective = False
        # The box -3 to 3 now maps straight to the viewport: one unit is 100 pixels, and
        # the marker ten times as large as in perspective from 15 units away.
        self.assertAlmostEqual(marker_radius(camera), 20.0)
        ds.poll_picture(self, demo, check_all(check_marker(camera), check_grid(camera)),
                        "orthographic")
        ds.press_keys(demo, ["p"])
        camera.perspective = True
        ds.poll_picture(self, demo, check_all(check_marker(camera), check_grid(camera)),
                        "perspective-again")

    def test_moving_the_look_at_point_turns_the_view_about_the_eye(self):
        demo = ds.start_demo(self, ds.octahedron_run_dir(self))
        camera = ds.Camera()
        corner_before = ds.project(camera, (0, 0, 0))
        look_at(demo, camera, (2, 0, 0))
        corner_after = ds.project(camera, (0, 0, 0))
        self.assertGreater(math.dist(corner_before, corner_after), 20)
        # The grid around the room corner, where the three planes meet.
        corner = [(1, 0.1, 0.5), (0.5, 0.1, 1), (1, 0.1, 1), (2, 0.1, 1), (1, 0.1, 2),
                  (0.1, 0.5, 1), (0.1, 1, 0.5), (0.1, 1, 1), (0.1, 2, 1), (0.1, 1, 2),
                  (0.5, 1, 0.1), (1, 0.5, 0.1), (1, 1, 0.1), (2, 1, 0.1), (1, 2, 0.1)]
        ds.poll_picture(self, demo, check_all(check_marker(camera),
                                              check_grid(camera, corner + grid_points())),
                        "looking-at-2-0-0")


class PlacementTest(unittest.TestCase):
    def test_each_placement_shows_its_colour_along_its_edges(self):
        demo = ds.start_demo(self, ds.octahedron_run_dir(self))
        camera = ds.Camera()
        for placement in ds.PLACEMENTS:
            with self.subTest(placement[0], at=placement[1]):
                look_at(demo, camera, look_target(placement))
                ds.poll_picture(self, demo, check_all(check_marker(camera),
                                                      check_placement(camera, placement)),
                                "placement-%s-%g-%g-%g" % ((placement[0],) + placement[1]))

    def test_project_models_show_their_colours_where_placed(self):
        demo = ds.start_demo(self, ds.project_run_dir(self))
        camera = ds.Camera()
        for placement in ds.PLACEMENTS:
            name, position, _, scale, colour = placement
            with self.subTest(name, at=position):
                look_at(demo, camera, look_target(placement))
                centre = ds.project(camera, camera.center)
                offset = ds.project(camera, position)
                reach = scale * math.sqrt(3) * ds.pixels_per_unit(camera, position)
                marker_reach = marker_radius(camera) + 3

                def check(picture):
                    count = 0
                    for y in range(max(40, int(offset[1] - reach)),
                                   min(picture.height, int(offset[1] + reach) + 1)):
                        for x in range(max(20, int(offset[0] - reach)),
                                       min(picture.width, int(offset[0] + reach) + 1)):
                            if math.hypot(x - centre[0], y - centre[1]) < marker_reach:
                                continue
                            if math.hypot(x - offset[0], y - offset[1]) <= reach and \
                                    ds.near(picture.pixel(x, y), colour):
                                count += 1
                    return [] if count >= 20 else [(name, "pixels of its colour", count)]
                ds.poll_picture(self, demo, check, "project-model-" + name)


def dolphins_centroid(picture):
    """The mean window position of the dolphins' colour, or None where it does not show."""
    found = [(x + 0.5, y + 0.5) for y in range(picture.height) for x in range(picture.width)
             if picture.pixel(x, y) == ds.DOLPHINS_COLOUR]
    if not found:
        return None
    return (sum(x for x, _ in found) / len(found), sum(y for _, y in found) / len(found))


def dolphins_angle(camera, picture):
    """The spin angle at which the octahedron in the dolphins' place explains the most of
    their pixels in the picture, and the share of the pixels it explains."""
    pixels = [(x + 0.5, y + 0.5) for y in range(picture.height) for x in range(picture.width)
              if picture.pixel(x, y) == ds.DOLPHINS_COLOUR][::3]

    def share(angle):
        segments = edge_segments(camera, lambda p: ds.dolphins_place(angle, p), pieces=4)
        explained = sum(1 for p in pixels
                        if any(distance_to_segment(p, a, b) < 1.5 for a, b in segments))
        return explained / len(pixels)
    coarse = max(range(0, 360, 5), key=share)
    best = max(range(coarse - 4, coarse + 5), key=share)
    return best % 360, share(best)


class AnimationTest(unittest.TestCase):
    def test_only_the_dolphins_move(self):
        for models, run_dir, reach in (("octahedra", ds.octahedron_run_dir, 1.0),
                                       ("project models", ds.project_run_dir, math.sqrt(3))):
            with self.subTest(models):
                demo = ds.start_demo(self, run_dir(self))
                camera = ds.Camera()
                look_at(demo, camera, ds.DOLPHINS_CENTER)
                ds.point_at(demo, 320, 340)
                ds.poll_picture(self, demo, check_marker(camera), "dolphins-in-view")
                first, second, gap = self.check_motion(demo, camera, dolphin_discs(camera, reach))
                if models == "octahedra":
                    self.check_turn(camera, first, second, gap)
                ds.stop_demo(demo)

    def check_motion(self, demo, camera, discs):
        # Half of the circle lies below the floor, where the dolphins are hidden: compare
        # two pictures in which they show, at least 100 ms apart.
        def showing():
            picture = ds.grab(demo)
            return picture if dolphins_centroid(picture) else None
        first = ds.wait_until(showing, "the dolphins above the floor")
        started = time.monotonic()
        taken = {}

        def later_and_different():
            if time.monotonic() - started < 0.1:
                return None
            picture = showing()
            taken["at"] = time.monotonic()
            return picture if picture and picture.rgb != first.rgb else None
        second = ds.wait_until(later_and_different, "a later, different picture")

        changed = [(x, y) for y in range(first.height) for x in range(first.width)
                   if first.pixel(x, y) != second.pixel(x, y)]
        elsewhere = [(x, y) for x, y in changed
                     if not any(math.hypot(x + 0.5 - cx, y + 0.5 - cy) < r
                                for cx, cy, r in discs)]
        if len(changed) <= 50 or elsewhere:
            paths = [ds.save_picture(p, self.id().split(".")[-1] + "-motion-%d" % i)
                     for i, p in enumerate((first, second))]
            self.fail("%d pixels changed, %d outside the dolphins' reach, first %s; pictures %s"
                      % (len(changed), len(elsewhere), elsewhere[:10], paths))
        # The dolphins travel along the circle: where their colour gathers lies within their
        # reach in both pictures, and not at the same place.
        gathered = [dolphins_centroid(p) for p in (first, second)]
        for x, y in gathered:
            self.assertTrue(any(math.hypot(x - cx, y - cy) < r for cx, cy, r in discs))
        self.assertGreater(math.dist(*gathered), 10)
        return first, second, taken["at"] - started

    def check_turn(self, camera, first, second, gap):
        """The octahedron in both pictures stands where the dolphins' placement puts it at
        some spin angle, and the angle grew: the turn is counter-clockwise seen from +z."""
        (before, share_before), (after, share_after) = (dolphins_angle(camera, p)
                                                        for p in (first, second))
        self.assertGreater(share_before, 0.9, before)
        self.assertGreater(share_after, 0.9, after)
        if gap < 0.5:  # well within half a turn, so the direction is plain
            self.assertTrue(0 < (after - before) % 360 < 180, (before, after, gap))


if __name__ == "__main__":
    ds.run_tests()
