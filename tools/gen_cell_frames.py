#!/usr/bin/python3
"""Generates polyhedra/cell_frames.inc: the corner frames of the tetrahedron,
cube and octahedron on which the face-arc and cube-tile cell shapes
(231..263) lay their seeds.

Each mask bit of those shapes addresses one corner of one face (face arcs)
or one nibble per face (cube tiles), so the face order and each face's
first corner decide where the seeds go. The seeds must surround the centre:
when they all fall into one hemisphere, some cell reaches 90 degrees from
its seed and no cell in its seed's tangent plane can close. Definition: the
solids are the tetrahedron on alternate corners of the cube (+-1, +-1, +-1),
that cube, and the octahedron (+-1, 0, 0), ...; every face lists its corners
counter-clockwise seen from outside; the face order and first corners are
the ones (searched exhaustively for the tetrahedron, by a seeded random
search for the other two) whose worst mask leaves the centre deepest inside
the seeds' convex hull (the hull facet nearest the centre is farthest from
it). The search samples every arc and line at 9 points.

Usage: /usr/bin/python3 tools/gen_cell_frames.py > polyhedra/cell_frames.inc
(needs numpy and scipy; about two minutes)
"""
import itertools
import random

import numpy as np
from scipy.spatial import ConvexHull

ARC_MASKS = [149386895, 543151857, 1360809450, 1672716220, 1675751130, 257920428, 1322456441,
             1357781369, 1530206207, 1633653961, 393378737, 458964745, 469874108, 769136339,
             1802805089, 1525986332, 1574924314, 1800216121, 2054370010, 1954400350]
TILE_MASKS = [73649096, 179925904, 988399328, 410814628, 1157066619, 1182329001, 1538086762,
              1658526615, 1751723176, 691281203, 1185270025, 1234060790, 2095394044]
STEPS = 8


def turn(axis, angle, v):
    """v turned by -angle about the axis, as Mat3MulVec with MatRotationAxisAngle turns it."""
    a = axis / np.linalg.norm(axis)
    c, s = np.cos(-angle), np.sin(-angle)
    return v * c + np.cross(a, v) * s + a * np.dot(a, v) * (1 - c)


def solid(kind):
    if kind == "tetrahedron":
        v = np.array([(1, 1, 1), (1, -1, -1), (-1, 1, -1), (-1, -1, 1)], float)
        n = 3
    elif kind == "cube":
        v = np.array([(x, y, z) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)], float)
        n = 4
    else:
        v = np.array([(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)], float)
        n = 3
    faces = []
    for c in itertools.combinations(range(len(v)), n):
        p = v[list(c)]
        centre = p.mean(0)
        if np.linalg.norm(centre) < 1e-9:
            continue
        normal = centre / np.linalg.norm(centre)
        height = v @ normal
        top = set(np.flatnonzero(np.abs(height - height.max()) < 1e-9))
        if top != set(c):
            continue
        u = p[0] - centre
        u /= np.linalg.norm(u)
        w = np.cross(normal, u)
        faces.append(sorted(c, key=lambda i: np.arctan2(np.dot(v[i] - centre, w), np.dot(v[i] - centre, u))))
    return v, faces


def corners(v, faces, order, starts, i):
    f = faces[order[i]]
    return [v[f[(starts[i] + k) % len(f)]] for k in range(len(f))]


def arc_seeds(v, faces, order, starts, mask):
    seeds, bit = [], 0
    for i in range(len(order)):
        c = corners(v, faces, order, starts, i)
        n = len(c)
        g, start = np.mean(c, 0), (c[0] + c[1]) / 2
        for j in range(n):
            if bit >= 32 or not (mask >> bit) & 1:
                seeds += [turn(g, 2 * np.pi / n * (j + t / STEPS), start) for t in range(STEPS + 1)]
            bit += 1
    return seeds


def tile_seeds(v, faces, order, starts, mask):
    seeds = []
    for i in range(len(order)):
        f = (mask >> (4 * i)) & 15
        c0 = corners(v, faces, order, starts, i)
        c = [c0[(f & 3) + j - 4 * (((f & 3) + j) // 4)] for j in range(4)]
        m = [(c[j] + c[(j + 1) % 4]) / 2 for j in range(4)]
        if f & 2:
            for a, b in ((m[1], m[3]), (m[0], m[2])):
                seeds += [a + (b - a) * t / STEPS for t in range(STEPS + 1)]
        elif f & 4:
            for corner, start in ((c[0], m[0]), (c[2], m[2])):
                seeds += [turn(corner, 2 * np.pi / 3 * (2 + t / STEPS), start) for t in range(STEPS + 1)]
    return seeds


def depth(seeds):
    """How far the centre lies inside the seeds' hull (negative: outside)."""
    p = np.array(seeds)
    p /= np.linalg.norm(p, axis=1)[:, None]
    try:
        return -ConvexHull(p).equations[:, 3].max()
    except Exception:
        return -1.0


def worst_depth(kind, v, faces, order, starts):
    if kind == "tetrahedron":
        masks = ARC_MASKS[:5]
    elif kind == "cube":
        masks = ARC_MASKS[5:10]
    else:
        masks = ARC_MASKS[10:]
    worst = min(depth(arc_seeds(v, faces, order, starts, m)) for m in masks)
    if kind == "cube":
        worst = min(worst, min(depth(tile_seeds(v, faces, order, starts, m)) for m in TILE_MASKS))
    return worst


def search(kind):
    v, faces = solid(kind)
    n = len(faces[0])
    if kind == "tetrahedron":
        candidates = ((list(o), list(s)) for o in itertools.permutations(range(len(faces)))
                      for s in itertools.product(range(n), repeat=len(faces)))
    else:
        rng = random.Random(1)

        def draw():
            for _ in range(1500):
                o = list(range(len(faces)))
                rng.shuffle(o)
                yield o, [rng.randrange(n) for _ in faces]
        candidates = draw()
    best = None
    for order, starts in candidates:
        d = worst_depth(kind, v, faces, order, starts)
        if best is None or d > best[0]:
            best = (d, order, starts)
    return v, faces, best


def main():
    print("/* Corner frames of the face-arc and cube-tile cell shapes, written by")
    print("   tools/gen_cell_frames.py (do not edit): vertices, then each face's corners")
    print("   (0-based) counter-clockwise from outside, in the order the mask bits")
    print("   address them. */")
    print("// clang-format off")
    for kind in ("tetrahedron", "cube", "octahedron"):
        v, faces, (d, order, starts) = search(kind)
        name = kind.capitalize()
        n = len(faces[0])
        print("/* worst mask: the centre %.3f inside the seeds' hull */" % d)
        print("const double kCell%sVertices[%d][3] = {%s};" % (
            name, len(v), ", ".join("{%g, %g, %g}" % tuple(p) for p in v)))
        rows = []
        for i in range(len(order)):
            f = faces[order[i]]
            rows.append("{%s}" % ", ".join(str(f[(starts[i] + k) % n]) for k in range(n)))
        print("const int16_t kCell%sFaces[%d][%d] = {%s};" % (name, len(faces), n, ", ".join(rows)))
    print("// clang-format on")


if __name__ == "__main__":
    main()
