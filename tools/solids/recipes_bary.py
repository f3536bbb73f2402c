"""The conformal nets that interpolate points of a flat polyhedron: every net
triangle is a sub-triangle (C, M, V) of a face of the flat cube or
tetrahedron (C the face's centroid, M an edge midpoint, V a vertex), laid
out as an unfolding of those sub-triangles. The 3-D table holds the flat
polyhedron's points (x negated where the solid has the mirror option)."""

import math
from collections import deque

import numpy as np

import unfold
from tables import Table, arrange_pieces, clean, min_area_turn, pad, turn_points


def cube():
    v = [np.array([x, y, z], dtype=float) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]
    idx = lambda x, y, z: [i for i, p in enumerate(v) if tuple(p) == (x, y, z)][0]
    faces = []
    for axis in range(3):
        for sgn in (-1, 1):
            pts = []
            # square corners in cyclic order
            for a, b in ((-1, -1), (-1, 1), (1, 1), (1, -1)):
                c = [0, 0, 0]
                c[axis] = sgn
                c[(axis + 1) % 3] = a
                c[(axis + 2) % 3] = b
                pts.append(idx(*c))
            n = np.zeros(3)
            n[axis] = sgn
            P = [v[i] for i in pts]
            if np.dot(np.cross(P[1] - P[0], P[2] - P[0]), n) > 0:
                pts = pts[::-1]  # clockwise from outside
            faces.append(pts)
    return v, faces


def tetra():
    v = [np.array(p, dtype=float) for p in [(1, 1, 1), (1, -1, -1), (-1, 1, -1), (-1, -1, 1)]]
    faces = []
    for skip in range(4):
        f = [i for i in range(4) if i != skip]
        P = [v[i] for i in f]
        if np.dot(np.cross(P[1] - P[0], P[2] - P[0]), sum(P)) > 0:
            f = [f[0], f[2], f[1]]
        faces.append(f)
    return v, faces


class Sub:
    """A sub-triangle: base face, edge j, half h (0: V_j, 1: V_j+1); its
    points by role and its corners wound clockwise from outside."""

    def __init__(self, verts, face, fi, j, h):
        n = len(face)
        self.face, self.edge, self.half = fi, j, h
        C = np.mean([verts[i] for i in face], axis=0)
        Vj, Vk = verts[face[j]], verts[face[(j + 1) % n]]
        M = (Vj + Vk) / 2
        V = Vj if h == 0 else Vk
        self.roles = [C, M, V]
        # C, M, V_j+1 runs clockwise; C, M, V_j the other way.
        self.cw = [0, 1, 2] if h == 1 else [0, 2, 1]


def subdivide(verts, faces):
    subs = []
    for fi, face in enumerate(faces):
        for j in range(len(face)):
            for h in (0, 1):
                subs.append(Sub(verts, face, fi, j, h))
    return subs


def points_and_ids(polygons):
    """One point per distinct corner position; the polygons as id lists."""
    pts = []

    def pid(p):
        for i, q in enumerate(pts):
            if np.linalg.norm(q - p) < 1e-9:
                return i
        pts.append(p)
        return len(pts) - 1
    return pts, [[pid(p) for p in poly] for poly in polygons]


def point_ids(subs):
    return points_and_ids([[s.roles[k] for k in s.cw] for s in subs])


def glue_tree(subs, faces, allowed, roots):
    """Spanning forest over sub-triangle adjacency through allowed pairs
    (allowed(a, b) for sub-triangle indices), breadth first from the roots
    in order."""
    adj = unfold.face_adjacency(faces)
    parent = {}
    order = []
    for r in roots:
        if r in parent:
            continue
        parent[r] = None
        order.append(r)
        queue = deque([r])
        while queue:
            a = queue.popleft()
            for k, nb in enumerate(adj[a]):
                if nb is None:
                    continue
                b, bk = nb
                if b in parent or not allowed(a, b):
                    continue
                parent[b] = (a, bk)
                order.append(b)
                queue.append(b)
    return parent, order


def components(parent, order):
    comp = {}
    for f in order:
        p = parent[f]
        comp[f] = f if p is None else comp[p[0]]
    return comp


