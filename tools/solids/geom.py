"""Geometry for the stored-solid generator: vectors, convex solids from point
sets (coplanar facets merged), polar duals, winding numbers and the visible
surface of a self-intersecting polyhedron.

Solid faces are lists of vertex indices wound clockwise seen from outside.
"""

import math

import numpy as np
from scipy.spatial import ConvexHull

PHI = (1.0 + math.sqrt(5.0)) / 2.0


def unit(v):
    v = np.asarray(v, dtype=float)
    n = np.linalg.norm(v)
    return v / n if n > 0 else v


def dedupe(points, tol=1e-9):
    out = []
    for p in points:
        p = np.asarray(p, dtype=float)
        if not any(np.linalg.norm(p - q) < tol for q in out):
            out.append(p)
    return out


def even_perms(t):
    a, b, c = t
    return [(a, b, c), (b, c, a), (c, a, b)]


def all_perms(t):
    a, b, c = t
    return [(a, b, c), (a, c, b), (b, a, c), (b, c, a), (c, a, b), (c, b, a)]


def sign_variants(t):
    out = []
    for sx in (1, -1):
        for sy in (1, -1):
            for sz in (1, -1):
                out.append((sx * t[0], sy * t[1], sz * t[2]))
    return out


def face_normal(pts):
    """Newell normal of a planar polygon (its winding's right-hand normal)."""
    n = np.zeros(3)
    m = len(pts)
    for i in range(m):
        a, b = pts[i], pts[(i + 1) % m]
        n += np.cross(a, b)
    return n


def order_face(vertices, idx, outward):
    """Orders the vertex indices of one planar convex face clockwise seen
    from outside (outward normal given)."""
    c = np.mean([vertices[i] for i in idx], axis=0)
    n = unit(outward)
    e1 = unit(vertices[idx[0]] - c)
    e2 = np.cross(n, e1)
    ang = [math.atan2(np.dot(vertices[i] - c, e2), np.dot(vertices[i] - c, e1)) for i in idx]
    # Counter-clockwise about n is increasing angle; clockwise from outside
    # is decreasing angle.
    return [i for _, i in sorted(zip(ang, idx), key=lambda t: -t[0])]


def convex_solid(points, tol=1e-7):
    """Vertices and faces (clockwise from outside) of the convex hull, with
    coplanar facets merged."""
    verts = [np.asarray(p, dtype=float) for p in dedupe(points)]
    arr = np.array(verts)
    hull = ConvexHull(arr)
    planes = []
    for simplex, eq in zip(hull.simplices, hull.equations):
        n, d = eq[:3], -eq[3]
        for pl in planes:
            if np.linalg.norm(pl[0] - n) < 1e-6 and abs(pl[1] - d) < 1e-6:
                pl[2].update(int(s) for s in simplex)
                break
        else:
            planes.append([n, d, set(int(s) for s in simplex)])
    faces = []
    for n, d, _ in planes:
        on = [i for i, v in enumerate(verts) if abs(np.dot(n, v) - d) < tol * max(1.0, abs(d))]
        faces.append(order_face(verts, on, n))
    return verts, faces


def polar_dual_points(verts, faces):
    """One point n / d per face plane n.x = d."""
    out = []
    for f in faces:
        pts = [verts[i] for i in f]
        n = unit(-face_normal(pts))  # clockwise from outside: Newell normal points inward
        d = float(np.dot(n, pts[0]))
        out.append(n / d)
    return out


def normalise_radius(verts, radius=1.0):
    r = max(np.linalg.norm(v) for v in verts)
    return [v * (radius / r) for v in verts]


def face_plane_offset(verts, f):
    pts = [verts[i] for i in f]
    n = unit(-face_normal(pts))
    return n, float(np.dot(n, pts[0]))


def sort_faces(verts, faces):
    """A stable, readable order of faces: by decreasing height of the
    centroid (y up), then by longitude."""
    def key(f):
        c = np.mean([verts[i] for i in f], axis=0)
        c = unit(c)
        lat = round(math.asin(max(-1.0, min(1.0, c[1]))), 6)
        lon = round(math.atan2(c[0], c[2]), 6)
        return (-lat, lon)
    return sorted(faces, key=key)


def renumber_vertices(verts, faces):
    """Numbers the vertices in the order the faces first use them."""
    order = []
    for f in faces:
        for i in f:
            if i not in order:
                order.append(i)
    for i in range(len(verts)):
        if i not in order:
            order.append(i)
    new = {old: k for k, old in enumerate(order)}
    return [verts[i] for i in order], [[new[i] for i in f] for f in faces]


def rotate_face_start(face, k):
    return face[k:] + face[:k]


def signed_volume(verts, faces):
    """Volume of the solid bounded by the faces as wound (fans from each
    face's first vertex); negative for clockwise-from-outside faces."""
    vol = 0.0
    for f in faces:
        a = verts[f[0]]
        for j in range(1, len(f) - 1):
            vol += np.dot(a, np.cross(verts[f[j]], verts[f[j + 1]])) / 6.0
    return vol


def solid_angle_triangle(p, a, b, c):
    a, b, c = a - p, b - p, c - p
    la, lb, lc = np.linalg.norm(a), np.linalg.norm(b), np.linalg.norm(c)
    num = np.dot(a, np.cross(b, c))
    den = la * lb * lc + np.dot(a, b) * lc + np.dot(a, c) * lb + np.dot(b, c) * la
    return 2.0 * math.atan2(num, den)


_FANS = {}


def _fans(polys):
    key = id(polys)
    if key not in _FANS:
        A, B, C = [], [], []
        for poly in polys:
            for j in range(1, len(poly) - 1):
                A.append(poly[0])
                B.append(poly[j])
                C.append(poly[j + 1])
        _FANS.clear()
        _FANS[key] = (polys, np.array(A), np.array(B), np.array(C))
    return _FANS[key][1:]


def winding_number(p, polys):
    """Winding number at p of closed surfaces given as polygons (lists of 3-D
    points) wound counter-clockwise seen from outside."""
    A, B, C = _fans(polys)
    a, b, c = A - p, B - p, C - p
    la, lb, lc = (np.linalg.norm(x, axis=1) for x in (a, b, c))
    num = np.einsum("ij,ij->i", a, np.cross(b, c))
    den = (la * lb * lc + np.einsum("ij,ij->i", a, b) * lc + np.einsum("ij,ij->i", a, c) * lb +
           np.einsum("ij,ij->i", b, c) * la)
    total = float(np.sum(2.0 * np.arctan2(num, den)))
    return int(round(total / (4.0 * math.pi)))


def rotation_matrix(axis, angle):
    axis = unit(axis)
    x, y, z = axis
    c, s = math.cos(angle), math.sin(angle)
    C = 1 - c
    return np.array([[c + x * x * C, x * y * C - z * s, x * z * C + y * s],
                     [y * x * C + z * s, c + y * y * C, y * z * C - x * s],
                     [z * x * C - y * s, z * y * C + x * s, c + z * z * C]])


def rotation_between(a, b):
    a, b = unit(a), unit(b)
    v = np.cross(a, b)
    s, c = np.linalg.norm(v), float(np.dot(a, b))
    if s < 1e-12:
        if c > 0:
            return np.eye(3)
        perp = unit(np.cross(a, [1, 0, 0] if abs(a[0]) < 0.9 else [0, 1, 0]))
        return rotation_matrix(perp, math.pi)
    return rotation_matrix(v, math.atan2(s, c))
