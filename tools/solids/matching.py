"""A simulation of what the net builder does with a stored table: the links
of the solid and net faces with their use counts, the corner angles (single
precision, as the store keeps them), the net-to-solid face matching with its
seed rules, and the ear clipping of the faces.  The generator runs it on its
own output so that what the program finds is what was built."""

import math
import sys

import numpy as np

sys.setrecursionlimit(20000)

NEARLY = 0.0025


def f32(x):
    return float(np.float32(x))


def link(faces, nverts):
    """Adjacency by shared vertex ids, as LinkSolidFaces / LinkNetFaceRange
    do it (for a range starting at 0): (neighbour, matching corner) per edge,
    and the use count of every vertex."""
    nb = [[-1] * len(f) for f in faces]
    mt = [[-1] * len(f) for f in faces]
    use = [0] * max(nverts, 1 + max((max(f) for f in faces if f), default=0))
    for a, fa in enumerate(faces):
        na = len(fa)
        for c in range(na):
            use[fa[c]] += 1
            if nb[a][c] != -1:
                continue
            v0, v1 = fa[c], fa[(c + 1) % na]
            for i in range(a + 1, len(faces)):
                fi = faces[i]
                ni = len(fi)
                for l in range(ni):
                    if fi[l] == v0 and fi[(l - 1) % ni] == v1:
                        nb[a][c] = i
                        mt[a][c] = l
                        nb[i][(l - 1) % ni] = a
                        mt[i][(l - 1) % ni] = (c + 1) % na
    return nb, mt, use


def corner_angles(pts):
    n = len(pts)
    out = []
    for k in range(n):
        p, c, q = pts[(k - 1) % n], pts[k], pts[(k + 1) % n]
        a = np.asarray(p, float) - c
        b = np.asarray(q, float) - c
        la, lb = np.linalg.norm(a), np.linalg.norm(b)
        if la == 0 or lb == 0:
            out.append(0.0)
            continue
        d = max(-1.0, min(1.0, float(np.dot(a, b) / (la * lb))))
        out.append(f32(math.acos(d)))
    return out