def bary_net(sid, name, verts, faces, subs_order, allowed, roots, listed, mirror, face_order=None,
             turn=True, components_apart=True):
    subs = subdivide(verts, faces)
    pts, tri = point_ids(subs)
    parent, order = glue_tree(subs, tri, allowed, roots)
    assert len(order) == len(subs), (sid, len(order), len(subs))
    pos = unfold.layout_tree(pts, tri, parent, order)
    comp = components(parent, order)
    groups = {}
    for f in order:
        groups.setdefault(comp[f], []).append(f)
    if len(groups) > 1 and components_apart:
        keys = sorted(groups, key=lambda r: roots.index(r) if r in roots else 999)
        piece_pts = [[p for f in groups[k] for p in pos[f]] for k in keys]
        offs = arrange_pieces(piece_pts, gap=0.1)
        for k, off in zip(keys, offs):
            for f in groups[k]:
                pos[f] = [p + off for p in pos[f]]
    # Net faces in role order C, M, V.
    order_out = face_order(subs) if face_order else list(range(len(subs)))
    role_pos = {}
    net_faces_solid = []
    for f in range(len(subs)):
        s = subs[f]
        inv = {k: m for m, k in enumerate(s.cw)}
        role_pos[f] = [pos[f][inv[r]] for r in range(3)]
        net_faces_solid.append([tri[f][inv[r]] for r in range(3)])
    faces_in = [net_faces_solid[f] for f in order_out]
    pos_in = {i: role_pos[f] for i, f in enumerate(order_out)}
    npts, nfaces, sv = unfold.number_net_vertices_by_position(faces_in, pos_in)
    if turn:
        npts = turn_points(npts, min_area_turn(npts))
    t = Table([sid], name)
    t.natural_ids = len(npts)
    t.net_xy = pad(clean(npts), listed)
    t.net_faces = nfaces
    points = [pts[i] for i in sv]
    if mirror:
        points = [np.array([-p[0], p[1], p[2]]) for p in points]
    t.solid_xyz = pad(clean(points), listed)
    t.net_to_solid = list(range(listed))
    t.kind = "bary"
    t.pieces = len(groups)
    return t, subs


def face_axis(verts, face):
    c = np.mean([verts[i] for i in face], axis=0)
    return tuple(int(round(x)) for x in c)


def shuriken():
    """Cube eighths: the front face, the four side faces around it, and the
    back face cut along its diagonals into four points hung on the sides."""
    v, f = cube()
    axes = [face_axis(v, x) for x in f]
    front = axes.index((0, 0, 1))
    back = axes.index((0, 0, -1))
    subs = subdivide(v, f)

    def piece(i):
        s = subs[i]
        if s.face == back:
            return ("back", s.edge)  # a quarter: the two eighths of one edge
        return ("face", s.face)

    def side_of_quarter(i):
        # the side face across the back face's edge
        s = subs[i]
        face = f[s.face]
        a, b = face[s.edge], face[(s.edge + 1) % 4]
        for k, g in enumerate(f):
            if k != s.face and a in g and b in g:
                return k

    def allowed(a, b):
        pa, pb = piece(a), piece(b)
        if pa == pb:
            return True
        if pa[0] == "face" and pb[0] == "face":
            return front in (pa[1], pb[1])
        q, o = (a, pb) if pa[0] == "back" else (b, pa)
        return o[0] == "face" and side_of_quarter(q) == o[1]
    roots = [i for i, s in enumerate(subs) if s.face == front][:1]
    return bary_net(43, "shuriken", v, f, None, allowed, roots, 37, True)


def lee_tetrahedric(sid=38, name="Lee tetrahedric", listed=19):
    """The tetrahedron's big-triangle net, each face cut into six."""
    v, f = tetra()
    subs = subdivide(v, f)
    centre = 0

    def allowed(a, b):
        fa, fb = subs[a].face, subs[b].face
        return fa == fb or centre in (fa, fb)
    return bary_net(sid, name, v, f, None, allowed, [0], listed, True)


def rectangular_tet():
    """Assumed: the tetrahedron as a 2:1 rectangle: the strip of its four
    faces, each cut into six, with the strip's two end halves moved across
    to square the ends (a piece of its own each)."""
    v, f = tetra()
    subs = subdivide(v, f)
    # strip: faces 0-1-2-3 glued in a chain where they share edges
    adj_faces = {}
    for i, a in enumerate(f):
        for j, b in enumerate(f):
            if i < j and len(set(a) & set(b)) == 2:
                adj_faces.setdefault(i, set()).add(j)
                adj_faces.setdefault(j, set()).add(i)
    chain = [0]
    while len(chain) < 4:
        nxt = sorted(x for x in adj_faces[chain[-1]] if x not in chain)
        # keep a strip: the next face must not share the edge used before
        chain.append(nxt[0])
    links = {frozenset((chain[i], chain[i + 1])) for i in range(3)}
    # The end faces' outer halves (the three sub-triangles at the free
    # corner... ) stay attached; only the face chain is glued.
    end_split = {chain[0]: set(), chain[3]: set()}

    def allowed(a, b):
        fa, fb = subs[a].face, subs[b].face
        return fa == fb or frozenset((fa, fb)) in links
    t, _ = bary_net(39, "rectangular tet", v, f, None, allowed, [0], 23, True)
    t.assumption = True
    return t


