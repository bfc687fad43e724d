"""varnel-obj run as a user runs it: what info reports against the files themselves, every
exit status, every convert operation read back, and outputs that cannot be written."""

import argparse
import glob
import json
import math
import os
import pty
import resource
import select
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from objtext import facet_normal, dot, length, material_names, read_obj  # noqa: E402

OBJ = MODELS = CORPUS = None

# Corpus files whose every line this module's reading understands, with a spread of
# normals, texture coordinates, polygons and materials.
CORPUS_FILES = [
    "tinyobjloader/models/cornell_box.obj",
    "tinyobjloader/models/cube.obj",
    "tinyobjloader/models/map-bump.obj",
    "tinyobjloader/models/issue-295-trianguation-failure.obj",
    "assimp/test/models/OBJ/spider.obj",
    "assimp/test/models/OBJ/concave_polygon.obj",
    "assimp/test/models/OBJ/regr01.obj",
]

# A cube of side 2 around (3, 1, -2), each face with vertices of its own (24 in all), in
# two groups with a material each; quads, wound outwards.
CUBE_OBJ = """mtllib cube.mtl
{vertices}
g sides
usemtl red
f 1 2 3 4
f 5 6 7 8
f 9 10 11 12
f 13 14 15 16
g caps
usemtl blue
f 17 18 19 20
f 21 22 23 24
"""
CUBE_MTL = "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n"


def cube_vertices():
    faces = [  # outward normal, then four corners counter-clockwise seen from outside
        [(1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1)],
        [(-1, -1, 1), (-1, 1, 1), (-1, 1, -1), (-1, -1, -1)],
        [(-1, -1, -1), (1, -1, -1), (1, -1, 1), (-1, -1, 1)],
        [(-1, 1, 1), (1, 1, 1), (1, 1, -1), (-1, 1, -1)],
        [(-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)],
        [(-1, 1, -1), (1, 1, -1), (1, -1, -1), (-1, -1, -1)],
    ]
    return [(x + 3, y + 1, z - 2) for face in faces for (x, y, z) in face]

# Every statement of the version 2 records: vertex colours, a polyline and points,
# smoothing groups (1 and 2, then "off", then 1 again: two distinct groups), and a
# material with every value, maps with options and statements no reader knows.
SCENE_OBJ = """mtllib scene.mtl
v 0 0 0 1 0 0
v 1 0 0 0 1 0
v 1 1 0 0 0 1
v 0 1 0 1 1 1
usemtl glass
s 1
f 1 2 3
s 2
f 1 3 4
s off
f 1 2 4
s 1
f 2 3 4
usemtl plain
l 1 2 3
p 1 4
"""
SCENE_MTL = """newmtl glass
Kd 0.5 0.5 0.5
Tf 0.9 0.8 0.7
Ni 1.45
illum 4
Pr 0.25
Pm 0.75
Ps 0.125
Pc 0.375
Pcr 0.5
aniso 0.625
anisor 0.875
map_Kd -o 0.5 0.25 0 -s 2 3 1 -clamp on wood.png
map_bump -bm 0.5 -imfchan r bumps.png
disp -mm 0.1 0.9 -texres 512 height.png
refl -type sphere -blendu off -cc on sky.png
map_Pr -t 0.1 0.2 0.3 -boost 1.5 -blendv off rough.png
Tw 0.5
Kt_custom 1 2 3
newmtl plain
Kd 1 0 0
"""

MAP_DEFAULTS = {"offset": [0, 0, 0], "scale": [1, 1, 1], "turbulence": [0, 0, 0], "base": 0,
                "gain": 1, "boost": 0, "bumpscale": 1, "resolution": None, "clamp": False,
                "blendu": True, "blendv": True, "colorcorrect": False, "channel": None,
                "type": None}
# Each option of a map line: its JSON keys and how many numbers (or "on|off", or a string)
# follow it.
MAP_OPTIONS = {"-o": ["offset"], "-s": ["scale"], "-t": ["turbulence"], "-mm": ["base", "gain"],
               "-boost": ["boost"], "-bm": ["bumpscale"], "-texres": ["resolution"],
               "-clamp": ["clamp"], "-blendu": ["blendu"], "-blendv": ["blendv"],
               "-cc": ["colorcorrect"], "-imfchan": ["channel"], "-type": ["type"]}
