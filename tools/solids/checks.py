"""The checks of the stored tables, run by gen_solid_tables.py --check: the
listed counts and options, topology, the convex hull by qhull, planarity,
winding, overlaps, congruence, the face matching, the ear clipping, the
lookup of random directions, the crosses' directions, the fixed bounds and
the conformal dodecahedron on the dodecahedron's net. One line per stored
SolidId; the first violation stops the run."""

import math
import random
import shutil
import subprocess

import numpy as np

import geom
import matching
import recipes_reuleaux
import unfold

# SolidId: (faces, net vertices, solid vertices or None, corner counts)
LISTED = {
    0: (24, 50, 26, {4}), 1: (26, 46, 24, {3, 4}), 2: (32, 118, 60, {5, 6}),
    3: (32, 58, 30, {3, 5}), 4: (38, 46, 24, {3, 4}), 5: (60, 122, 62, {4}),
    6: (62, 118, 60, {3, 4, 5}), 7: (14, 22, 12, {3, 4}), 8: (30, 62, 32, {4}),
    9: (12, 38, 20, {5}), 10: (33, 72, None, {3, 4}), 11: (13, 44, None, {3, 4}),
    12: (24, 74, 38, {5}), 13: (60, 200, 193, {5}), 15: (4, 12, None, {3}),
    16: (4, 6, 5, {3}), 17: (20, 22, 12, {3}), 18: (6, 14, 8, {4}), 19: (8, 10, 6, {3}),
    20: (72, 240, 306, {4, 10}), 21: (132, 408, 170, {4, 5}), 23: (20, 22, 12, {3}),
    24: (8, 9, None, {3}), 28: (8, 9, None, {3}), 29: (3, 8, None, {4}),
    30: (20, 16, None, {3}), 31: (10, 15, None, {3}), 32: (12, 10, None, {3}),
    33: (6, 7, None, {3}), 34: (4, 11, None, {3}), 35: (12, 11, None, {3}),
    36: (24, 19, None, {3}), 65: (24, 19, None, {3}), 37: (12, 13, None, {3}),
    38: (24, 19, None, {3}), 39: (24, 23, None, {3}), 40: (20, 19, None, {3}),
    41: (24, 23, None, {3}), 42: (36, 31, None, {3}), 70: (36, 31, None, {3}),
    43: (48, 37, None, {3}), 61: (48, 37, None, {3}), 46: (48, 55, None, {3}),
    66: (48, 55, None, {3}), 47: (24, 53, None, {3}), 51: (24, 53, None, {3}),
    52: (6, 7, None, {3}), 53: (12, 19, None, {3}), 54: (24, 19, None, {3}),
    55: (48, 56, None, {3}), 56: (48, 56, None, {3}), 57: (24, 30, None, {3}),
    58: (16, 18, None, {3}), 59: (8, 15, None, {3}), 60: (96, 144, None, {3}),
    64: (96, 144, None, {3}), 62: (22, 32, None, {3}), 63: (22, 32, None, {3}),
    67: (20, 22, 12, {3}), 68: (20, 22, 12, {3}), 69: (8, 10, 6, {3}),
    71: (36, 41, None, {3}), 72: (120, 99, 62, {3}), 75: (6, 16, 8, {4}),
    83: (6, 6, 5, {3}),
}
CONVEX = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 16, 17, 18, 19, 23, 67, 68, 69, 75}
VISIBLE = {13: (60, 92), 20: (72, 110), 21: (132, 170)}
ONE_PIECE_ALL_VERTICES = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 16, 17, 18, 19, 23, 67, 68, 69, 75}


class Fail(Exception):
    pass


def need(cond, sid, what):
    if not cond:
        raise Fail("SolidId %d: %s" % (sid, what))


def used_solid(t):
    return sorted({i for f in t.solid_faces for i in f})


def euler(t):
    used = used_solid(t)
    edges = set()
    for f in t.solid_faces:
        for k in range(len(f)):
            edges.add(frozenset((f[k], f[(k + 1) % len(f)])))
    return len(used) - len(edges) + len(t.solid_faces)


def closed_and_opposite(t):
    directed = {}
    for f in t.solid_faces:
        for k in range(len(f)):
            e = (f[k], f[(k + 1) % len(f)])
            if e in directed:
                return False
            directed[e] = 1
    return all((b, a) in directed for a, b in directed)


def qhull_faces(points):
    """Facets of the convex hull as vertex sets, by qhull's qconvex (coplanar
    facets merged), with its area and volume."""
    exe = shutil.which("qconvex")
    if not exe:
        return None
    text = "3\n%d\n" % len(points) + "\n".join("%.17g %.17g %.17g" % tuple(p) for p in points)
    out = subprocess.run([exe, "i", "FS"], input=text, capture_output=True, text=True,
                         check=True).stdout.split("\n")
    n = int(out[0])
    facets = [frozenset(int(x) for x in out[1 + k].split()) for k in range(n)]
    fs = next(line.split() for line in out[1 + n:] if line.startswith("2 "))
    return facets, float(fs[1]), float(fs[2])


def polygon_area3(pts):
    return np.linalg.norm(geom.face_normal(pts)) / 2