def cube_hemisphere_cross(sid, name, listed):
    """Assumed: the 24 eighths of the half cube z >= 0 as a cross: the front
    face and the front halves of the four side faces."""
    v, f = cube()
    axes = [face_axis(v, x) for x in f]
    front = axes.index((0, 0, 1))
    subs_all = subdivide(v, f)
    keep = [i for i, s in enumerate(subs_all) if min(p[2] for p in s.roles) >= -1e-9]
    assert len(keep) == 24
    return keep, front


def half_cube_net(sid, name, listed, allowed_of, power_note):
    v, f = cube()
    axes = [face_axis(v, x) for x in f]
    front = axes.index((0, 0, 1))
    subs = subdivide(v, f)
    keep = [i for i, s in enumerate(subs) if min(p[2] for p in s.roles) >= -1e-9]
    sub_keep = [subs[i] for i in keep]
    pts, tri = point_ids(sub_keep)
    allowed = allowed_of(sub_keep, front)
    roots = [i for i, s in enumerate(sub_keep) if s.face == front][:1] + list(range(len(keep)))
    parent, order = glue_tree(sub_keep, tri, allowed, roots)
    pos = unfold.layout_tree(pts, tri, parent, order)
    comp = components(parent, order)
    groups = {}
    for x in order:
        groups.setdefault(comp[x], []).append(x)
    keys = list(groups)
    if len(keys) > 1:
        offs = arrange_pieces([[p for x in groups[k] for p in pos[x]] for k in keys], gap=0.1)
        for k, off in zip(keys, offs):
            for x in groups[k]:
                pos[x] = [p + off for p in pos[x]]
    role_faces, role_pos = [], {}
    for i, s in enumerate(sub_keep):
        inv = {k: m for m, k in enumerate(s.cw)}
        role_faces.append([tri[i][inv[r]] for r in range(3)])
        role_pos[i] = [pos[i][inv[r]] for r in range(3)]
    npts, nfaces, sv = unfold.number_net_vertices_by_position(role_faces, role_pos)
    npts = turn_points(npts, min_area_turn(npts))
    t = Table([sid], name)
    t.natural_ids = len(npts)
    t.net_xy = pad(clean(npts), listed)
    t.net_faces = nfaces
    points = [np.array([-pts[i][0], pts[i][1], pts[i][2]]) for i in sv]
    t.solid_xyz = pad(clean(points), listed)
    t.net_to_solid = list(range(listed))
    t.kind = "bary"
    t.pieces = len(keys)
    t.assumption = True
    return t


def cross57():
    def allowed_of(subs, front):
        def allowed(a, b):
            fa, fb = subs[a].face, subs[b].face
            return fa == fb or front in (fa, fb)
        return allowed
    return half_cube_net(57, "cross", 30, allowed_of, "power 0.5")


def monozag():
    """Assumed: the half cube's 24 eighths as a zigzag: the four side halves
    in one band, the front face's four quarters hung on alternate sides of
    it, as separate pieces where they would overlap."""
    def allowed_of(subs, front):
        def allowed(a, b):
            sa, sb = subs[a], subs[b]
            if sa.face == front and sb.face == front:
                return sa.edge == sb.edge  # one quarter per front edge
            if sa.face == front or sb.face == front:
                q, o = (sa, sb) if sa.face == front else (sb, sa)
                return q.edge % 2 == 0  # quarters of edges 0 and 2 hang on
            return True  # the side halves glue into one band
        return allowed
    return half_cube_net(47, "monozag", 53, allowed_of, "power 0.5")