PBR_KEYS = ["roughness", "metallic", "sheen", "clearcoat", "clearcoatroughness", "anisotropy",
            "anisotropyrotation"]


class TextReader:
    """info's text form read back into the shape of its JSON form, word by word."""

    def __init__(self, line):
        self.line, self.at = line, 0

    def string(self):
        while self.line[self.at] == " ":
            self.at += 1
        value, self.at = json.JSONDecoder().raw_decode(self.line, self.at)
        return value

    def word(self):
        words = self.line[self.at:].split(None, 1)
        self.at = len(self.line) - (len(words[1]) if len(words) > 1 else 0)
        return words[0]

    def numbers(self, count):
        return [float(self.word()) for _ in range(count)]

    def done(self):
        return not self.line[self.at:].strip()


def parse_map_options(reader):
    found = dict(MAP_DEFAULTS)
    while not reader.done():
        option = reader.word()
        keys = MAP_OPTIONS[option]
        if option in ("-clamp", "-blendu", "-blendv", "-cc"):
            found[keys[0]] = {"on": True, "off": False}[reader.word()]
        elif option in ("-imfchan", "-type"):
            found[keys[0]] = reader.string()
        elif len(keys) == 1 and option in ("-o", "-s", "-t"):
            found[keys[0]] = reader.numbers(3)
        else:
            for key, value in zip(keys, reader.numbers(len(keys))):
                found[key] = value
    return found


def parse_material_lines(lines):
    head = TextReader(lines[0][2:])
    material = {"name": head.string()}
    head.at += 1  # the colon
    for key, count in (("diffuse", 4), ("ambient", 4), ("specular", 4), ("emissive", 4),
                       ("shininess", 1)):
        assert head.word() == key, lines[0]
        values = head.numbers(count)
        material[key] = values if count > 1 else values[0]
    values = TextReader(lines[1])
    assert values.word() == "transmission"
    material["transmission"] = values.numbers(3)
    assert values.word() == "ior"
    material["ior"] = values.numbers(1)[0]
    assert values.word() == "illum"
    illum = values.word()
    material["illum"] = None if illum == "none" else int(illum)
    material.update({key: 0.0 for key in PBR_KEYS})
    material["maps"], material["extras"] = {}, []
    for line in lines[2:]:
        reader = TextReader(line)
        first = reader.word()
        if first == "unknown":
            material["extras"].append({"name": reader.string(), "value": reader.string()})
        elif first == PBR_KEYS[0]:
            reader = TextReader(line)
            for key in PBR_KEYS:
                assert reader.word() == key, line
                material[key] = reader.numbers(1)[0]
        else:
            path = reader.string()
            material["maps"][first] = dict(parse_map_options(reader), path=path)
    return material


def parse_text(stdout):
    report, groups, materials = {}, [], []
    lines = stdout.splitlines()
    section = None
    for i, line in enumerate(lines):
        if not line.startswith(" "):
            key, _, value = line.partition(": ")
            section = key
            report[key] = value
        elif section == "groups":
            reader = TextReader(line)
            name = reader.string()
            rest = line[reader.at + 2:]
            count, _, material = rest.partition(" triangles, material ")
            groups.append({"name": name, "triangles": int(count),
                           "material": json.loads(material)})
        elif section == "materials" and not line.startswith("    "):
            end = i + 1
            while end < len(lines) and lines[end].startswith("    "):
                end += 1
            materials.append(parse_material_lines(lines[i:end]))
    report["groups"], report["materials"] = groups, materials
    return report


def assert_same_values(test, got, wanted, where):
    """Text numbers are printed with %g: six significant digits."""
    if isinstance(wanted, (list, tuple)):
        test.assertEqual(len(got), len(wanted), where)
        for a, b in zip(got, wanted):
            assert_same_values(test, a, b, where)
    elif isinstance(wanted, dict):
        test.assertEqual(set(got), set(wanted), where)
        for key in wanted:
            assert_same_values(test, got[key], wanted[key], "%s.%s" % (where, key))
    elif isinstance(wanted, float) and not isinstance(wanted, bool):
        test.assertTrue(math.isclose(got, wanted, rel_tol=1e-5, abs_tol=1e-30),
                        "%s: %r against %r" % (where, got, wanted))
    elif isinstance(wanted, int) and not isinstance(wanted, bool) and isinstance(got, float):
        test.assertTrue(math.isclose(got, wanted, rel_tol=1e-5), "%s: %r against %r"
                        % (where, got, wanted))
    else:
        test.assertEqual(got, wanted, where)


