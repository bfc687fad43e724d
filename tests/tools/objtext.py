"""A small independent reading of OBJ text, for checking what the programs report and
write: the counts of v, vn and vt lines, the triangles that the f lines make, the
positions, and the corners of every face."""

import math
from dataclasses import dataclass, field


@dataclass
class ObjText:
    vertices: list = field(default_factory=list)   # (x, y, z)
    normals: list = field(default_factory=list)
    texcoords: list = field(default_factory=list)  # (u, v)
    faces: list = field(default_factory=list)      # [(v, vt, vn), ...] 1-based, 0 unset
    mtllib: str = None
    usemtl: list = field(default_factory=list)
    groups: list = field(default_factory=list)     # names on g lines, in order

    @property
    def triangles(self):
        return sum(len(face) - 2 for face in self.faces)

    def bounds(self):
        return ([min(v[a] for v in self.vertices) for a in range(3)],
                [max(v[a] for v in self.vertices) for a in range(3)])


def _corner(word):
    parts = (word.split("/") + ["", ""])[:3]
    return tuple(int(p) if p else 0 for p in parts)


def parse_obj(text):
    obj = ObjText()
    for line in text.splitlines():
        words = line.split()
        if not words:
            continue
        key, rest = words[0], words[1:]
        if key == "v":
            obj.vertices.append(tuple(float(w) for w in rest[:3]))
        elif key == "vn":
            obj.normals.append(tuple(float(w) for w in rest[:3]))
        elif key == "vt":
            obj.texcoords.append(tuple(float(w) for w in rest[:2]))
        elif key == "f":
            obj.faces.append([_corner(w) for w in rest])
        elif key == "mtllib":
            obj.mtllib = line.split(None, 1)[1].strip()
        elif key == "usemtl":
            obj.usemtl.append(rest[0])
        elif key == "g":
            obj.groups.append(" ".join(rest))
    return obj


def read_obj(path):
    with open(path, encoding="latin-1") as handle:
        return parse_obj(handle.read())


def material_names(path):
    """The newmtl names, bytes that are not UTF-8 shown as U+FFFD as the programs do."""
    with open(path, encoding="utf-8", errors="replace") as handle:
        return [line.split(None, 1)[1].strip() for line in handle
                if line.split()[:1] == ["newmtl"]]


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def length(a):
    return math.sqrt(dot(a, a))


def facet_normal(obj, face):
    """The unit normal of a triangle by its winding (right hand)."""
    p = [obj.vertices[corner[0] - 1] for corner in face]
    n = cross(sub(p[1], p[0]), sub(p[2], p[0]))
    return tuple(x / length(n) for x in n)
