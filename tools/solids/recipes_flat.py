"""Flat nets with a net-to-solid map: four tetrahedron faces (15), the tetra
tile (24), the octahedron in a square (28), the isometric box (29), the
assumed balloon (10) and paperlock (11), the conformal dodecahedron on the
dodecahedron's net (72) and the icosahedron's own net of 68."""

import math

import numpy as np

import geom
import matching
import solids
import unfold
from tables import Table, accept_matching, clean, min_area_turn, pad, turn_points


def oriented_like_outside(pts2, pts3):
    """True when the net triangle (stored x, y) turns the way the 3-D
    triangle does seen from outside (both positive or both negative)."""
    a = unfold.shoelace(pts2)
    n = np.cross(pts3[1] - pts3[0], pts3[2] - pts3[0])
    c = np.mean(pts3, axis=0)
    return (a > 0) == (np.dot(n, c) > 0)


def tetra_points():
    return [np.array(p, dtype=float) / math.sqrt(3) for p in
            [(1, 1, 1), (1, -1, -1), (-1, 1, -1), (-1, -1, 1)]]


def table_15():
    """Four separate triangles, one per tetrahedron face, in a row."""
    P = tetra_points()
    t = Table([15], "tetrahedron faces")
    net, faces, m = [], [], []
    for k in range(4):
        f = [i for i in range(4) if i != k]
        tri3 = [P[i] for i in f]
        flat = unfold.flatten(P, f)  # clockwise from outside if f is
        if not oriented_like_outside(flat, tri3):
            f = [f[0], f[2], f[1]]
            flat = unfold.flatten(P, f)
        c = np.mean(flat, axis=0)
        ids = []
        for q, i in zip(flat, f):
            net.append(q - c + np.array([2.0 * k, 0.0]))
            m.append(i)
            ids.append(len(net) - 1)
        faces.append(ids)
    t.net_xy = pad(clean(net), 12)
    t.net_faces = faces
    t.solid_xyz = pad(clean(P), 4)
    t.net_to_solid = m
    t.kind = "map"
    return t