def check_text_against_json(test, path, report):
    text = parse_text(run("info", path).stdout)
    for key in ("vertices", "normals", "texcoords", "triangles", "lines", "points"):
        test.assertEqual(int(text[key]), report[key], key)
    test.assertEqual(text["colors"], "yes" if report["colors"] else "no")
    test.assertEqual(int(text["smoothing groups"]), report["smoothinggroups"])
    test.assertEqual(text["groups"], report["groups"])
    wanted = [{key: value for key, value in m.items() if key != "diffusemap"}
              for m in report["materials"]]
    assert_same_values(test, text["materials"], wanted, "materials")


def run(*args, **kwargs):
    return subprocess.run([OBJ] + [str(a) for a in args], capture_output=True, text=True,
                          timeout=120, **kwargs)


def info_json(test, path, *extra):
    result = run("info", path, "--json", *extra)
    test.assertEqual(result.returncode, 0, result.stderr)
    return json.loads(result.stdout)


class Fixture(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.dir = scratch.name
        vertices = "\n".join("v %g %g %g" % v for v in cube_vertices())
        self.cube = self.write("cube.obj", CUBE_OBJ.format(vertices=vertices))
        self.write("cube.mtl", CUBE_MTL)

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w") as handle:
            handle.write(text)
        return path

    def convert(self, *operations, source=None, name="out.obj", stderr=""):
        out = os.path.join(self.dir, name)
        result = run("convert", source or self.cube, out, *operations)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, stderr, "a pipe gets no progress line")
        return read_obj(out)