def planarity(pts):
    n = geom.unit(geom.face_normal(pts))
    return max(abs(np.dot(p - pts[0], n)) for p in pts)


def congruence_error(t, m):
    """Largest corner-angle difference between a net face and the solid
    face it shows."""
    worst = 0.0
    for f, face in enumerate(t.net_faces):
        s, o = m.source[f], m.offset[f]
        if s < 0:
            continue
        n = len(face)
        for k in range(n):
            worst = max(worst, abs(m.nang[f][k] - m.sang[s][(k + o) % n]))
    return worst


def direction_in_triangle(a, b, c, p, eps=1e-12):
    """Vertices clockwise seen from outside; edges count as inside."""
    return (np.dot(p, np.cross(a, b)) <= eps and np.dot(p, np.cross(b, c)) <= eps and
            np.dot(p, np.cross(c, a)) <= eps and np.dot(p, a + b + c) > 0)


def render_point(t, m, f, k):
    s, o = m.source[f], m.offset[f]
    n = len(t.net_faces[f])
    return np.asarray(t.solid_xyz[t.solid_faces[s][(k + o) % n]], dtype=float)


def check_table(t, sid, by_id):
    faces_n, net_n, solid_n, corners = LISTED[sid]
    need(len(t.net_faces) == faces_n, sid, "face count %d" % len(t.net_faces))
    maxnet = 1 + max(i for f in t.net_faces for i in f)
    need(maxnet == net_n and len(t.net_xy) == net_n, sid, "largest net id %d" % maxnet)
    need({len(f) for f in t.net_faces} == corners, sid, "corner counts")
    maxsolid = None
    chi = None
    worst = 0.0
    pieces = unfold.net_pieces_undirected(t.net_faces)
    if t.solid_faces is not None:
        maxsolid = 1 + max(i for f in t.solid_faces for i in f)
        need(maxsolid == solid_n, sid, "largest solid id %d" % maxsolid)
        need(len(t.solid_faces) == faces_n, sid, "solid face count")
        need({len(f) for f in t.solid_faces} == corners, sid, "solid corner counts")
        V = [np.asarray(p, dtype=float) for p in t.solid_xyz]
        chi = euler(t)
        if sid != 72:
            need(chi == 2, sid, "Euler characteristic %d" % chi)
            need(closed_and_opposite(t), sid, "a solid edge not shared in opposite directions")
            for f in t.solid_faces:
                need(planarity([V[i] for i in f]) < 1e-9, sid, "a solid face is not planar")
            vol = geom.signed_volume(V, t.solid_faces)
            if sid != 83:
                need(vol < 0, sid, "faces not clockwise from outside (volume %g)" % vol)
            for f in t.net_faces:
                need(unfold.shoelace([t.net_xy[i] for i in f]) < 0, sid,
                     "a net face with non-negative area")
        if sid in CONVEX:
            used = used_solid(t)
            q = qhull_faces([V[i] for i in used])
            if q is not None:
                facets, area, volume = q
                mine = {frozenset(used.index(i) for i in f) for f in t.solid_faces}
                need(set(facets) == mine, sid, "qconvex facets differ")
                my_area = sum(polygon_area3([V[i] for i in f]) for f in t.solid_faces)
                need(abs(area - my_area) < 1e-9 * max(1, area), sid, "qconvex area")
                need(abs(volume + geom.signed_volume(V, t.solid_faces)) < 1e-9, sid,
                     "qconvex volume")
        if sid in VISIBLE:
            nf, nv = VISIBLE[sid]
            need(len(t.solid_faces) == nf and len(used_solid(t)) == nv, sid,
                 "visible surface counts")
        if sid in ONE_PIECE_ALL_VERTICES:
            need(len({i for f in t.net_faces for i in f}) == 2 * len(used_solid(t)) - 4 + 2 * pieces,
                 sid, "net ids against 2V - 4 + 2p")
        m = matching.Matching(sid, t.net_xy, t.net_faces, t.solid_xyz, t.solid_faces).run()
        found = list(zip(m.source, m.offset))
        need(found == t.expected, sid, "the face matching differs from the construction")
        if sid == 72:
            pass
        else:
            need(all(s >= 0 for s in m.source), sid, "a net face gets no source")
            need(m.mismatch == (1 if sid == 21 else 0), sid, "the tile-mismatch byte")
            worst = congruence_error(t, m)
            need(worst < matching.NEARLY, sid, "congruence %g" % worst)
            # linked net edges of equal length as solid edges
            for f, face in enumerate(t.net_faces):
                n = len(face)
                for k in range(n):
                    a, b = np.asarray(t.net_xy[face[k]]), np.asarray(t.net_xy[face[(k + 1) % n]])
                    A, B = render_point(t, m, f, k), render_point(t, m, f, (k + 1) % n)
                    need(abs(np.linalg.norm(a - b) - np.linalg.norm(A - B)) < 1e-9, sid,
                         "a net edge differs in length from its solid edge")
            check_lookup(t, m, sid)
        if sid in (18, 75):
            check_cross(t, m, sid)
    if getattr(t, "kind", "") == "reuleaux":
        # The triangles reach past the cells' visible regions (the region test
        # hides the rest); the regions themselves must not overlap.
        need(not unfold.overlaps(recipes_reuleaux.region_polygons(t)), sid, "net regions overlap")
    else:
        need(not unfold.overlaps([[t.net_xy[i] for i in f] for f in t.net_faces]), sid,
             "net faces overlap")
    # ear clipping of every face
    for f in t.net_faces:
        pts = [np.asarray(t.net_xy[i]) for i in f]
        tris = matching.ear_clip(pts, convex_test=True)
        need(tris is not None, sid, "a face finds no ear")
        a = sum(abs(matching.polygon_area([pts[i] for i in tri])) for tri in tris)
        need(abs(a - abs(matching.polygon_area(pts))) < 1e-9, sid, "ear clipping loses area")
        if len(f) > 3:
            plain = matching.ear_clip(pts, convex_test=False)
            need(plain is not None and abs(sum(abs(matching.polygon_area([pts[i] for i in tri]))
                                               for tri in plain) - a) < 1e-9, sid,
                 "the ear clipping without a convexity test cuts the face wrongly")
    if getattr(t, "kind", "") == "reuleaux":
        b = recipes_reuleaux.region_bounds_of(t, 360)
        fx = t.fixed
        for got, want in zip(b, fx):
            need(abs(got - want) < 0.01 * max(fx[1] - fx[0], fx[3] - fx[2]), sid,
                 "fixed bounds %s against %s" % (b, fx))
    if sid in (60, 64):
        need(abs(t.net_xy[22][1] - t.net_xy[50][1]) < 10, sid, "split line")
    if sid == 72:
        check_72(t, by_id[9])
    return maxnet, maxsolid, chi, pieces, worst