def zigzag():
    """Assumed: all 48 eighths of the cube in four pieces: a band of the four
    side faces, and the front and back faces each cut into two halves hung
    on opposite sides of the band."""
    v, f = cube()
    axes = [face_axis(v, x) for x in f]
    front, back = axes.index((0, 0, 1)), axes.index((0, 0, -1))
    subs = subdivide(v, f)

    def allowed(a, b):
        sa, sb = subs[a], subs[b]
        caps = (front, back)
        if sa.face in caps and sb.face in caps:
            return sa.face == sb.face and (sa.edge // 2) == (sb.edge // 2)
        if sa.face in caps or sb.face in caps:
            return False
        return True
    roots = [i for i, s in enumerate(subs) if s.face not in (front, back)][:1] + \
        list(range(len(subs)))
    t, _ = bary_net(46, "zigzag", v, f, None, allowed, roots, 55, True)
    t.assumption = True
    return t


def waffle():
    """Assumed: two copies of the cube's cross net, each face in eighths,
    side by side (96 eighths); the split line of the half fix runs through
    net vertices 22 and 50 (0-based), which lie on the seam between them."""
    v, f = cube()
    axes = [face_axis(v, x) for x in f]
    front = axes.index((0, 0, 1))
    subs = subdivide(v, f)

    def allowed(a, b):
        fa, fb = subs[a].face, subs[b].face
        return fa == fb or front in (fa, fb) or \
            {axes[fa], axes[fb]} == {(0, 1, 0), (0, 0, -1)}
    single, _ = bary_net(60, "waffle", v, f, None, allowed, [0], 200, True, turn=False)
    n = single.natural_ids
    pts = [np.asarray(p) for p in single.net_xy[:n]]
    sol = [np.asarray(p) for p in single.solid_xyz[:n]]
    xs = [p[0] for p in pts]
    width = max(xs) - min(xs)
    shift = np.array([width * 1.05, 0.0])
    both = pts + [p + shift for p in pts]
    both_sol = sol + sol
    faces = [list(x) for x in single.net_faces] + [[i + n for i in x] for x in single.net_faces]
    # Ids 22 and 50: the left copy's rightmost vertex and the right copy's
    # leftmost one, on the seam between the copies.
    a = max(range(n), key=lambda i: (round(both[i][0], 9), -both[i][1]))
    b = min(range(n, 2 * n), key=lambda i: (round(both[i][0], 9), both[i][1]))
    order = [i for i in range(2 * n) if i not in (a, b)]
    order.insert(22, a)
    order.insert(50, b)
    new = {old: k for k, old in enumerate(order)}
    t = Table([60], "waffle")
    t.natural_ids = 2 * n
    t.net_xy = pad(clean([both[i] for i in order]), 144)
    t.solid_xyz = pad(clean([both_sol[i] for i in order]), 144)
    t.net_faces = [[new[i] for i in x] for x in faces]
    t.net_to_solid = list(range(144))
    t.kind = "bary"
    t.pieces = 2
    t.assumption = True
    return t


def splattest():
    """Assumed: the cube's surface as 22 triangles: five faces cut into four
    quarters around their centres, the sixth into two halves, laid out as a
    cross (flat triangles on the cube's surface, as the cube warp expects)."""
    v, f = cube()
    axes = [face_axis(v, x) for x in f]
    front = axes.index((0, 0, 1))
    halved = axes.index((0, 0, -1))
    tris = []
    for fi, face in enumerate(f):
        P = [v[i] for i in face]
        C = np.mean(P, axis=0)
        if fi == halved:
            tris.append((fi, [P[0], P[1], P[2]]))
            tris.append((fi, [P[0], P[2], P[3]]))
        else:
            for j in range(4):
                tris.append((fi, [C, P[j], P[(j + 1) % 4]]))
    pts, faces = points_and_ids([tri for _, tri in tris])
    facei = [fi for fi, _ in tris]
    # a cross: every face glued to the front; the halved back face to the top
    top = axes.index((0, 1, 0))

    def allowed(a, b):
        fa, fb = facei[a], facei[b]
        return fa == fb or front in (fa, fb) or {fa, fb} == {halved, top}
    parent, order = glue_tree(None, faces, allowed, [facei.index(front)])
    pos = unfold.layout_tree(pts, faces, parent, order)
    npts, nfaces, sv = unfold.number_net_vertices_by_position(faces, pos)
    npts = turn_points(npts, 0.0)
    t = Table([62], "splattest")
    t.natural_ids = len(npts)
    t.net_xy = pad(clean(npts), 32)
    t.net_faces = nfaces
    points = [np.array([-pts[i][0], pts[i][1], pts[i][2]]) for i in sv]
    t.solid_xyz = pad(clean(points), 32)
    t.net_to_solid = list(range(32))
    t.kind = "cube surface"
    t.assumption = True
    return t