class InfoTest(Fixture):
    def check_against_file(self, path):
        report = info_json(self, path)
        text = read_obj(path)
        self.assertEqual((report["vertices"], report["normals"], report["texcoords"],
                          report["triangles"]),
                         (len(text.vertices), len(text.normals), len(text.texcoords),
                          text.triangles))
        self.assertEqual(sum(g["triangles"] for g in report["groups"]), text.triangles)
        low, high = text.bounds()
        for got, wanted in zip(report["bounds"]["min"] + report["bounds"]["max"], low + high):
            self.assertAlmostEqual(got, wanted, delta=1e-6 * max(1.0, abs(wanted)))
        for axis in range(3):
            self.assertAlmostEqual(report["dimensions"][axis], high[axis] - low[axis],
                                   delta=1e-5 * max(1.0, high[axis] - low[axis]))
        if text.mtllib and os.path.exists(os.path.join(os.path.dirname(path), text.mtllib)):
            library = material_names(os.path.join(os.path.dirname(path), text.mtllib))
            names = [m["name"] for m in report["materials"]]
            self.assertEqual(names[0], "default")
            self.assertEqual(set(names[1:]), set(library))
            for group in report["groups"]:
                self.assertIn(group["material"], names)
        for material in report["materials"]:
            for colour in ("diffuse", "ambient", "specular"):
                self.assertEqual(len(material[colour]), 4)
        self.assertIsInstance(report["warnings"], list)
        check_text_against_json(self, path, report)

    def test_scene_models(self):
        models = sorted(glob.glob(os.path.join(MODELS, "*.obj")))
        self.assertEqual(len(models), 8)
        for path in models:
            with self.subTest(model=os.path.basename(path)):
                self.check_against_file(path)

    def test_corpus_files(self):
        if not os.path.isdir(CORPUS):
            self.skipTest("corpus not found at %s" % CORPUS)
        for name in CORPUS_FILES:
            with self.subTest(file=name):
                self.check_against_file(os.path.join(CORPUS, name))

    def test_every_corpus_file_gives_json_or_one_message(self):
        if not os.path.isdir(CORPUS):
            self.skipTest("corpus not found at %s" % CORPUS)
        files = [p for p in glob.glob(os.path.join(CORPUS, "**", "*"), recursive=True)
                 if os.path.isfile(p) and not p.endswith((".mtl", ".md", ".txt", ".ppm"))]
        self.assertGreater(len(files), 100)
        for path in sorted(files):
            with self.subTest(file=os.path.relpath(path, CORPUS)):
                result = subprocess.run([OBJ, "info", path, "--json"], capture_output=True,
                                        timeout=120)
                self.assertIn(result.returncode, (0, 1), result.stderr)
                if result.returncode == 0:
                    report = json.loads(result.stdout.decode("utf-8"))
                    self.assertEqual(sum(g["triangles"] for g in report["groups"]),
                                     report["triangles"])
                else:
                    self.assertEqual(result.stdout, b"")
                    self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)

    def test_every_statement_of_the_records(self):
        self.write("scene.mtl", SCENE_MTL)
        path = self.write("scene.obj", SCENE_OBJ)
        report = info_json(self, path)
        self.assertEqual(report["warnings"], [])
        self.assertEqual((report["colors"], report["lines"], report["points"],
                          report["smoothinggroups"]), (True, 2, 2, 2))
        materials = {m["name"]: m for m in report["materials"]}
        glass = materials["glass"]
        self.assertEqual((glass["transmission"], glass["ior"], glass["illum"]),
                         ([0.9, 0.8, 0.7], 1.45, 4))
        self.assertEqual([glass[key] for key in PBR_KEYS],
                         [0.25, 0.75, 0.125, 0.375, 0.5, 0.625, 0.875])
        maps = {name: {key: value for key, value in m.items() if value != MAP_DEFAULTS.get(key)}
                for name, m in glass["maps"].items()}
        self.assertEqual(maps, {
            "map_Kd": {"path": "wood.png", "offset": [0.5, 0.25, 0], "scale": [2, 3, 1],
                       "clamp": True},
            "bump": {"path": "bumps.png", "bumpscale": 0.5, "channel": "r"},
            "disp": {"path": "height.png", "base": 0.1, "gain": 0.9, "resolution": 512},
            "refl": {"path": "sky.png", "type": "sphere", "blendu": False,
                     "colorcorrect": True},
            "map_Pr": {"path": "rough.png", "turbulence": [0.1, 0.2, 0.3], "boost": 1.5,
                       "blendv": False},
        })
        self.assertEqual(glass["extras"], [{"name": "Tw", "value": "0.5"},
                                           {"name": "Kt_custom", "value": "1 2 3"}])
        plain = materials["plain"]
        self.assertEqual((plain["illum"], plain["maps"], plain["extras"]), (None, {}, []))
        check_text_against_json(self, path, report)

    def test_thread_counts_give_the_same_report(self):
        # Some megabytes, so that the reader takes several threads when it may.
        side = 300
        lines = ["v %d %d %d" % (x, y, (x * y) % 7) for y in range(side) for x in range(side)]
        lines += ["f %d %d %d" % (i, i + 1, i + side) for i in range(1, side * (side - 1))]
        path = self.write("grid.obj", "\n".join(lines) + "\n")
        reports = {n: run("info", path, "--json", "--threads", n) for n in ("1", "4", "0")}
        for n, report in reports.items():
            self.assertEqual(report.returncode, 0, report.stderr)
            self.assertEqual(report.stdout, reports["1"].stdout, "--threads " + n)
        self.assertEqual(json.loads(reports["1"].stdout)["triangles"], side * (side - 1) - 1)

    def test_groups_materials_and_colours(self):
        report = info_json(self, self.cube)
        groups = {g["name"].strip(): g for g in report["groups"] if g["triangles"]}
        self.assertEqual({name: (g["triangles"], g["material"]) for name, g in groups.items()},
                         {"sides": (8, "red"), "caps": (4, "blue")})
        colours = {m["name"]: m["diffuse"][:3] for m in report["materials"]}
        self.assertEqual(colours["red"], [1, 0, 0])
        self.assertEqual(colours["blue"], [0, 0, 1])
        self.assertEqual(report["bounds"], {"min": [2, 0, -3], "max": [4, 2, -1]})

    def test_warnings_are_listed(self):
        path = self.write("unknown.obj", "mtllib cube.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                          "usemtl nosuch\nf 1 2 3\n")
        report = info_json(self, path)
        self.assertEqual(len(report["warnings"]), 1, report["warnings"])
        self.assertTrue(report["warnings"][0].startswith(path + ":5: "), report["warnings"])
        self.assertIn("nosuch", report["warnings"][0])
        text = run("info", path)
        self.assertEqual(text.stderr, "")
        self.assertIn("warnings: 1", text.stdout.splitlines())
        converted = run("convert", path, os.path.join(self.dir, "out.obj"))
        self.assertEqual(converted.stderr, "varnel-obj: warning: %s\n" % report["warnings"][0])

    def test_names_are_escaped_into_valid_json(self):
        path = self.write("odd.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\ng a\"b\\c\x01\xff\nf 1 2 3\n")
        with open(path, "rb") as handle:
            self.assertIn(b"\xc3\xbf", handle.read())  # written as UTF-8 by Python
        os.replace(path, path + ".tmp")
        with open(path + ".tmp", "rb") as src, open(path, "wb") as dst:
            dst.write(src.read().replace(b"\xc3\xbf", b"\xff"))  # a byte that is not UTF-8
        result = run("info", path, "--json")
        self.assertEqual(result.returncode, 0, result.stderr)
        names = [g["name"] for g in json.loads(result.stdout)["groups"]]
        self.assertTrue(any(n.strip().startswith('a"b\\c\x01') and n.endswith("\ufffd") for n in names),
                        names)


class ExitStatusTest(Fixture):
    def test_usage_errors(self):
        cases = [
            [],
            ["frobnicate", "x.obj"],
            ["info"],
            ["info", "a.obj", "b.obj"],
            ["info", "a.obj", "--fit"],
            ["convert", "a.obj"],
            ["convert", "a.obj", "b.obj", "--scale"],
            ["convert", "a.obj", "b.obj", "--scale", "two"],
            ["convert", "a.obj", "b.obj", "--scale", "inf"],
            ["convert", "a.obj", "b.obj", "--weld", "-1"],
            ["convert", "a.obj", "b.obj", "--normals", "181"],
            ["convert", "a.obj", "b.obj", "--mode", "flat,shiny"],
            ["convert", "a.obj", "b.obj", "--json"],
            ["info", "a.obj", "--threads"],
            ["info", "a.obj", "--threads", "-1"],
            ["convert", "a.obj", "b.obj", "--threads", "two"],
            ["convert", "a.obj", "b.obj", "--threads", "4294967296"],
        ]
        for args in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertIn("usage: varnel-obj", result.stderr)

    def test_help(self):
        for args, first in [(["--help"], "usage: varnel-obj info"),
                            (["info", "--help"], "usage: varnel-obj info"),
                            (["convert", "x", "--help"], "usage: varnel-obj convert")]:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 0)
                self.assertTrue(result.stdout.startswith(first), result.stdout)
        self.assertIn("--weld EPSILON", run("convert", "--help").stdout)

    def test_unreadable_inputs(self):
        broken = self.write("broken.obj", "v 0 0 0\nv 1 0 0\nf 1 2 7\n")
        out = os.path.join(self.dir, "never.obj")
        for args, where in [(["info", os.path.join(self.dir, "missing.obj")], "missing.obj"),
                            (["info", broken, "--json"], broken + ":3:"),
                            (["convert", broken, out], broken + ":3:"),
                            (["info", self.dir], self.dir)]:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, "")
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertTrue(result.stderr.startswith("varnel-obj: "), result.stderr)
                self.assertIn(where, result.stderr)
        self.assertFalse(os.path.exists(out))

    def test_a_report_that_cannot_be_written(self):
        with open("/dev/full", "w") as full:
            result = subprocess.run([OBJ, "info", self.cube, "--json"], stdout=full,
                                    stderr=subprocess.PIPE, text=True, timeout=120)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, "varnel-obj: standard output: No space left on device\n")