def check_lookup(t, m, sid, n=10000):
    """Every random direction lies in exactly one face triangle (fans from
    the ear clipping, corners on the solid)."""
    if sid in (13, 20, 21, 83, 72):
        return
    tris = []
    for f, face in enumerate(t.net_faces):
        pts = [np.asarray(t.net_xy[i]) for i in face]
        for tri in matching.ear_clip(pts):
            tris.append([render_point(t, m, f, k) for k in tri])
    rng = np.random.default_rng(sid)
    P = rng.normal(size=(n, 3))
    P /= np.linalg.norm(P, axis=1)[:, None]
    A = np.array([t3[0] for t3 in tris])
    B = np.array([t3[1] for t3 in tris])
    C = np.array([t3[2] for t3 in tris])
    eps = 1e-12
    inside = ((P @ np.cross(A, B).T <= eps) & (P @ np.cross(B, C).T <= eps) &
              (P @ np.cross(C, A).T <= eps) & (P @ (A + B + C).T > 0))
    hits = inside.sum(axis=1)
    need(bool(np.all(hits == 1)), sid, "a direction lies in %d face triangles" %
         int(hits[np.argmax(hits != 1)]))


def check_cross(t, m, sid):
    """The rendered corner directions of the crosses: net (x, y) in cell
    (column, row), s = 2u - 1, t = 2v - 1; the table holds (-d.x, -d.y, d.z)."""
    import recipes_poly
    cells, dirs = recipes_poly.cube_cells(sid == 75)
    for f, face in enumerate(t.net_faces):
        for k, i in enumerate(face):
            x, y = np.asarray(t.net_xy[i]) * math.sqrt(3) / 2
            s_face = m.source[f]
            col, row = cells[s_face]
            s, tt = 2 * (x - col) - 1, 2 * (y - row) - 1
            d = np.array(dirs[s_face](s, tt), dtype=float)
            P = render_point(t, m, f, k) * math.sqrt(3)
            need(np.allclose(np.array([-P[0], -P[1], P[2]]), d), sid,
                 "a cross corner shows the wrong direction")


def check_72(t, t9):
    for p, face in enumerate(t9.net_faces):
        pent = [np.asarray(t9.net_xy[i]) for i in face]
        for j in range(10):
            f = 10 * p + j
            need(t.face_layer[f] == p, 72, "layer of face %d" % f)
            for i in t.net_faces[f]:
                q = np.asarray(t.net_xy[i])
                # on pentagon p: inside or on its outline
                from shapely.geometry import Point, Polygon
                need(Polygon(pent).buffer(1e-9).contains(Point(q)), 72,
                     "face %d leaves net face %d of the dodecahedron" % (f, p))


def run(tables, by_id):
    try:
        for sid in sorted(by_id):
            t = by_id[sid]
            maxnet, maxsolid, chi, pieces, worst = check_table(t, sid, by_id)
            print("SolidId %3d %-22s faces %3d corners %-7s net %3d solid %4s chi %2s "
                  "pieces %2d congruence %.1e%s" % (
                      sid, t.name, len(t.net_faces),
                      ",".join(str(c) for c in sorted({len(f) for f in t.net_faces})), maxnet,
                      maxsolid if maxsolid is not None else "-", chi if chi is not None else "-",
                      pieces, worst, "  (assumed)" if t.assumption else ""))
    except Fail as e:
        print("FAILED: %s" % e)
        return False
    return True