def table_24():
    """The tetra tile: a 3 x 3 grid of points, every square split along
    (i, j)-(i+1, j+1); vertex (i, j) shows tetrahedron vertex (i mod 2) +
    2 (j mod 2). Negate option: the stored points have x and y negated."""
    P = tetra_points()
    lab = lambda i, j: (i % 2) + 2 * (j % 2)
    net = [np.array([float(i), float(j)]) for j in range(3) for i in range(3)]
    idx = lambda i, j: 3 * j + i
    faces = []
    for j in range(2):
        for i in range(2):
            for tri in (((i, j), (i + 1, j), (i + 1, j + 1)), ((i, j), (i + 1, j + 1), (i, j + 1))):
                faces.append([idx(*c) for c in tri])
    # Choose which tetrahedron point each label shows so that every
    # triangle turns as its face seen from outside.
    import itertools
    for perm in itertools.permutations(range(4)):
        pts = [P[perm[k]] for k in range(4)]
        ok = True
        for f in faces:
            labs = [lab(n % 3, n // 3) for n in f]
            if len(set(labs)) < 3 or not oriented_like_outside([net[n] for n in f],
                                                               [pts[l] for l in labs]):
                ok = False
                break
        if ok:
            break
    else:
        # the wrap covers each face twice with both turns; keep the first
        # half right
        pts = P
    render = pts
    stored = [np.array([-p[0], -p[1], p[2]]) for p in render]
    t = Table([24], "tetra tile")
    t.net_xy = pad(clean(net), 9)
    t.net_faces = faces
    t.solid_xyz = pad(clean(stored), 4)
    t.net_to_solid = [lab(n % 3, n // 3) for n in range(9)]
    t.kind = "map"
    return t


def table_28():
    """The octahedron in a square: the centre shows +z, the side midpoints
    the four equator vertices, the corners the other pole."""
    net, m = [], []
    dirs = {(0, 0): (0, 0, 1), (1, 0): (-1, 0, 0), (-1, 0): (1, 0, 0), (0, 1): (0, -1, 0),
            (0, -1): (0, 1, 0)}
    verts = [np.array(d, dtype=float) for d in dirs.values()] + [np.array([0, 0, -1.0])]
    keys = list(dirs)
    for j in (-1, 0, 1):
        for i in (-1, 0, 1):
            net.append(np.array([float(i), float(j)]))
            m.append(keys.index((i, j)) if (i, j) in dirs else 5)
    idx = lambda i, j: 3 * (j + 1) + (i + 1)
    faces = []
    for (a, b) in (((1, 0), (0, 1)), ((0, 1), (-1, 0)), ((-1, 0), (0, -1)), ((0, -1), (1, 0))):
        faces.append([idx(0, 0), idx(*a), idx(*b)])
    for (a, c, b) in (((1, 0), (1, 1), (0, 1)), ((0, 1), (-1, 1), (-1, 0)),
                      ((-1, 0), (-1, -1), (0, -1)), ((0, -1), (1, -1), (1, 0))):
        faces.append([idx(*a), idx(*c), idx(*b)])
    for k, f in enumerate(faces):
        if not oriented_like_outside([net[n] for n in f], [verts[m[n]] for n in f]):
            faces[k] = [f[0], f[2], f[1]]
    t = Table([28], "square")
    t.net_xy = pad(clean(net), 9)
    t.net_faces = faces
    t.solid_xyz = clean(verts)
    t.net_to_solid = m
    t.kind = "map"
    return t


def table_29():
    """Assumed: the isometric box: three rhombi of a hexagon, on the three
    cube faces at the corner that faces the view (+z)."""
    # cube turned so that its corner (1, 1, 1) looks along +z
    R = geom.rotation_between([1, 1, 1], [0, 0, 1])
    cv = {c: R @ np.array(c, dtype=float) / math.sqrt(3) for c in
          [(x, y, z) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]}
    corner = (1, 1, 1)
    # hexagon: centre = corner; around it alternately an edge neighbour and
    # a face-diagonal vertex, by the angle of their image.
    ring = [c for c in cv if sum(1 for a, b in zip(c, corner) if a != b) in (1, 2)]
    ring.sort(key=lambda c: math.atan2(cv[c][1], cv[c][0]))
    net = [np.zeros(2)] + [np.array([math.cos(2 * math.pi * k / 6 + 0.0),
                                     math.sin(2 * math.pi * k / 6 + 0.0)]) for k in range(6)]
    # net point k + 1 shows ring vertex k, placed at its image's angle
    angles = [math.atan2(cv[c][1], cv[c][0]) for c in ring]
    net = [np.zeros(2)] + [np.array([-math.cos(a), -math.sin(a)]) for a in angles]
    pts3 = [cv[corner]] + [cv[c] for c in ring]
    faces = []
    for k in range(6):
        c = ring[k]
        if sum(1 for a, b in zip(c, corner) if a != b) != 1:
            continue
        f = [0, 1 + k, 1 + (k + 1) % 6, 1 + (k + 2) % 6]
        if not oriented_like_outside([net[n] for n in f[:3]], [pts3[n] for n in f[:3]]):
            f = [0, 1 + (k + 2) % 6, 1 + (k + 1) % 6, 1 + k]
        faces.append(f)
    assert len(faces) == 3
    t = Table([29], "box")
    t.net_xy = pad(clean(net), 8)
    t.net_faces = faces
    t.solid_xyz = pad(clean(pts3), 8)
    t.net_to_solid = list(range(8))
    t.natural_ids = 7
    t.kind = "map"
    t.assumption = True
    return t


def sphere_dir(lon, lat):
    """Direction at longitude lon (from +z toward +x) and latitude lat."""
    return np.array([math.sin(lon) * math.cos(lat), math.sin(lat), math.cos(lon) * math.cos(lat)])


def gore_point(k, n, x, lat):
    """Net point and direction of a gore: gore k of n, x in [-1, 1] across
    its width, at latitude lat. The picture shows longitude growing to the
    left and latitude upwards (net y grows downwards)."""
    w = math.pi / n
    lon = -(2 * w * k + x * w)  # leftwards on the net is +longitude
    px = 2 * w * k + x * w * math.cos(lat)
    return np.array([px, -lat]), sphere_dir(-lon, lat)


def table_10():
    """Assumed: the balloon: eleven separate gores, each a cap triangle, a
    band quadrilateral and a cap triangle (33 faces)."""
    n = 11
    lat = math.radians(50)
    net, dirs, faces = [], [], []
    for k in range(n):
        ids = {}
        for key, (x, la) in {"N": (0, math.pi / 2), "a": (-1, lat), "b": (1, lat),
                             "c": (-1, -lat), "d": (1, -lat), "S": (0, -math.pi / 2)}.items():
            p, d = gore_point(k, n, x, la)
            ids[key] = len(net)
            net.append(p)
            dirs.append(d)
        for f in (["N", "a", "b"], ["a", "c", "d", "b"], ["c", "S", "d"]):
            ids_f = [ids[x] for x in f]
            if not oriented_like_outside([net[i] for i in ids_f[:3]], [dirs[i] for i in ids_f[:3]]):
                ids_f = ids_f[::-1]
            faces.append(ids_f)
    t = Table([10], "balloon")
    t.natural_ids = len(net)
    t.net_xy = pad(clean(net), 72)
    t.net_faces = faces
    # mirror option: stored x negated
    t.solid_xyz = pad(clean([np.array([-d[0], d[1], d[2]]) for d in dirs]), 72)
    t.net_to_solid = list(range(72))
    t.kind = "map"
    t.assumption = True
    return t


def table_11():
    """Assumed: the paperlock: a band of eleven quadrilaterals between 60
    degrees north and south and two cap triangles, carrying equirectangular
    (u, v) map coordinates (mapping mode 2: the direction is that of
    (X + 0.75, Y); x stored negated for the mirror option)."""
    n = 11
    lat = math.radians(60)
    net, uv, faces = [], [], []
    span = 0.9  # of the longitudes, away from the map's seam
    def add(u, v, x, y):
        net.append(np.array([x, y]))
        uv.append((u, v))
        return len(net) - 1
    top, bot = [], []
    for k in range(n + 1):
        u = 0.05 + span * k / n
        x = 2 * math.pi * span * k / n
        top.append(add(u, 0.5 - lat / math.pi, -x, -lat))
        bot.append(add(u, 0.5 + lat / math.pi, -x, lat))
    for k in range(n):
        faces.append([top[k], bot[k], bot[k + 1], top[k + 1]])
    pole_n = add(0.5, 0.0, -math.pi * span, -math.pi / 2)
    pole_s = add(0.5, 1.0, -math.pi * span, math.pi / 2)
    faces.append([top[0], top[n], pole_n])
    faces.append([bot[n], bot[0], pole_s])
    # turn each face the way the others go (negative area)
    faces = [f if unfold.shoelace([net[i] for i in f]) < 0 else f[::-1] for f in faces]
    t = Table([11], "paperlock")
    t.natural_ids = len(net)
    t.net_xy = pad(clean(net), 44)
    t.net_faces = faces
    t.solid_xyz = pad(clean([np.array([-(u - 0.75), v, 0.0]) for u, v in uv]), 44)
    t.net_to_solid = list(range(44))
    t.kind = "uv"
    t.assumption = True
    return t


def table_72(t9):
    """The conformal dodecahedron: each face of the dodecahedron's net cut
    into ten triangles (centre, edge midpoint, vertex), faces 10p..10p+9 on
    net face p; the solid is the flat dodecahedron's 20 vertices, 30 edge
    midpoints and 12 face centres."""
    V = [np.asarray(p) for p in t9.solid_xyz[:20]]
    solid_pts = list(V)

    def sid_of(p):
        for i, q in enumerate(solid_pts):
            if np.linalg.norm(q - p) < 1e-9:
                return i
        solid_pts.append(p)
        return len(solid_pts) - 1
    net_pts = [np.asarray(p) for p in t9.net_xy[:38]]
    m = list(range(38))  # net vertex -> solid vertex (filled below)
    n2s = {}
    for p, face in enumerate(t9.net_faces):
        src, off = t9.expected[p]
        sface = t9.solid_faces[src]
        n = len(face)
        for k in range(n):
            n2s[face[k]] = sface[(k + off) % n]

    def net_id(q, s):
        for i, r in enumerate(net_pts):
            if np.linalg.norm(r - q) < 1e-9 and m[i] == s:
                return i
        net_pts.append(q)
        m.append(s)
        return len(net_pts) - 1
    for i in range(38):
        m[i] = n2s.get(i, 0)
    faces, solid_faces = [], []
    for p, face in enumerate(t9.net_faces):
        src, off = t9.expected[p]
        sface = [t9.solid_faces[src][(k + off) % 5] for k in range(5)]
        cn = np.mean([net_pts[i] for i in face], axis=0)
        cs = sid_of(np.mean([V[i] for i in sface], axis=0))
        c_id = net_id(cn, cs)
        for j in range(5):
            a, b = face[j], face[(j + 1) % 5]
            sa, sb = sface[j], sface[(j + 1) % 5]
            ms = sid_of((V[sa] + V[sb]) / 2)
            mn = net_id((net_pts[a] + net_pts[b]) / 2, ms)
            faces.append([c_id, mn, a])
            faces.append([c_id, mn, b])
            solid_faces.append([cs, ms, sa])
            solid_faces.append([cs, ms, sb])
    t = Table([72], "conformal dodecahedron")
    t.net_xy = clean(net_pts)
    t.net_faces = faces
    t.solid_xyz = clean(solid_pts)
    t.solid_faces = solid_faces
    t.net_to_solid = m
    t.face_layer = [f // 10 for f in range(len(faces))]
    t.built = [(f, 0) for f in range(len(faces))]
    t.kind = "bary"
    accept_matching(t)
    return t


def table_68(t17):
    """Assumed: the icosahedron's own net of 68, unfolded around a vertex so
    that the five faces there meet in a 300 degree corner at the middle of
    the net's box (where the fit puts the frame's centre, which the panel
    mapper looks up about); the 3-D tables are those of 17."""
    v, f = [np.asarray(p) for p in t17.solid_xyz], t17.solid_faces
    around = [i for i, face in enumerate(f) if 0 in face]
    adj = unfold.face_adjacency(f)

    def fan_kept(parent, pos):
        # the five faces at vertex 0 form one fan (four glued edges among them)
        glued = sum(1 for g in around if parent.get(g) and parent[g][0] in around)
        return glued == 4
    def off_centre(pos):
        pts = np.array([p for g in pos for p in pos[g]])
        mid = (pts.max(axis=0) + pts.min(axis=0)) / 2
        g = around[0]
        return float(np.linalg.norm(pos[g][f[g].index(0)] - mid))
    parent, order, pos = unfold.find_unfolding(v, f, roots=around, tries=600, fixed=fan_kept,
                                               score=off_centre)
    pts, nf, _ = unfold.number_net_vertices(f, pos)
    # the net's box centred on the origin
    arr = np.array(pts)
    mid = (arr.max(axis=0) + arr.min(axis=0)) / 2
    pts = [p - mid for p in pts]
    t = Table([68], "panel icosahedron")
    t.net_xy = pad(clean(pts), 22)
    t.net_faces = nf
    t.solid_xyz = t17.solid_xyz
    t.solid_faces = t17.solid_faces
    t.shares_solid_with = 17
    t.built = [(k, 0) for k in range(20)]
    accept_matching(t)
    t.assumption = True
    return t
