"""The stored polyhedra: coordinates of each convex solid (Archimedean and
Platonic solids and the duals of some), and the visible surfaces of three
star polyhedra."""

import math

import numpy as np
from shapely.geometry import LineString, Polygon
from shapely.ops import polygonize, unary_union

import geom
from geom import PHI, all_perms, even_perms, sign_variants


def points_truncated_icosahedron():
    pts = []
    for t in [(0, 1, 3 * PHI), (1, 2 + PHI, 2 * PHI), (PHI, 2, PHI ** 3)]:
        for e in even_perms(t):
            pts += sign_variants(e)
    return pts


def points_rhombicuboctahedron():
    pts = []
    for p in all_perms((1, 1, 1 + math.sqrt(2))):
        pts += sign_variants(p)
    return pts


def points_icosidodecahedron():
    pts = []
    for t in [(0, 0, PHI), (0.5, PHI / 2, PHI * PHI / 2)]:
        for e in even_perms(t):
            pts += sign_variants(e)
    return pts


def points_snub_cube():
    t = 1.839286755214161
    pts = []
    base = (1, 1 / t, t)
    for sx in (1, -1):
        for sy in (1, -1):
            for sz in (1, -1):
                plus = sum(1 for s in (sx, sy, sz) if s > 0)
                v = (sx * base[0], sy * base[1], sz * base[2])
                if plus % 2 == 1:
                    perms = even_perms(v)
                else:
                    perms = [(v[1], v[0], v[2]), (v[0], v[2], v[1]), (v[2], v[1], v[0])]
                pts += perms
    return pts


def points_rhombicosidodecahedron():
    pts = []
    for t in [(1, 1, PHI ** 3), (PHI * PHI, PHI, 2 * PHI), (2 + PHI, 0, PHI * PHI)]:
        for e in even_perms(t):
            pts += sign_variants(e)
    return pts


def points_cuboctahedron():
    pts = []
    for p in all_perms((1, 1, 0)):
        pts += sign_variants(p)
    return pts


def points_dodecahedron():
    pts = sign_variants((1, 1, 1))
    for e in even_perms((0, 1 / PHI, PHI)):
        pts += sign_variants(e)
    return pts


def points_icosahedron():
    pts = []
    for e in even_perms((0, 1, PHI)):
        pts += sign_variants(e)
    return pts


def points_icosahedron_polar():
    """The icosahedron with its poles on the y axis, the upper ring's first
    vertex towards +z and the lower ring turned by 36 degrees: the poles of
    the icosahedral map, and equatorial edge midpoints at 18 degrees from z."""
    pts = [(0.0, 1.0, 0.0), (0.0, -1.0, 0.0)]
    y, r = 1.0 / math.sqrt(5.0), 2.0 / math.sqrt(5.0)
    for k in range(5):
        a = 2.0 * math.pi * k / 5.0
        pts.append((r * math.sin(a), y, r * math.cos(a)))
        b = a + math.pi / 5.0
        pts.append((r * math.sin(b), -y, r * math.cos(b)))
    return pts


def points_octahedron():
    pts = []
    for p in all_perms((1, 0, 0)):
        pts += sign_variants(p)
    return pts


def convex(points):
    v, f = geom.convex_solid(points)
    v = geom.normalise_radius(v)
    f = geom.sort_faces(v, f)
    return geom.renumber_vertices(v, f)


def dual(points):
    v, f = geom.convex_solid(points)
    return convex(geom.polar_dual_points(v, f))


CONVEX = {
    0: lambda: dual(points_rhombicuboctahedron()),
    1: lambda: convex(points_rhombicuboctahedron()),
    2: lambda: convex(points_truncated_icosahedron()),
    3: lambda: convex(points_icosidodecahedron()),
    4: lambda: convex(points_snub_cube()),
    5: lambda: dual(points_rhombicosidodecahedron()),
    6: lambda: convex(points_rhombicosidodecahedron()),
    7: lambda: convex(points_cuboctahedron()),
    8: lambda: dual(points_icosidodecahedron()),
    9: lambda: convex(points_dodecahedron()),
    12: lambda: dual(points_snub_cube()),
    17: lambda: convex(points_icosahedron_polar()),
    19: lambda: convex(points_octahedron()),
    23: lambda: convex(points_icosahedron()),
}


# Visible surfaces of self-intersecting polyhedra -------------------------

def plane_frame(n, d):
    n = geom.unit(n)
    o = n * d
    a = np.array([1.0, 0, 0]) if abs(n[0]) < 0.9 else np.array([0, 1.0, 0])
    e1 = geom.unit(np.cross(n, a))
    e2 = np.cross(n, e1)  # (e1, e2, n) right-handed: seen from +n
    return o, e1, e2, n