class ConvertTest(Fixture):
    def test_copy_keeps_everything(self):
        out = self.convert()
        self.assertEqual(sorted(out.vertices), sorted(cube_vertices()))
        self.assertEqual(out.triangles, 12)
        self.assertEqual(out.mtllib, "cube.mtl")
        self.assertEqual(set(material_names(os.path.join(self.dir, "cube.mtl"))),
                         {"default", "red", "blue"})
        self.assertEqual(out.usemtl, ["red", "blue"])  # the empty "default" group is implied

    def test_fit_and_scale_in_the_order_given(self):
        fitted = self.convert("--fit").bounds()
        self.assertEqual(fitted, ([-1, -1, -1], [1, 1, 1]))
        self.assertEqual(self.convert("--scale", "-0.5").bounds(),
                         ([-2, -1, 0.5], [-1, 0, 1.5]))
        self.assertEqual(self.convert("--fit", "--scale", "3").bounds(), ([-3] * 3, [3] * 3))
        self.assertEqual(self.convert("--scale", "3", "--fit").bounds(), ([-1] * 3, [1] * 3))

    def test_flip_reverses_every_triangle(self):
        plain, flipped = self.convert(), self.convert("--flip", name="flipped.obj")
        for a, b in zip(plain.faces, flipped.faces):
            self.assertEqual(sorted(a), sorted(b))
            self.assertAlmostEqual(dot(facet_normal(plain, a), facet_normal(flipped, b)), -1)

    def test_weld_merges_the_shared_corners(self):
        welded = self.convert("--weld", "0.001")
        self.assertEqual(len(welded.vertices), 8)
        self.assertEqual(welded.triangles, 12)
        self.assertEqual(len(self.convert("--weld", "0").vertices), 24)  # "closer than" 0

    def test_facet_normals_are_the_triangles_own(self):
        out = self.convert("--facet-normals")
        self.assertEqual(len(out.normals), 12)
        for face in out.faces:
            wanted = facet_normal(out, face)
            for corner in face:
                normal = out.normals[corner[2] - 1]
                self.assertAlmostEqual(dot(normal, wanted), 1, places=5)

    def test_vertex_normals_by_crease_angle(self):
        for angle, shared in [("0", False), ("89", False), ("180", True)]:
            with self.subTest(angle=angle):
                out = self.convert("--weld", "0.001", "--normals", angle)
                self.assertTrue(out.normals)
                normals_at = {}
                for face in out.faces:
                    facet = facet_normal(out, face)
                    for v, _, n in face:
                        normal = out.normals[n - 1]
                        self.assertAlmostEqual(length(normal), 1, places=5)
                        self.assertGreater(dot(normal, facet), 0)
                        normals_at.setdefault(v, set()).add(normal)
                # Below 90 degrees every face of the cube keeps its own normal at a
                # corner; at 180 each corner has one normal for all its faces.
                self.assertEqual(all(len(n) == 1 for n in normals_at.values()), shared)
                if not shared:
                    self.assertTrue(all(len(n) == 3 for n in normals_at.values()))

    def test_planar_texture_coordinates(self):
        out = self.convert("--fit", "--planar")
        self.assertEqual(len(out.texcoords), len(out.vertices))
        for face in out.faces:
            for v, t, _ in face:
                x, _, z = out.vertices[v - 1]
                u, w = out.texcoords[t - 1]
                self.assertAlmostEqual(u, (x + 1) / 2, places=5)
                self.assertAlmostEqual(w, (z + 1) / 2, places=5)

    def test_sphere_texture_coordinates_follow_the_normals(self):
        # Without normals in the file, --sphere makes them first.
        out = self.convert("--sphere", stderr="varnel-obj: --sphere: the model has no normals; "
                           "computing them at 90 degrees\n")
        self.assertTrue(out.normals)
        for face in out.faces:
            for _, t, n in face:
                x, y, z = out.normals[n - 1]
                r = math.hypot(y, z)
                u, v = out.texcoords[t - 1]
                if r < 1e-6:
                    self.assertEqual((u, v), (0, 0))
                    continue
                self.assertAlmostEqual(u, (math.asin(y / r) + math.pi / 2) / math.pi, places=4)
                self.assertAlmostEqual(v, math.acos(x / math.hypot(r, x)) / math.pi, places=4)

    def test_mode_chooses_what_is_written(self):
        model = os.path.join(MODELS, "al.obj")
        full = self.convert(source=model, name="full.obj")
        self.assertTrue(full.normals and full.texcoords and full.usemtl and full.mtllib)
        self.assertTrue(os.path.exists(os.path.join(self.dir, "al.mtl")))
        bare = self.convert("--mode", "none", source=model, name="bare.obj")
        self.assertEqual((bare.normals, bare.texcoords, bare.usemtl, bare.mtllib),
                         ([], [], [], None))
        self.assertEqual(bare.vertices, full.vertices)
        some = self.convert("--mode", "texture,material", source=model, name="some.obj")
        self.assertEqual((some.normals, len(some.texcoords)), ([], len(full.texcoords)))
        self.assertTrue(some.usemtl)
        # What the model cannot give is said, and the rest written.
        unserved = self.convert("--mode", "smooth,texture", name="unserved.obj", stderr=(
            "varnel-obj: --mode smooth: the model has no normals; not written\n"
            "varnel-obj: --mode texture: the model has no texture coordinates; not written\n"))
        self.assertEqual((unserved.normals, unserved.texcoords, unserved.triangles), ([], [], 12))


    def test_normals_and_texcoords_are_kept_where_a_triangle_has_them(self):
        # Faces with and without normals and texture coordinates come back as they were;
        # a triangle with them at some corners only comes back so where its first corner
        # has every kind the others have, and elsewhere is written without them (said).
        partial = self.write("partial.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvn 0 0 1\n"
                             "vt 0 0\nf 1/1/1 2/1/1 3/1/1\nf 2 4 3\n")
        out = self.convert(source=partial)
        self.assertEqual((len(out.normals), len(out.texcoords), out.triangles), (1, 1, 2))
        self.assertEqual([[c[1:] for c in face] for face in out.faces],
                         [[(1, 1)] * 3, [(0, 0)] * 3])
        mixed = self.write("mixed.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvt 0 0\n"
                           "f 1/1/1 2/1/1 3/1/1\nf 1/1/1 2/1 3/1\nf 1/2/1 2/1/1 3/1/1\n")
        result = run("convert", mixed, os.path.join(self.dir, "mixed-out.obj"))
        self.assertEqual(result.returncode, 0, result.stderr)
        # The third face's first texture index names no element and is dropped on reading.
        self.assertIn("varnel-obj: 1 triangle has a texture coordinate at some corners only; "
                      "written without texture coordinates (--planar or --sphere make them for "
                      "all)\n", result.stderr)
        self.assertNotIn("a normal at some corners only", result.stderr)
        written = read_obj(os.path.join(self.dir, "mixed-out.obj"))
        self.assertEqual([[c[1:] for c in face] for face in written.faces],
                         [[(1, 1)] * 3, [(1, 1), (1, 0), (1, 0)], [(0, 1)] * 3])
        full = self.convert("--normals", "90", "--planar", source=partial, name="full.obj")
        self.assertEqual((len(full.normals) > 0, len(full.texcoords)), (True, 4))
        self.assertTrue(all(n and t for face in full.faces for _, t, n in face))

    def test_what_the_reader_keeps_comes_back(self):
        # Emission, dissolve, a texture path with a blank, a material split inside a group,
        # an empty group: read, converted, read again, the report is the same.
        self.write("rich.mtl", "newmtl glow\nKd 1 0.5 0\nKe 0.25 0.5 1\nd 0.75\n"
                   "map_Kd my texture.png\nNs 96.078431\nnewmtl dull\nKd 0.1 0.1 0.1\n")
        rich = self.write("rich.obj", "mtllib rich.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                          "usemtl glow\nf 1 2 3\ng empty\ng part\nusemtl dull\nf 1 2 3\n"
                          "usemtl glow\nf 3 2 1\n")
        self.convert(source=rich, name="rich-out.obj")
        keys = ("vertices", "normals", "texcoords", "triangles", "mtllib", "groups", "materials")
        before = info_json(self, rich)
        after = info_json(self, os.path.join(self.dir, "rich-out.obj"))
        self.assertEqual({k: after[k] for k in keys}, {k: before[k] for k in keys})


