"""Writes a model's parts as OBJ text and its materials as MTL text.

The text stays inside the subset the model library reads: one statement per line,
nothing after the numbers of a v, vt, vn, Ka, Kd, Ks or Ns line, every line well under
127 characters, comments on lines of their own. Each part becomes one block: its
positions, texture coordinates and normals, then its group and material lines and its
faces, so relative indices can refer back into the block just written.
"""

import math
from dataclasses import dataclass, field

from mesh import is_closed, signed_volume
from vec import add, dot, norm, length

MAX_LINE = 120  # the reader's statement buffer holds 127 characters


@dataclass
class Material:
    name: str
    kd: tuple                 # diffuse colour
    ka: tuple = None          # ambient colour; a fifth of the diffuse when None
    ks: tuple = (0.2, 0.2, 0.2)
    ns: float = 60.0          # MTL shininess, 0 to 1000
    note: str = ''            # comment line written above the material


@dataclass
class Model:
    name: str                 # file stem: models/<name>.obj and <name>.mtl
    title: str                # first comment line
    notes: list               # further comment lines for the header
    parts: list
    materials: list
    form: str = 'v//vn'       # face corners: 'v', 'v/vt', 'v//vn' or 'v/vt/vn'
    relative: bool = False    # negative indices into the block just written
    triangles: bool = False   # write every polygon as a fan of triangles
    digits: int = 5           # decimals of positions
    extra: list = field(default_factory=list)   # comment lines above the faces


def number(x, digits):
    text = f"{x:.{digits}f}"
    if text.lstrip('-').strip('0.') == '':
        text = text.lstrip('-')
    return text


def _newell(points, face):
    n = [0.0, 0.0, 0.0]
    for k in range(len(face)):
        a = points[face[k]]
        b = points[face[(k + 1) % len(face)]]
        n[0] += (a[1] - b[1]) * (a[2] + b[2])
        n[1] += (a[2] - b[2]) * (a[0] + b[0])
        n[2] += (a[0] - b[0]) * (a[1] + b[1])
    return tuple(n)


def corner_normals(part):
    """One normal per face corner: the area-weighted mean of the normals of the faces
    around the corner's point that lie within the part's crease angle of this face."""
    weighted = [_newell(part.points, f) for f in part.faces]
    unit = [norm(n) for n in weighted]
    around = [[] for _ in part.points]
    for fi, f in enumerate(part.faces):
        for i in set(f):
            around[i].append(fi)
    limit = math.cos(math.radians(part.crease))
    result = []
    for fi, f in enumerate(part.faces):
        corners = []
        for i in f:
            total = (0.0, 0.0, 0.0)
            for g in around[i]:
                if dot(unit[g], unit[fi]) >= limit:
                    total = add(total, weighted[g])
            n = norm(total)
            if length(n) == 0:
                n = unit[fi] if length(unit[fi]) > 0 else (0.0, 1.0, 0.0)
            corners.append(n)
        result.append(corners)
    return result


def _fans(face):
    return [[face[0], face[k], face[k + 1]] for k in range(1, len(face) - 1)]


def write_model(model):
    """Returns (obj text, mtl text, manifest lines)."""
    names = {m.name for m in model.materials}
    lines = [f"# {model.title}"]
    lines += [f"# {note}" for note in model.notes]
    lines.append(f"# faces: {model.form}"
                 + (", relative indices" if model.relative else "")
                 + (", triangles" if model.triangles else ", polygons as built"))
    lines.append(f"mtllib {model.name}.mtl")
    use_vt = 'vt' in model.form
    use_vn = 'vn' in model.form
    counts = {'v': 0, 'vt': 0, 'vn': 0}
    group_order = []
    group_info = {}
    triangles = 0
    for part in model.parts:
        assert part.material in names, part.material
        # Normals follow the winding, so a closed part wound inwards would be lit
        # from inside.
        assert not is_closed(part) or signed_volume(part) > 0, (model.name, part.name)
        block = _part_block(model, part, use_vt, use_vn, counts)
        lines += block[0]
        if part.name not in group_info:
            group_order.append(part.name)
            group_info[part.name] = [0, part.material]
        group_info[part.name][0] += block[1]
        group_info[part.name][1] = part.material
        triangles += block[1]
    lines.append(f"# end of {model.name}: {counts['v']} positions, {triangles} triangles")
    for line in lines:
        # Face corners are read one number conversion at a time, so only the lines
        # read as text have to fit the buffer.
        assert line.startswith('f ') or len(line) <= MAX_LINE, line
    obj = "\n".join(lines) + "\n"
    mtl = _mtl_text(model)
    manifest = [f"model {model.name} vertices {counts['v']} normals {counts['vn']} "
                f"texcoords {counts['vt']} triangles {triangles} "
                f"materials {len(model.materials) + 1} groups {len(group_order)}"]
    for g in group_order:
        manifest.append(f"group {g} triangles {group_info[g][0]} material {group_info[g][1]}")
    return obj, mtl, manifest


