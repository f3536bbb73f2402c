#!/usr/bin/env python3
"""Generates polyhedra/curved_base_tables.inc: the base solids of the curved
polyhedra, as vertex tables (three doubles a vertex) and face lists (one-based
corner ids, each face ended by 0), every face counter-clockwise seen from
outside.

Definitions (phi the golden ratio):
- tetrahedron, edge 1: (0, r/3, -1/sqrt3), (1/2, r/3, 1/(2 sqrt3)),
  (-1/2, r/3, 1/(2 sqrt3)), (0, -r, 0) with r = sqrt6/4; faces (1,4,3),
  (3,2,1), (4,1,2), (3,4,2).
- cube, edge 1: (+-1/2, +-1/2, +-1/2), z changing fastest, then y, then x;
  faces (8,4,2,6), (8,6,5,7), (8,7,3,4), (4,3,1,2), (1,3,7,5), (2,1,5,6).
- octahedron: (-1,0,0), (0,1,0), (0,0,-1), (0,0,1), (0,-1,0), (1,0,0); faces
  (4,5,6), (4,6,2), (4,2,1), (4,1,5), (3,6,5), (3,2,6), (3,1,2), (3,5,1).
- dodecahedron, edge 1: (-1/2, 0, -+phi^2/2), (0, -phi^2/2, -+1/2),
  (0, phi^2/2, -+1/2), (1/2, 0, -+phi^2/2), (-phi^2/2, -+1/2, 0),
  (-phi/2, +-phi/2, +-phi/2), (phi/2, +-phi/2, +-phi/2), (phi^2/2, -+1/2, 0)
  (the first sign of each pair first, z changing fastest). Face 0 is
  (14,10,9,12,2); faces 1-5 lie across its edges 0-4, faces 6-11 opposite
  faces 0-5.
- icosahedron, edge 1: the even permutations of (0, +-1/2, +-phi/2) turned
  about x until (phi/2, 0, 1/2) lies at row 1; row 2 is its opposite; rows
  3-12 are the first assignment, in (x, y, z) order of the remaining
  vertices, for which (2,12,8) and (2,8,7) are faces. Faces 2-4 complete the
  fan about vertex 2, faces 5-9 lie across its outer edges, faces 10-19
  opposite faces 0-9.
- two-faced triangle, square and pentagon: the regular polygon of
  circumradius 1 in the x-z plane, once each way round.
Faces given by corner lists above keep them; all others start at their
lowest id.

Usage: python3 tools/gen_curved_base_tables.py > polyhedra/curved_base_tables.inc
"""
import itertools
import math

PHI = (1 + math.sqrt(5)) / 2


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def length(a):
    return math.sqrt(dot(a, a))


def outward(verts, face):
    """True when the face (one-based ids) winds counter-clockwise from outside."""
    p = [verts[i - 1] for i in face]
    n = (0.0, 0.0, 0.0)
    for i in range(len(p)):
        n = tuple(x + y for x, y in zip(n, cross(p[i], p[(i + 1) % len(p)])))
    centre = tuple(sum(c) / len(p) for c in zip(*p))
    return dot(n, centre) > 0


def from_lowest(face):
    k = face.index(min(face))
    return face[k:] + face[:k]


def ccw(verts, ids):
    """The ids of one face, ordered counter-clockwise from outside, lowest first."""
    p = [verts[i - 1] for i in ids]
    centre = tuple(sum(c) / len(p) for c in zip(*p))
    n = tuple(c / length(centre) for c in centre)
    u = sub(p[0], centre)
    u = tuple(c / length(u) for c in u)
    w = cross(n, u)
    order = sorted(ids, key=lambda i: math.atan2(dot(sub(verts[i - 1], centre), w),
                                                 dot(sub(verts[i - 1], centre), u)))
    return from_lowest(order)


def faces_of(verts, edge, corners):
    """Every face of a convex regular solid: vertex sets on one face plane."""
    faces = []
    n = len(verts)
    for combo in itertools.combinations(range(1, n + 1), 3):
        a, b, c = (verts[i - 1] for i in combo)
        if any(abs(length(sub(x, y)) - edge) > 1e-9 for x, y in ((a, b), (b, c))):
            continue
        normal = cross(sub(b, a), sub(c, a))
        on = [i for i in range(1, n + 1) if abs(dot(sub(verts[i - 1], a), normal)) < 1e-9]
        if len(on) == corners and sorted(on) not in [sorted(f) for f in faces]:
            others = [dot(sub(v, a), normal) for v in verts]
            if all(o < 1e-9 for o in others) or all(o > -1e-9 for o in others):
                faces.append(ccw(verts, on))
    return faces


