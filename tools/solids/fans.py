"""Laying out conformal nets: faces are triangles with corners (C, M, V)
whose directions on the sphere come from the face mapper. A group of faces
(a polygon fan) is placed in its own picture; further groups and single
faces are attached across an edge whose two end directions coincide with an
edge of a placed face (the reflection principle makes the picture continue
across it)."""

import cmath
import math

import numpy as np
from shapely.geometry import Polygon

SAME = 1e-6


def same_dir(a, b):
    return np.linalg.norm(np.asarray(a) - np.asarray(b)) < SAME


class Face:
    def __init__(self, index, pos, dirs, mids=None):
        self.index = index
        self.pos = list(pos)  # three complex numbers: C, M, V
        self.dirs = [np.asarray(d, dtype=float) for d in dirs]
        self.mids = mids  # corner pair (sorted) -> direction inside that edge


def isometry(a, b, a2, b2, mirror):
    """The isometry taking a -> a2 and the direction a->b onto a2->b2
    (mirrored first when mirror)."""
    def f(z):
        return z.conjugate() if mirror else z
    fa, fb = f(a), f(b)
    rot = (b2 - a2) / (fb - fa)
    rot /= abs(rot)
    return lambda z: (f(z) - fa) * rot + a2


def side(a, b, p):
    return ((b - a).conjugate() * (p - a)).imag


def shape(face):
    return Polygon([(z.real, z.imag) for z in face.pos])


class FanNet:
    def __init__(self):
        self.faces = []

    def overlaps_any(self, faces, tol=1e-7):
        for g in faces:
            sg = shape(g)
            for f in self.faces:
                if sg.intersection(shape(f)).area > tol * sg.area:
                    return True
        return False

    def shared_edges(self, faces):
        """(consistent, count) of net edges shared between the new faces and
        the placed ones."""
        count = 0
        for g in faces:
            for f in self.faces:
                for i in range(3):
                    for j in range(3):
                        if i == j:
                            continue
                        # edge (i, j) of g against any edge of f at the same place
                        for k in range(3):
                            for l in range(3):
                                if k == l:
                                    continue
                                if abs(g.pos[i] - f.pos[k]) < 1e-9 and \
                                        abs(g.pos[j] - f.pos[l]) < 1e-9:
                                    if not (same_dir(g.dirs[i], f.dirs[k]) and
                                            same_dir(g.dirs[j], f.dirs[l])):
                                        return False, count
                                    key = (min(i, j), max(i, j))
                                    if g.mids and f.mids and {i, j} == {k, l} and \
                                            not same_dir(g.mids[key], f.mids[key]):
                                        return False, count
                                    count += 1
        return True, count // 2

    def place(self, faces):
        self.faces.extend(faces)

    def candidates(self, group, edges=((0, 1), (1, 2), (0, 2))):
        """Every placement of the group across a matching edge."""
        out = []
        for g in group:
            for i, j in edges:
                for f in self.faces:
                    if not (same_dir(g.dirs[i], f.dirs[i]) and same_dir(g.dirs[j], f.dirs[j])):
                        continue
                    third = 3 - i - j
                    for mirror in (False, True):
                        T = isometry(g.pos[i], g.pos[j], f.pos[i], f.pos[j], mirror)
                        if side(f.pos[i], f.pos[j], T(g.pos[third])) * \
                                side(f.pos[i], f.pos[j], f.pos[third]) >= 0:
                            continue
                        moved = [Face(h.index, [T(z) for z in h.pos], h.dirs, h.mids)
                                 for h in group]
                        out.append(moved)
        return out

    def attach(self, group, prefer="most", edges=((0, 1), (1, 2), (0, 2))):
        best = None
        for moved in self.candidates(group, edges):
            if self.overlaps_any(moved):
                continue
            ok, n = self.shared_edges(moved)
            if not ok:
                continue
            key = -n if prefer == "most" else n
            pts = [z for f in self.faces + moved for z in f.pos]
            xs = [z.real for z in pts]
            ys = [z.imag for z in pts]
            area = (max(xs) - min(xs)) * (max(ys) - min(ys))
            if best is None or (key, area) < best[0]:
                best = ((key, area), moved)
        if best is None:
            return False
        self.place(best[1])
        return True

    def place_apart(self, group, gap=0.1):
        """Places the group to the right of the net, not touching it."""
        xs = [z.real for f in self.faces for z in f.pos]
        gx = [z.real for f in group for z in f.pos]
        gy = [z.imag for f in group for z in f.pos]
        ys = [z.imag for f in self.faces for z in f.pos]
        dx = max(xs) + gap * (max(xs) - min(xs)) - min(gx)
        dy = (max(ys) + min(ys)) / 2 - (max(gy) + min(gy)) / 2
        self.place([Face(h.index, [z + complex(dx, dy) for z in h.pos], h.dirs, h.mids)
                    for h in group])

    def vertices(self, tol=1e-9):
        """Net vertex ids: one per (position, direction). Returns (points,
        directions, faces in index order as id triples)."""
        pts, dirs, ids = [], [], {}
        faces = sorted(self.faces, key=lambda f: f.index)
        out = []
        for f in faces:
            tri = []
            for k in range(3):
                z, d = f.pos[k], f.dirs[k]
                found = None
                for m, (q, e) in enumerate(zip(pts, dirs)):
                    if abs(q - z) < tol and same_dir(d, e):
                        found = m
                        break
                if found is None:
                    pts.append(z)
                    dirs.append(d)
                    found = len(pts) - 1
                tri.append(found)
            out.append(tri)
        return pts, dirs, out


def template_face(index, args, c_angle, dirs, scale=1.0, mids=None):
    """C at 0, M at distance scale on arg M, V at scale / cos(c_angle) on arg V."""
    _, am, av = args
    pos = [0j, scale * cmath.exp(1j * am), scale / math.cos(c_angle) * cmath.exp(1j * av)]
    return Face(index, pos, dirs, mids)


def best_layout(net, groups, prefer="most"):
    """Attaches the groups (each a list of Faces in its own picture) to the
    net, searching every combination of attachments; keeps the one with the
    most (or least) shared edges, then the smallest box."""
    best = [None]

    def area(faces):
        pts = [z for f in faces for z in f.pos]
        xs = [z.real for z in pts]
        ys = [z.imag for z in pts]
        return (max(xs) - min(xs)) * (max(ys) - min(ys))

    def search(i, shared):
        if i == len(groups):
            key = (-shared if prefer == "most" else shared, area(net.faces))
            if best[0] is None or key < best[0][0]:
                best[0] = (key, list(net.faces))
            return
        for moved in net.candidates(groups[i]):
            if net.overlaps_any(moved):
                continue
            ok, n = net.shared_edges(moved)
            if not ok:
                continue
            keep = len(net.faces)
            net.place(moved)
            search(i + 1, shared + n)
            del net.faces[keep:]
    search(0, 0)
    if best[0] is None:
        return False
    net.faces = best[0][1]
    return True