class Matching:
    """AssignFaceTiles on one table."""

    def __init__(self, solid_id, net_xy, net_faces, solid_xyz, solid_faces):
        self.id = solid_id
        self.net_faces = net_faces
        self.solid_faces = solid_faces or []
        self.nnb, self.nmt, self.nuse = link(net_faces, len(net_xy))
        self.snb, self.smt, self.suse = link(self.solid_faces, len(solid_xyz) if solid_xyz else 0)
        self.nang = [corner_angles([np.asarray(net_xy[i]) for i in f]) for f in net_faces]
        self.sang = [corner_angles([np.asarray(solid_xyz[i]) for i in f]) for f in self.solid_faces]
        self.source = [-1] * len(net_faces)
        self.offset = [-1] * len(net_faces)
        self.mismatch = 0
        self.seed = None

    def congruent(self, a, b, c, d):
        n = len(self.net_faces[a])
        if c < 0 or c >= len(self.solid_faces) or len(self.solid_faces[c]) != n:
            return False
        return all(abs(self.nang[a][(b + k) % n] - self.sang[c][(d + k) % n]) < NEARLY
                   for k in range(n))

    def set_tile(self, a, b, c, d):
        n = len(self.net_faces[a])
        if n == 0:
            return
        self.source[a] = c
        self.offset[a] = (n + d - b) % n
        if not self.congruent(a, b, c, d):
            self.mismatch = 1

    def propagate(self, a):
        n = len(self.net_faces[a])
        for i in range(n):
            c = self.nnb[a][i]
            if c < 0 or self.source[c] != -1:
                continue
            s = self.source[a]
            j = (i + self.offset[a]) % n
            if s < 0 or j >= len(self.snb[s]):
                continue
            nbr = self.snb[s][j]
            if nbr < 0:
                continue
            self.set_tile(c, self.nmt[a][i], nbr, self.smt[s][j])
            self.propagate(c)

    def run(self):
        sid = self.id
        nf = len(self.net_faces)
        if sid == 13:
            seeds = [(0, 0), (1, 6), (2, 37), (3, 11), (4, 14), (5, 2), (6, 5), (7, 51), (8, 39),
                     (9, 56)]
            for a, b in seeds:
                c = self.snb[b][0]
                for net, sol in ((6 * a + 5, b), (6 * a + 2, c), (6 * a + 4, self.snb[b][3]),
                                 (6 * a + 3, self.snb[b][4]), (6 * a + 1, self.snb[c][3]),
                                 (6 * a, self.snb[c][4])):
                    self.set_tile(net, 0, sol, 0)
            return self
        if sid == 20:
            for f in range(0, min(nf, 67), 6):
                self.set_tile(f, 0, f, 0)
                self.propagate(f)
            return self
        if sid == 21:
            for f in range(nf):
                self.set_tile(f, 0, 0, 0)
            self.source = [-1] * nf
            self.offset = [-1] * nf
            picked = [False] * len(self.solid_faces)
            for f in range(5, nf, 11):
                for s, face in enumerate(self.solid_faces):
                    if picked[s] or len(face) != 5:
                        continue
                    ang = self.sang[s]
                    if all(abs(ang[k] - ang[(k + 1) % 5]) < NEARLY for k in range(5)):
                        picked[s] = True
                        self.set_tile(f, 0, s, 0)
                        self.propagate(f)
                        break
            return self
        self.seed_search()
        return self

    def seed_search(self):
        if not self.solid_faces or not self.net_faces:
            return
        maxc = max(len(f) for f in self.net_faces)
        for exact in (True, False):
            for c in range(len(self.net_faces)):
                fc = self.net_faces[c]
                if len(fc) != maxc:
                    continue
                h = -1
                for k in range(len(fc)):
                    if self.nnb[c][k] >= 0:
                        h = k
                if h < 0:
                    continue
                g, e = self.nnb[c][h], self.nmt[c][h]
                if self.id == 68:
                    r = 1
                elif self.id == 23:
                    r = 5
                else:
                    r = next((s for s, f in enumerate(self.solid_faces) if len(f) == len(fc)), -1)
                if r < 0:
                    continue
                fr = self.solid_faces[r]
                n = len(fr)
                u0, u1 = self.nuse[fc[h]], self.nuse[fc[(h + 1) % len(fc)]]
                for i in range(n):
                    nbr = self.snb[r][i]
                    if nbr < 0 or len(self.solid_faces[nbr]) != len(self.net_faces[g]):
                        continue
                    s0, s1 = self.suse[fr[i]], self.suse[fr[(i + 1) % n]]
                    if exact:
                        ok = u0 == s0 and u1 == s1
                    else:
                        ok = (u0 < s0 and u1 < s1) or (u0 > s0 and u1 > s1)
                    if not ok:
                        continue
                    if not self.congruent(c, h, r, i):
                        continue
                    if not self.congruent(g, e, nbr, self.smt[r][i]):
                        continue
                    if self.id == 12:
                        c, h, r, i = 0, 0, 5, 3
                        g, e = self.nnb[0][0], self.nmt[0][0]
                        nbr = self.snb[5][3]
                    self.seed = (exact, c, h, r, i)
                    self.set_tile(c, h, r, i)
                    self.set_tile(g, e, nbr, self.smt[r][i])
                    self.propagate(c)
                    self.propagate(g)
                    return


def polygon_area(pts):
    a = 0.0
    for i in range(len(pts)):
        a += pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
    return a / 2.0


def point_in_triangle_strict(p, a, b, c):
    p, a, b, c = (np.float32(v) for v in (p, a, b, c))
    det = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1])
    if det == 0:
        return False
    w0 = ((b[1] - c[1]) * (p[0] - c[0]) + (c[0] - b[0]) * (p[1] - c[1])) / det
    w1 = ((c[1] - a[1]) * (p[0] - c[0]) + (a[0] - c[0]) * (p[1] - c[1])) / det
    w2 = 1 - w0 - w1
    return w0 > 0 and w1 > 0 and w2 > 0


def ear_clip(pts, convex_test=True):
    """TriangulateFace: d starts at corner 0 and is advanced first, so the
    first candidate is (1, 2, 3). With convex_test an ear must also turn the
    polygon's way. Returns the triangles as corner index triples, or None
    when no ear is found in a full turn."""
    idx = list(range(len(pts)))
    if len(idx) < 3:
        return []
    sign = 1 if polygon_area(pts) > 0 else -1
    tris = []
    d = 0
    misses = 0
    while len(idx) > 3:
        d = (d + 1) % len(idx)
        e = (d + 1) % len(idx)
        q = (e + 1) % len(idx)
        a, b, c = pts[idx[d]], pts[idx[e]], pts[idx[q]]
        ok = True
        if convex_test and sign * polygon_area([a, b, c]) <= 0:
            ok = False
        if ok:
            for j in idx:
                if j in (idx[d], idx[e], idx[q]):
                    continue
                if point_in_triangle_strict(pts[j], a, b, c):
                    ok = False
                    break
        if ok:
            tris.append((idx[d], idx[e], idx[q]))
            del idx[e]
            if e < d:
                d -= 1
            misses = 0
        else:
            misses += 1
            if misses > 2 * len(idx):
                return None
    tris.append(tuple(idx))
    return tris