def find_face(faces, ids):
    for f in faces:
        if sorted(f) == sorted(ids):
            return f
    raise ValueError(ids)


def across(faces, face, k):
    """The face across edge k (corner k to corner k+1) of the face."""
    a, b = face[k], face[(k + 1) % len(face)]
    for f in faces:
        if sorted(f) != sorted(face) and a in f and b in f:
            return f
    raise ValueError(face)


def opposite(verts, faces, face):
    ids = []
    for i in face:
        v = tuple(-c for c in verts[i - 1])
        ids.append(1 + min(range(len(verts)), key=lambda j: length(sub(verts[j], v))))
    return find_face(faces, ids)


def tetrahedron():
    r = math.sqrt(6) / 4
    verts = [(0, r / 3, -1 / math.sqrt(3)), (0.5, r / 3, 0.5 / math.sqrt(3)),
             (-0.5, r / 3, 0.5 / math.sqrt(3)), (0, -r, 0)]
    return verts, [(1, 4, 3), (3, 2, 1), (4, 1, 2), (3, 4, 2)]


def cube():
    verts = [(x, y, z) for x in (-0.5, 0.5) for y in (-0.5, 0.5) for z in (-0.5, 0.5)]
    return verts, [(8, 4, 2, 6), (8, 6, 5, 7), (8, 7, 3, 4), (4, 3, 1, 2), (1, 3, 7, 5),
                   (2, 1, 5, 6)]


def octahedron():
    verts = [(-1, 0, 0), (0, 1, 0), (0, 0, -1), (0, 0, 1), (0, -1, 0), (1, 0, 0)]
    return verts, [(4, 5, 6), (4, 6, 2), (4, 2, 1), (4, 1, 5), (3, 6, 5), (3, 2, 6), (3, 1, 2),
                   (3, 5, 1)]


def dodecahedron():
    a, b, h = PHI * PHI / 2, 0.5, PHI / 2
    verts = [(-b, 0, -a), (-b, 0, a), (0, -a, -b), (0, -a, b), (0, a, -b), (0, a, b),
             (b, 0, -a), (b, 0, a), (-a, -b, 0), (-a, b, 0)]
    verts += [(-h, y, z) for y in (-h, h) for z in (-h, h)]
    verts += [(h, y, z) for y in (-h, h) for z in (-h, h)]
    verts += [(a, -b, 0), (a, b, 0)]
    every = faces_of(verts, 1.0, 5)
    find_face(every, (14, 10, 9, 12, 2))  # a face of the solid
    first = (14, 10, 9, 12, 2)
    faces = [first] + [tuple(across(every, list(first), k)) for k in range(5)]
    faces += [tuple(opposite(verts, every, f)) for f in faces]
    return verts, faces


def icosahedron():
    h = PHI / 2
    raw = []
    for s1 in (-0.5, 0.5):
        for s2 in (-h, h):
            raw += [(0, s1, s2), (s2, 0, s1), (s1, s2, 0)]
    # Turn about x so that (phi/2, 0, 1/2) goes to (phi/2, -phi k, k), k = 1 / (2 |(phi, 1)|).
    angle = math.atan2(1, -PHI) - math.pi / 2
    c, s = math.cos(angle), math.sin(angle)
    turned = [(x, y * c - z * s, y * s + z * c) for x, y, z in raw]
    v1 = (h, -0.5 * s, 0.5 * c)
    v2 = tuple(-x for x in v1)
    rest = sorted(v for v in turned if length(sub(v, v1)) > 1e-9 and length(sub(v, v2)) > 1e-9)
    ring = [v for v in rest if abs(length(sub(v, v2)) - 1) < 1e-9]
    best = None
    for a, b, d in itertools.permutations(ring, 3):  # ids 12, 8, 7
        trial = [v1, v2] + [None] * 10
        trial[11], trial[7], trial[6] = a, b, d
        full = trial_full(trial, rest)
        if not all(abs(length(sub(full[i - 1], full[j - 1])) - 1) < 1e-9
                   for i, j in ((12, 8), (8, 7))):
            continue
        if not (outward(full, (2, 12, 8)) and outward(full, (2, 8, 7))):
            continue
        key = [rest.index(v) for v in full[2:]]
        if best is None or key < best[0]:
            best = (key, full)
    verts = best[1]
    every = faces_of(verts, 1.0, 3)
    faces = [(2, 12, 8), (2, 8, 7)]
    while len(faces) < 5:  # the fan about vertex 2, turning on
        last = faces[-1]
        faces.append(tuple(across(every, list(last), 2)))
    faces += [tuple(across(every, list(f), 1)) for f in faces[:5]]
    faces += [tuple(opposite(verts, every, list(f))) for f in faces[:10]]
    return verts, faces