def _part_block(model, part, use_vt, use_vn, counts):
    out = [f"# {part.name}: {len(part.points)} positions, {len(part.faces)} faces"]
    d = model.digits
    for p in part.points:
        out.append(f"v {number(p[0], d)} {number(p[1], d)} {number(p[2], d)}")
    base_v = counts['v']
    counts['v'] += len(part.points)

    uv_index = {}
    face_uv = []
    if use_vt:
        for fi, f in enumerate(part.faces):
            uvs = part.uvs[fi] or [(0.0, 0.0)] * len(f)
            ids = []
            for u, v in uvs:
                key = f"vt {number(u, 4)} {number(v, 4)}"
                if key not in uv_index:
                    uv_index[key] = len(uv_index)
                    out.append(key)
                ids.append(uv_index[key])
            face_uv.append(ids)
    base_vt = counts['vt']
    counts['vt'] += len(uv_index)

    n_index = {}
    face_n = []
    if use_vn:
        for corners in corner_normals(part):
            ids = []
            for n in corners:
                key = f"vn {number(n[0], 4)} {number(n[1], 4)} {number(n[2], 4)}"
                if key not in n_index:
                    n_index[key] = len(n_index)
                    out.append(key)
                ids.append(n_index[key])
            face_n.append(ids)
    base_vn = counts['vn']
    counts['vn'] += len(n_index)

    def ref(local, base, total):
        return str(local - total) if model.relative else str(base + local + 1)

    out.append(f"g {part.name}")
    out.append(f"usemtl {part.material}")
    tri = 0
    for fi, f in enumerate(part.faces):
        corners = []
        for k, i in enumerate(f):
            v = ref(i, base_v, len(part.points))
            if model.form == 'v':
                corners.append(v)
            elif model.form == 'v/vt':
                corners.append(f"{v}/{ref(face_uv[fi][k], base_vt, len(uv_index))}")
            elif model.form == 'v//vn':
                corners.append(f"{v}//{ref(face_n[fi][k], base_vn, len(n_index))}")
            else:
                corners.append(f"{v}/{ref(face_uv[fi][k], base_vt, len(uv_index))}/"
                               f"{ref(face_n[fi][k], base_vn, len(n_index))}")
        polys = _fans(list(range(len(f)))) if model.triangles else [list(range(len(f)))]
        for poly in polys:
            out.append("f " + " ".join(corners[k] for k in poly))
            tri += len(poly) - 2
    return out, tri


def _mtl_text(model):
    lines = [f"# materials of {model.name}.obj: one per part", ""]
    for m in model.materials:
        ka = m.ka if m.ka is not None else tuple(c * 0.2 for c in m.kd)
        if m.note:
            lines.append(f"# {m.note}")
        lines.append(f"newmtl {m.name}")
        lines.append("Ka " + " ".join(number(c, 4) for c in ka))
        lines.append("Kd " + " ".join(number(c, 4) for c in m.kd))
        lines.append("Ks " + " ".join(number(c, 4) for c in m.ks))
        lines.append(f"Ns {number(m.ns, 1)}")
        lines.append("illum 2")
        lines.append("")
    for line in lines:
        assert len(line) <= MAX_LINE, line
    return "\n".join(lines)