def visible_surface(polys, tol=1e-9):
    """The boundary of the region of non-zero winding number of the closed
    surface made by the polygons (each a list of 3-D points, wound
    counter-clockwise seen from outside). Returns faces as lists of 3-D
    points wound clockwise seen from outside."""
    planes = []
    for poly in polys:
        n = geom.unit(geom.face_normal(poly))
        d = float(np.dot(n, poly[0]))
        for pl in planes:
            if np.linalg.norm(pl[0] - n) < 1e-7 and abs(pl[1] - d) < 1e-7:
                pl[2].append(poly)
                break
        else:
            planes.append([n, d, [poly]])
    size = max(np.linalg.norm(p) for poly in polys for p in poly) * 4
    faces = []
    for n, d, mine in planes:
        o, e1, e2, n = plane_frame(n, d)
        to2 = lambda p: (float(np.dot(p - o, e1)), float(np.dot(p - o, e2)))
        to3 = lambda q: o + q[0] * e1 + q[1] * e2
        region = unary_union([Polygon([to2(p) for p in poly]).buffer(0) for poly in mine])
        # Filled star polygons: use the polygon's own winding region (the
        # even-odd fill misses a pentagram's centre).
        fills = []
        for poly in mine:
            pts2 = [to2(p) for p in poly]
            ring = LineString(pts2 + [pts2[0]])
            cells = list(polygonize(unary_union([ring])))
            fills.extend(cells)
        region = unary_union(fills)
        lines = [region.boundary]
        for m, e, _ in planes:
            if np.linalg.norm(np.cross(m, n)) < 1e-9:
                continue
            # Line of intersection of the two planes, in this plane.
            u = np.cross(n, m)
            A = np.array([n, m, u])
            p0 = np.linalg.solve(A, np.array([d, e, 0.0]))
            a2, b2 = np.array(to2(p0)), np.array([np.dot(u, e1), np.dot(u, e2)])
            b2 = b2 / np.linalg.norm(b2)
            lines.append(LineString([tuple(a2 - size * b2), tuple(a2 + size * b2)]))
        cells = [c for c in polygonize(unary_union(lines))
                 if c.area > 1e-12 and region.contains(c.representative_point())]
        kept = {1: [], -1: []}
        for c in cells:
            q = c.representative_point()
            p = to3((q.x, q.y))
            eps = 1e-6
            w_front = geom.winding_number(p + eps * n, polys)
            w_back = geom.winding_number(p - eps * n, polys)
            if (w_front == 0) != (w_back == 0):
                kept[1 if w_front == 0 else -1].append(c)
        for side, cs in kept.items():
            if not cs:
                continue
            merged = unary_union(cs)
            geoms = list(merged.geoms) if hasattr(merged, "geoms") else [merged]
            for g in geoms:
                ring = list(g.exterior.coords)[:-1]
                ring = drop_collinear(ring)
                pts3 = [to3(q) for q in ring]
                outward = n * side
                # clockwise seen from outside
                if np.dot(geom.face_normal(pts3), outward) > 0:
                    pts3 = pts3[::-1]
                faces.append(pts3)
    return faces


def drop_collinear(ring, tol=1e-9):
    out = list(ring)
    changed = True
    while changed and len(out) > 3:
        changed = False
        for i in range(len(out)):
            a, b, c = np.array(out[i - 1]), np.array(out[i]), np.array(out[(i + 1) % len(out)])
            cr = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0])
            if abs(cr) < tol * max(1.0, np.linalg.norm(c - a) ** 2):
                del out[i]
                changed = True
                break
    return out


def faces_from_points(face_points, tol=1e-7):
    verts = []
    faces = []
    for fp in face_points:
        ids = []
        for p in fp:
            for j, v in enumerate(verts):
                if np.linalg.norm(v - p) < tol:
                    ids.append(j)
                    break
            else:
                verts.append(np.asarray(p, dtype=float))
                ids.append(len(verts) - 1)
        faces.append(ids)
    return verts, faces


def ccw_from_outside(pts):
    """Counter-clockwise seen from outside (normal away from the origin)."""
    n = geom.face_normal(pts)
    c = np.mean(pts, axis=0)
    return pts if np.dot(n, c) > 0 else pts[::-1]


def five_tetrahedra_polys():
    """The compound of five tetrahedra on the dodecahedron's vertices."""
    dv = [np.array(p, dtype=float) for p in geom.dedupe(points_dodecahedron())]
    # The edge of an inscribed tetrahedron is a dodecahedron face diagonal
    # times sqrt 2: vertices at distance 2 sqrt(2) / PHI ... find them as
    # sets of 4 vertices pairwise at the tetrahedron's edge length.
    r = np.linalg.norm(dv[0])
    edge = r * math.sqrt(8.0 / 3.0)
    close = lambda a, b: abs(np.linalg.norm(a - b) - edge) < 1e-6
    tets = []
    for i in range(len(dv)):
        for j in range(i + 1, len(dv)):
            if not close(dv[i], dv[j]):
                continue
            for k in range(j + 1, len(dv)):
                if not (close(dv[i], dv[k]) and close(dv[j], dv[k])):
                    continue
                for l in range(k + 1, len(dv)):
                    if close(dv[i], dv[l]) and close(dv[j], dv[l]) and close(dv[k], dv[l]):
                        tets.append((i, j, k, l))
    # Ten tetrahedra: two chiral compounds of five; take the one holding
    # vertex 0's first tetrahedron and those disjoint from it.
    def search(chosen, rest):
        if len(chosen) == 5:
            return chosen
        for k, t in enumerate(rest):
            if all(not (set(t) & set(c)) for c in chosen):
                got = search(chosen + [t], rest[k + 1:])
                if got:
                    return got
        return None
    chosen = search([tets[0]], tets[1:])
    assert chosen and len(chosen) == 5
    polys = []
    for t in chosen:
        for skip in range(4):
            tri = [dv[t[m]] for m in range(4) if m != skip]
            polys.append(ccw_from_outside(tri))
    return polys