def edge_index(face, a, b):
    """The index k of the edge from a to b (corner k to k + 1) of the face."""
    for k in range(len(face)):
        if face[k] == a and face[(k + 1) % len(face)] == b:
            return k
        if face[k] == b and face[(k + 1) % len(face)] == a:
            return k
    raise ValueError((face, a, b))


def trial_full(trial, rest):
    used = [v for v in trial if v is not None]
    free = [v for v in rest if v not in used]
    out = list(trial)
    for i in range(12):
        if out[i] is None:
            out[i] = free.pop(0)
    return out


def polygon(n):
    verts = []
    for k in range(n):
        a = 2 * math.pi * k / n
        verts.append((math.cos(a), 0.0, math.sin(a)))
    return verts, [tuple(range(1, n + 1)), tuple(range(n, 0, -1))]


def two_faced_triangle():
    r3 = math.sqrt(3) / 2
    return [(1, 0, 0), (-0.5, 0, r3), (-0.5, 0, -r3)], [(1, 2, 3), (3, 2, 1)]


def two_faced_square():
    return [(1, 0, 0), (0, 0, 1), (-1, 0, 0), (0, 0, -1)], [(1, 2, 3, 4), (4, 3, 2, 1)]


BASES = [
    (0, "Tetrahedron", tetrahedron),
    (1, "Cube", cube),
    (2, "Octahedron", octahedron),
    (3, "Dodecahedron", dodecahedron),
    (4, "Icosahedron", icosahedron),
    (5, "Triangle", two_faced_triangle),
    (6, "Square", two_faced_square),
    (8, "Pentagon", lambda: polygon(5)),
]


def fmt(x):
    if abs(x) < 1e-15:
        x = 0.0
    s = repr(float(x))
    return "0.0" if s == "-0.0" else s


def main():
    print("/* Base solids of the curved polyhedra, written by "
          "tools/gen_curved_base_tables.py\n   (do not edit): vertices as (x, y, z), faces "
          "as one-based corner ids ended\n   by 0, counter-clockwise seen from outside. */")
    print("// clang-format off")
    rows = []
    for base, name, make in BASES:
        verts, faces = make()
        corners = len(faces[0])
        edge = length(sub(verts[faces[0][0] - 1], verts[faces[0][1] - 1]))
        radius = max(length(v) for v in verts)
        print("static const double kCurvedBase%sVertices[%d][3] = {" % (name, len(verts)))
        for v in verts:
            print("    {%s, %s, %s}," % tuple(fmt(c) for c in v))
        print("};")
        flat = []
        for f in faces:
            flat += list(f) + [0]
        print("static const uint16_t kCurvedBase%sFaces[%d] = {" % (name, len(flat)))
        for f in faces:
            print("    %s, 0," % ", ".join(str(i) for i in f))
        print("};")
        rows.append((base, name, len(verts), len(faces), corners, edge, radius))
    print("static const CurvedBaseSolid kCurvedBaseSolids[] = {")
    for base, name, nv, nf, nc, edge, radius in rows:
        print("    {%d, %d, %d, %d, &kCurvedBase%sVertices[0][0], kCurvedBase%sFaces,\n"
              "     %s, %s}," % (base, nv, nf, nc, name, name, fmt(edge), fmt(radius)))
    print("};")
    print("// clang-format on")


if __name__ == "__main__":
    main()