class UnwritableOutputTest(Fixture):
    def test_output_in_a_directory_that_cannot_exist(self):
        blocker = self.write("plain-file", "not a directory\n")
        result = run("convert", self.cube, os.path.join(blocker, "out.obj"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.stderr, "varnel-obj: %s/out.obj: Not a directory\n" % blocker)

    def test_a_write_that_fails_midway_leaves_the_old_files(self):
        # A file size limit makes the writer fail after its first bytes, as a full disk
        # does; the earlier output and its library must survive untouched.
        out_dir = os.path.join(self.dir, "out")
        os.mkdir(out_dir)
        out = os.path.join(out_dir, "cow.obj")
        old = {"cow.obj": "old model\n", "cow.mtl": "newmtl old\n"}
        for name, text in old.items():
            with open(os.path.join(out_dir, name), "w") as handle:
                handle.write(text)

        def limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

        result = run("convert", os.path.join(MODELS, "cow.obj"), out, preexec_fn=limit)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        self.assertEqual(result.stderr, "varnel-obj: %s: File too large\n" % out)
        self.assertEqual(sorted(os.listdir(out_dir)), sorted(old))
        for name, text in old.items():
            with open(os.path.join(out_dir, name)) as handle:
                self.assertEqual(handle.read(), text)

    def test_outputs_that_are_refused(self):
        # Nothing is written over but the output and its library: each refusal comes before
        # anything is written and leaves the folder as it was, old library included.
        reader, writer = os.pipe()
        self.addCleanup(os.close, reader)
        self.addCleanup(os.close, writer)
        own = "mtllib self.obj\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
        cases = [  # name, what to make in the folder, target, the input's text, the reason
            ("a FIFO", os.mkfifo, "out.obj", None, "is a named pipe, not a regular file"),
            ("a folder", os.mkdir, "out.obj", None, "is a folder"),
            ("a link to a pipe", None, "/proc/self/fd/%d" % reader, None,
             "is a named pipe, not a regular file"),
            ("mtllib naming the input", None, "out.obj", own, "is the model's own file"),
        ]
        for name, make, target, text, why in cases:
            with self.subTest(case=name):
                folder = tempfile.mkdtemp(dir=self.dir)
                with open(os.path.join(folder, "cube.mtl"), "w") as handle:
                    handle.write("newmtl old\n")
                source = self.cube
                if text:
                    source = os.path.join(folder, "self.obj")
                    with open(source, "w") as handle:
                        handle.write(text)
                target = os.path.join(folder, target)
                if make:
                    make(target)
                before = {n: os.lstat(os.path.join(folder, n)).st_mode for n in os.listdir(folder)}
                result = subprocess.run([OBJ, "convert", source, target], capture_output=True,
                                        text=True, timeout=120, pass_fds=(reader,))
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertIn(why, result.stderr)
                after = {n: os.lstat(os.path.join(folder, n)).st_mode for n in os.listdir(folder)}
                self.assertEqual(after, before)
                with open(os.path.join(folder, "cube.mtl")) as handle:
                    self.assertEqual(handle.read(), "newmtl old\n")
                if text:
                    with open(source) as handle:
                        self.assertEqual(handle.read(), text)


class ProgressTest(Fixture):
    """A reading that waits on a named pipe takes as long as the test wants, with no
    guess at how fast the machine is. The reader keeps a pipe's text for its second
    pass, so the run ends with the two vertices once the pipe closes."""

    def start_reading(self, stderr):
        fifo = os.path.join(self.dir, "slow.obj")
        os.mkfifo(fifo)
        process = subprocess.Popen([OBJ, "info", fifo], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=stderr)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        writer = open(fifo, "w")  # waits for the reader to open its end
        writer.write("v 0 0 0\nv 1 0 0\n")
        writer.flush()
        return process, writer

    def test_a_terminal_shows_the_reading_after_a_second(self):
        master, slave = pty.openpty()
        process, writer = self.start_reading(slave)
        os.close(slave)
        shown = b""
        deadline = time.monotonic() + 60
        while b"reading" not in shown and time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.5)
            if ready:
                shown += os.read(master, 4096)
        self.assertIn(b"\rvarnel-obj: reading %s/slow.obj ... " % self.dir.encode(), shown)
        writer.close()
        process.wait(timeout=60)
        while True:  # the rest of what the terminal got, up to the end of the run
            ready, _, _ = select.select([master], [], [], 0.5)
            try:
                chunk = os.read(master, 4096) if ready else b""
            except OSError:
                chunk = b""
            if not chunk:
                break
            shown += chunk
        os.close(master)
        # The total time, with the 16 bytes the reading reported and their rate.
        self.assertRegex(shown, rb"reading [^\r]* done in \d+\.\d s \(16 B, \d+ B/s\)\x1b\[K\r?\n")
        self.assertEqual(process.returncode, 0)

    def test_a_pipe_gets_no_progress(self):
        process, writer = self.start_reading(subprocess.PIPE)
        time.sleep(1.5)  # longer than the quiet time; the output is checked, not the time
        writer.close()
        _, stderr = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 0)
        self.assertEqual(stderr, b"")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--obj", required=True)
    parser.add_argument("--models", required=True)
    parser.add_argument("--corpus", required=True)
    args, rest = parser.parse_known_args()
    global OBJ, MODELS, CORPUS
    OBJ, MODELS, CORPUS = (os.path.abspath(p) for p in (args.obj, args.models, args.corpus))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