def icosidodecahedron_vertices():
    return [np.array(p, dtype=float) for p in geom.dedupe(points_icosidodecahedron())]


def star_faces_on(vs, count, step, radius_test):
    """Regular star or plain polygons of `count` corners on the vertices vs:
    for every plane through `count` coplanar vertices at equal distance
    from their centre (radius_test picks the circle), the polygon visiting
    them in steps of `step` around the circle."""
    faces = []
    seen = set()
    n_v = len(vs)
    for i in range(n_v):
        for j in range(i + 1, n_v):
            for k in range(j + 1, n_v):
                a, b, c = vs[i], vs[j], vs[k]
                n = np.cross(b - a, c - a)
                if np.linalg.norm(n) < 1e-9:
                    continue
                n = n / np.linalg.norm(n)
                d = float(np.dot(n, a))
                if d < 0:
                    n, d = -n, -d
                if d < 1e-9:
                    continue
                on = tuple(sorted(m for m in range(n_v) if abs(np.dot(n, vs[m]) - d) < 1e-7))
                if len(on) != count or on in seen:
                    continue
                centre = n * d
                rad = np.linalg.norm(vs[on[0]] - centre)
                if not radius_test(rad):
                    continue
                seen.add(on)
                o, e1, e2, nn = plane_frame(n, d)
                ang = sorted(on, key=lambda m: math.atan2(np.dot(vs[m] - o, e2),
                                                          np.dot(vs[m] - o, e1)))
                cyc = [ang[(q * step) % count] for q in range(count)]
                faces.append([vs[m] for m in cyc])
    return faces


def dodecadodecahedron_polys():
    vs = icosidodecahedron_vertices()
    # Pentagrams: the icosidodecahedron's pentagons visited in star order;
    # pentagons: the next level of five coplanar vertices.
    planes5 = star_faces_on(vs, 5, 1, lambda r: True)
    radii = sorted(set(round(float(np.linalg.norm(np.mean(p, axis=0))), 6) for p in planes5))
    outer, inner = radii[-1], radii[0]
    stars = [p for p in star_faces_on(vs, 5, 2, lambda r: True)
             if abs(np.linalg.norm(np.mean(p, axis=0)) - outer) < 1e-5]
    pents = [p for p in planes5 if abs(np.linalg.norm(np.mean(p, axis=0)) - inner) < 1e-5]
    return [ccw_from_outside(p) for p in stars + pents]


def great_icosidodecahedron_polys():
    vs = icosidodecahedron_vertices()
    planes5 = star_faces_on(vs, 5, 1, lambda r: True)
    radii = sorted(set(round(float(np.linalg.norm(np.mean(p, axis=0))), 6) for p in planes5))
    stars = [p for p in star_faces_on(vs, 5, 2, lambda r: True)
             if abs(np.linalg.norm(np.mean(p, axis=0)) - radii[0]) < 1e-5]
    # Triangles of edge 2.618 (times the icosidodecahedron's edge 1).
    edge = PHI * PHI * np.linalg.norm(vs[0]) / PHI
    tris = []
    n_v = len(vs)
    e_len = None
    dists = sorted(set(round(float(np.linalg.norm(vs[i] - vs[j])), 6)
                       for i in range(n_v) for j in range(i + 1, n_v)))
    base = dists[0]
    target = base * PHI * PHI
    near = lambda a, b: abs(np.linalg.norm(a - b) - target) < 1e-5
    for i in range(n_v):
        for j in range(i + 1, n_v):
            if not near(vs[i], vs[j]):
                continue
            for k in range(j + 1, n_v):
                if near(vs[i], vs[k]) and near(vs[j], vs[k]):
                    tris.append([vs[i], vs[j], vs[k]])
    return [ccw_from_outside(p) for p in stars + tris]


VISIBLE = {
    13: five_tetrahedra_polys,
    20: dodecadodecahedron_polys,
    21: great_icosidodecahedron_polys,
}


def visible_solid(solid_id):
    polys = VISIBLE[solid_id]()
    faces3 = visible_surface(polys)
    v, f = faces_from_points(faces3)
    v = geom.normalise_radius(v)
    return v, f
