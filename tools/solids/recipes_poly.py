"""Recipes of the stored polyhedra (solids with a solid face list): each
net is an unfolding of its solid, net face k showing solid face k with
offset 0 unless a seed rule of the face matching pins another order."""

import math

import numpy as np

import geom
import matching
import solids
import unfold
from tables import (Table, accept_matching, arrange_pieces, clean, fix_rotation, min_area_turn,
                    pad, turn_points)

# Listed counts: SolidId -> (name, faces, net vertices, solid vertices).
COUNTS = {
    0: ("24 faces a", 24, 50, 26),
    1: ("26 faces", 26, 46, 24),
    2: ("soccer ball", 32, 118, 60),
    3: ("32 faces", 32, 58, 30),
    4: ("38 faces", 38, 46, 24),
    5: ("60 faces", 60, 122, 62),
    6: ("62 faces", 62, 118, 60),
    7: ("14 faces", 14, 22, 12),
    8: ("30 faces", 30, 62, 32),
    9: ("dodecahedron", 12, 38, 20),
    12: ("24 faces b", 24, 74, 38),
    13: ("spikeball", 60, 200, 193),
    16: ("tetrahedron", 4, 6, 5),
    17: ("icomap", 20, 22, 12),
    18: ("cube", 6, 14, 8),
    19: ("octahedron", 8, 10, 6),
    20: ("dodo", 72, 240, 306),
    21: ("GID", 132, 408, 170),
    23: ("icosahedron", 20, 22, 12),
    75: ("vertical cross", 6, 16, 8),
    83: ("dihedron", 6, 6, 5),
}


def finish_net(t, faces, pos, net_count, turn=True):
    pts, nf, _ = unfold.number_net_vertices(faces, pos)
    if turn:
        pts = turn_points(pts, min_area_turn(pts))
    t.net_xy = pad(clean(pts), net_count)
    t.net_faces = nf


def convex_table(sid, seed=1):
    name, nfaces, nnet, nsolid = COUNTS[sid]
    v, f = solids.CONVEX[sid]()
    t = Table([sid], name)
    parent, order, pos = unfold.find_unfolding(v, f, seed=seed)
    finish_net(t, f, pos, nnet)
    t.solid_xyz = pad(clean(v), nsolid)
    t.solid_faces = f
    t.built = [(k, 0) for k in range(len(f))]
    return t


def plain(sid):
    t = convex_table(sid)
    fix_rotation(t)
    return t


def table_17():
    """The icosahedral map: the band of ten faces about the equator in one
    strip, cut at the edge opposite its middle, with the five faces at each
    pole standing on it. The strip's middle edge, an equatorial edge, lies
    at the centre of the net's box, and the net is symmetric under a half
    turn about it (the composite panels that turn about the net's centre
    rely on both)."""
    name, nfaces, nnet, nsolid = COUNTS[17]
    v, f = solids.CONVEX[17]()
    adj = unfold.face_adjacency(f)
    north = max(range(len(v)), key=lambda i: v[i][1])
    south = min(range(len(v)), key=lambda i: v[i][1])
    band = [g for g in range(len(f)) if north not in f[g] and south not in f[g]]
    chain = [band[0]]
    while len(chain) < len(band):
        for g, gk in adj[chain[-1]]:
            if g in band and g not in chain:
                chain.append(g)
                break
    # The middle edge's midpoint at longitude 162 degrees about y (from z
    # towards x): the shark panels turn it by 18 degrees onto -z, the pole of
    # their final power, with the strip's right half on the power's side of
    # its cut (at -18 degrees the half straddles the cut and every sector
    # splits down its middle).
    def middle_longitude(c):
        m = sum(np.asarray(v[i]) for i in set(f[c[4]]) & set(f[c[5]]))
        return math.degrees(math.atan2(m[0], m[2]))
    chain = next(chain[i:] + chain[:i] for i in range(len(chain))
                 if abs(middle_longitude(chain[i:] + chain[:i]) - 162.0) < 1e-6)
    parent = {chain[0]: None}
    for a, b in zip(chain, chain[1:]):
        parent[b] = (a, next(k for k, nb in enumerate(adj[b]) if nb[0] == a))
    caps = [g for g in range(len(f)) if g not in band]
    for g in caps:
        k, (b, _) = next((k, nb) for k, nb in enumerate(adj[g]) if nb[0] in band)
        parent[g] = (b, k)
    order = chain + caps
    pos = unfold.layout_tree(v, f, parent, order)
    if unfold.overlaps([pos[g] for g in range(len(f))]):
        raise RuntimeError("solid 17: the icosahedral map overlaps")
    t = Table([17], name)
    finish_net(t, f, pos, nnet)
    t.solid_xyz = pad(clean(v), nsolid)
    t.solid_faces = f
    t.built = [(k, 0) for k in range(len(f))]
    fix_rotation(t)
    return t


def table_12():
    """Net face 0 shows solid face 5 from its corner 3, and its edge 0 is
    glued to the face across solid face 5's edge 3 (a fixed seed)."""
    name, nfaces, nnet, nsolid = COUNTS[12]
    v, f = solids.CONVEX[12]()
    adj = unfold.face_adjacency(f)
    g, ge = adj[5][3]

    def keeps_edge(parent, pos):
        return parent.get(g) == (5, ge) or parent.get(5) == (g, 3)
    parent, order, pos = unfold.find_unfolding(v, f, fixed=keeps_edge)
    # Net order: net 0 <-> solid 5 (offset 3), net 5 <-> solid 0, others in place.
    perm = list(range(len(f)))
    perm[0], perm[5] = 5, 0
    offs = [0] * len(f)
    offs[0] = 3
    net_face_pts = []
    faces_in_net_order = []
    for j in range(len(f)):
        s = perm[j]
        n = len(f[s])
        faces_in_net_order.append([f[s][(k + offs[j]) % n] for k in range(n)])
        net_face_pts.append([pos[s][(k + offs[j]) % n] for k in range(n)])
    t = Table([12], name)
    finish_net(t, faces_in_net_order, dict(enumerate(net_face_pts)), nnet)
    t.solid_xyz = pad(clean(v), nsolid)
    t.solid_faces = f
    t.built = [(perm[j], offs[j]) for j in range(len(f))]
    m = matching.Matching(12, t.net_xy, t.net_faces, t.solid_xyz, t.solid_faces).run()
    assert m.seed is not None, "solid 12: the seed search must succeed"
    t.expected = list(zip(m.source, m.offset))
    t.mismatch = m.mismatch
    assert t.expected == t.built, "solid 12: the fixed seed does not give the construction"
    return t


def cube_cells(vertical):
    """The crosses: cells (column, row) of the solid faces 0..5 (+y, +x, -x,
    -y, +z, -z) and each cell's direction at (s, t) (s = 2u - 1, t = 2v - 1,
    v down)."""
    dirs = {
        0: lambda s, t: (-s, 1, t),    # +y
        1: lambda s, t: (1, -t, s),    # +x
        2: lambda s, t: (-1, -t, -s),  # -x
        3: lambda s, t: (-s, -1, -t),  # -y
        4: lambda s, t: (-s, -t, 1),   # +z
        5: (lambda s, t: (-s, t, -1)) if vertical else (lambda s, t: (s, -t, -1)),  # -z
    }
    cells = {0: (1, 0), 1: (0, 1), 4: (1, 1), 2: (2, 1), 3: (1, 2),
             5: (1, 3) if vertical else (3, 1)}
    return cells, dirs


def cross_faces(vertical, start_glued):
    """Net faces of a cross: corners TL, BL, BR, TR of each cell (negative
    shoelace with y down), rotated so that each face starts on the corner
    whose edge 0 is glued to the centre (faces 0 and the arms), and the
    solid points they show: the table vertex of direction d is
    (-d.x, -d.y, d.z)."""
    cells, dirs = cube_cells(vertical)
    corner_st = [(-1, -1), (-1, 1), (1, 1), (1, -1)]  # TL, BL, BR, TR
    faces = []
    for k in range(6):
        col, row = cells[k]
        pts = [(col + (s + 1) / 2, row + (t + 1) / 2) for s, t in corner_st]
        ds = [dirs[k](s, t) for s, t in corner_st]
        faces.append((pts, ds))
    return faces


def cross_table(sid, vertical, solid=None):
    name, nfaces, nnet, nsolid = COUNTS[sid]
    faces = cross_faces(vertical, True)
    # Start corners: each face begins with the corner that makes edge 0 the
    # edge glued towards the centre (for the centre: towards +y).
    centre = faces[4][0]
    net_pts, net_faces, verts, solid_faces = [], [], [], []

    def vid(p, table, tol=1e-9):
        for i, q in enumerate(table):
            if np.linalg.norm(np.asarray(q) - np.asarray(p)) < tol:
                return i
        table.append(np.asarray(p, dtype=float))
        return len(table) - 1
    for k, (pts, ds) in enumerate(faces):
        n = 4
        # Find the start corner: edge 0 (start -> next) shared with the cell it
        # is glued to (the centre for arms; -z to its neighbour; the centre
        # starts on its edge towards +y).
        def shared(a, b, other):
            return any(np.allclose(a, x) for x in other) and any(np.allclose(b, x) for x in other)
        if k == 4:
            target = faces[0][0]
        elif k == 5:
            target = faces[3][0] if vertical else faces[2][0]
        else:
            target = centre
        start = next(j for j in range(n) if shared(pts[j], pts[(j + 1) % n], target))
        if solid is not None:
            # Align with the shared solid face's corner order.
            first = solid.solid_xyz[solid.solid_faces[k][0]]
            start = next(j for j in range(n) if np.allclose(
                np.array((-ds[j][0], -ds[j][1], ds[j][2])) / math.sqrt(3), first))
        pts = pts[start:] + pts[:start]
        ds = ds[start:] + ds[:start]
        net_faces.append([vid(p, net_pts) for p in pts])
        solid_faces.append([vid((-d[0], -d[1], d[2]), verts) for d in ds])
    t = Table([sid], name)
    # Stored y grows downwards: the cell rows as they are, a cell as wide as
    # the cube's edge (vertices at radius 1).
    cell = 2 / math.sqrt(3)
    t.net_xy = pad(clean([np.asarray(p) * cell for p in net_pts]), nnet)
    t.net_faces = net_faces
    if solid is None:
        verts = [v / np.linalg.norm(v) for v in verts]
        t.solid_xyz = pad(clean(verts), nsolid)
        t.solid_faces = solid_faces
    else:
        t.solid_xyz, t.solid_faces = solid.solid_xyz, solid.solid_faces
        t.shares_solid_with = solid.id
    t.built = [(k, 0) for k in range(6)]
    m = accept_matching(t)
    assert t.expected == t.built, ("cross %d: matching %s" % (sid, t.expected))
    return t


def table_16():
    """Faces ABC (from C), ABD (from D), ACD (from A), BCD (ending at B)."""
    name, nfaces, nnet, nsolid = COUNTS[16]
    A, B, C, D = (np.array(p, dtype=float) / math.sqrt(3) for p in
                  [(1, 1, 1), (1, -1, -1), (-1, 1, -1), (-1, -1, 1)])
    verts = [A, B, C, D]
    iA, iB, iC, iD = 0, 1, 2, 3

    def wind(face):
        pts = [verts[i] for i in face]
        if geom.signed_volume(verts, [face]) > 0:  # make it clockwise from outside
            return [face[0], face[2], face[1]]
        return face
    f0 = wind([iC, iA, iB])
    f1 = wind([iD, iA, iB])
    f2 = wind([iA, iC, iD])
    f3 = wind([iC, iD, iB])
    if f3[2] != iB:
        f3 = [f3[1], f3[0], iB]  # keep B last: (D, C, B)
        f3 = wind(f3) if f3[2] == iB else f3
    faces = [f0, f1, f2, f3]
    assert faces[3][2] == iB and faces[0][0] == iC and faces[1][0] == iD and faces[2][0] == iA
    t = Table([16], name)
    parent, order, pos = unfold.find_unfolding(verts, faces, roots=[0, 1, 2, 3], tries=20)
    finish_net(t, faces, pos, nnet)
    t.solid_xyz = pad(clean(verts), nsolid)
    t.solid_faces = faces
    t.built = [(k, 0) for k in range(4)]
    fix_rotation(t)
    return t


def table_83():
    """A flat triangular dihedron, both sides fanned from their centres
    (two ids at one point); the net is the two triangles hinged on one
    edge, each fanned."""
    name, nfaces, nnet, nsolid = COUNTS[83]
    A = np.array([1.0, 0, 0])
    B = np.array([math.cos(2 * math.pi / 3), math.sin(2 * math.pi / 3), 0])
    C = np.array([math.cos(4 * math.pi / 3), math.sin(4 * math.pi / 3), 0])
    O = np.zeros(3)
    verts = [A, B, C, O, O.copy()]
    # Front (seen from +z) clockwise: A, C, B order; fans (A, C, O1) ...
    front = [[0, 2, 3], [2, 1, 3], [1, 0, 3]]
    back = [[0, 1, 4], [1, 2, 4], [2, 0, 4]]
    faces = front + back
    # Net: front triangle seen from +z (clockwise: negative shoelace), the
    # back one mirrored across edge AB.
    a2, b2, c2, o2 = A[:2], B[:2], C[:2], O[:2]
    # reflect across AB
    d = (b2 - a2) / np.linalg.norm(b2 - a2)
    refl = lambda p: 2 * (a2 + np.dot(p - a2, d) * d) - p
    pos = {0: [a2, c2, o2], 1: [c2, b2, o2], 2: [b2, a2, o2],
           3: [a2, b2, refl(o2)], 4: [b2, refl(c2), refl(o2)], 5: [refl(c2), a2, refl(o2)]}
    # the back side is seen from -z: mirror y of its flattened shape; in the
    # hinged net it is the reflection, which keeps the clockwise sense.
    net_pts, net_faces = [], []
    key = {}
    for f in range(6):
        ids = []
        for k, p in enumerate(pos[f]):
            sv = faces[f][k]
            kk = (sv if sv < 3 and f < 3 else (sv, f >= 3), tuple(np.round(p, 9)))
            kk = tuple(np.round(p, 9))
            if kk not in key:
                key[kk] = len(net_pts)
                net_pts.append(np.array(p, dtype=float))
            ids.append(key[kk])
        net_faces.append(ids)
    t = Table([83], name)
    t.net_xy = pad(clean(turn_points(net_pts, min_area_turn(net_pts))), nnet)
    t.net_faces = net_faces
    t.solid_xyz = pad(clean(verts), nsolid)
    t.solid_faces = faces
    t.built = [(k, 0) for k in range(6)]
    accept_matching(t)
    return t


def rotate_to(face, k):
    return face[k:] + face[:k]


def bipartite_assign(items, options, capacity):
    """Assigns every item to one of its options so that no option takes more
    than capacity items (augmenting paths). Returns item -> option."""
    load = {}
    owner = {}

    def try_item(it, seen):
        for o in options[it]:
            if o in seen:
                continue
            seen.add(o)
            if load.get(o, 0) < capacity:
                owner[it] = o
                load[o] = load.get(o, 0) + 1
                return True
            for other in [x for x, oo in owner.items() if oo == o]:
                if try_item_alt(other, seen, o):
                    owner[it] = o
                    return True
        return False

    def try_item_alt(it, seen, leaving):
        for o in options[it]:
            if o == leaving or o in seen:
                continue
            seen.add(o)
            if load.get(o, 0) < capacity:
                load[o] = load.get(o, 0) + 1
                load[leaving] -= 1
                owner[it] = o
                return True
            for other in [x for x, oo in owner.items() if oo == o]:
                if try_item_alt(other, seen, o):
                    load[leaving] -= 1
                    load[o] += 1
                    owner[it] = o
                    return True
        return False
    for it in items:
        if not try_item(it, set()):
            raise RuntimeError("no assignment")
    return owner


def place_piece(verts, faces, root, children):
    """Lays out one piece: root flattened, then each (face, edge of face,
    parent) across its edge. Returns positions by face."""
    parent = {root: None}
    order = [root]
    for f, k, p in children:
        parent[f] = (p, k)
        order.append(f)
    return unfold.layout_tree(verts, faces, parent, order)


def unfold_subset(verts, faces, subset, seed=1):
    """A non-overlapping one-piece unfolding of some faces; positions by
    solid face."""
    sub = [faces[i] for i in subset]
    parent, order, pos = unfold.find_unfolding(verts, sub, seed=seed, tries=200)
    return {subset[k]: pos[k] for k in pos}


def multi_piece_net(t, verts, faces, pieces, net_count):
    """pieces: list of (list of net faces as solid face ids, layout dict by
    solid face). Net face order: the concatenation; arranged in rows."""
    piece_pts = []
    for order, pos in pieces:
        piece_pts.append([p for f in order for p in pos[f]])
    # Turn each piece by its own best angle, then arrange.
    turned = []
    for (order, pos), pts in zip(pieces, piece_pts):
        a = min_area_turn(pts)
        c, s = math.cos(a), math.sin(a)
        R = np.array([[c, -s], [s, c]])
        turned.append({f: [R @ p for p in pos[f]] for f in order})
    offs = arrange_pieces([[p for f in order for p in tp[f]] for (order, _), tp in
                           zip(pieces, turned)])
    net_pos = []
    net_src = []
    for (order, _), tp, off in zip(pieces, turned, offs):
        for f in order:
            net_pos.append([p + off for p in tp[f]])
            net_src.append(f)
    faces_in_net = [faces[f] for f in net_src]
    pts, nf, _ = unfold.number_net_vertices(faces_in_net, dict(enumerate(net_pos)))
    t.net_xy = pad(clean(pts), net_count)
    t.net_faces = nf
    return net_src


def finish_pieces(sid, name, v, f, pieces, nnet, nsolid):
    """A table of several pieces: the net, the solid, the construction and
    the face matching, which must find the construction."""
    t = Table([sid], name)
    src = multi_piece_net(t, v, f, pieces, nnet)
    t.solid_xyz = pad(clean(v), nsolid)
    t.solid_faces = f
    t.built = [(s, 0) for s in src]
    t.pieces = len(pieces)
    accept_matching(t)
    assert t.expected == t.built, "solid %d: matching differs from the construction" % sid
    return t


def table_13():
    name, nfaces, nnet, nsolid = COUNTS[13]
    v, f = solids.visible_solid(13)
    r = [np.linalg.norm(p) for p in v]
    # Tip last: the corner at the outer radius.
    f = [rotate_to(face, (max(range(5), key=lambda k: r[face[k]]) + 1) % 5) for face in f]
    adj = unfold.face_adjacency(f)
    tip = lambda fi: f[fi][4]
    for fi in range(60):
        g, ge = adj[fi][0]
        assert ge == 0, "edge 0 is not symmetric"
        assert tip(adj[fi][3][0]) == tip(fi) and tip(adj[fi][4][0]) == tip(fi)
    tips = sorted(set(tip(fi) for fi in range(60)))
    spike_faces = {s: [fi for fi in range(60) if tip(fi) == s] for s in tips}
    # Spike adjacency across edges 0, and a perfect matching of spikes.
    nbrs = {s: sorted(set(tip(adj[fi][0][0]) for fi in spike_faces[s])) for s in tips}

    def match(left, pairs):
        if not left:
            return pairs
        a = left[0]
        for b in nbrs[a]:
            if b in left[1:]:
                got = match([x for x in left[1:] if x != b], pairs + [(a, b)])
                if got:
                    return got
        return None
    pairs = match(tips, [])
    seeds = [0, 6, 37, 11, 14, 2, 5, 51, 39, 56]
    # New solid order: each pair's b takes its seed index; the others fill
    # the rest in pair order.
    new_index = {}
    rest = []
    for a, (sa, sb) in enumerate(pairs):
        b = next(fi for fi in spike_faces[sa] if tip(adj[fi][0][0]) == sb)
        c = adj[b][0][0]
        new_index[b] = seeds[a]
        rest += [c, adj[b][3][0], adj[b][4][0], adj[c][3][0], adj[c][4][0]]
    free = [i for i in range(60) if i not in seeds]
    for fi, idx in zip(rest, free):
        new_index[fi] = idx
    order = sorted(range(60), key=lambda fi: new_index[fi])
    f = [f[fi] for fi in order]
    v, f = geom.renumber_vertices(v, f)
    adj = unfold.face_adjacency(f)
    pieces = []
    built = []
    for a in range(10):
        b = seeds[a]
        c = adj[b][0][0]
        b3, b4 = adj[b][3][0], adj[b][4][0]
        c3, c4 = adj[c][3][0], adj[c][4][0]
        pos = unfold_subset(v, f, [b, c, b3, b4, c3, c4])
        net_order = [c4, c3, c, b4, b3, b]  # net faces 6a .. 6a + 5
        pieces.append((net_order, pos))
    return finish_pieces(13, name, v, f, pieces, nnet, nsolid)


def solve_gf2(rows, n):
    """A solution of the linear system over GF(2) (rows end with the right-hand
    side); free variables 0."""
    rows = [r[:] for r in rows]
    piv = []
    r0 = 0
    for c in range(n):
        p = next((i for i in range(r0, len(rows)) if rows[i][c]), None)
        if p is None:
            continue
        rows[r0], rows[p] = rows[p], rows[r0]
        for i in range(len(rows)):
            if i != r0 and rows[i][c]:
                rows[i] = [a ^ b for a, b in zip(rows[i], rows[r0])]
        piv.append(c)
        r0 += 1
    for i in range(r0, len(rows)):
        if rows[i][-1]:
            raise RuntimeError("no solution")
    x = [0] * n
    for i, c in enumerate(piv):
        x[c] = rows[i][-1]
    return x


def table_20():
    """Solid face 6k is star k, 6k+1..6k+5 five of its rhombi; each star
    starts on a tip. Piece k: star k and its rhombi."""
    name, nfaces, nnet, nsolid = COUNTS[20]
    v, f = solids.visible_solid(20)
    stars = [i for i, face in enumerate(f) if len(face) == 10]
    rhombi = [i for i, face in enumerate(f) if len(face) == 4]
    for i in stars:
        ang = matching.corner_angles([v[j] for j in f[i]])
        tipk = min(range(10), key=lambda k: ang[k])
        f[i] = rotate_to(f[i], tipk)
    adj = unfold.face_adjacency(f)
    # Each star owns, at each of its five notches, exactly one of the two
    # rhombi across the notch's edges (two would overlap in the notch): an
    # XOR system over GF(2) in x_r = "r belongs to its first star".
    first = {r: min(adj[r][k][0] for k in range(4) if adj[r][k][0] in stars) for r in rhombi}
    col = {r: i for i, r in enumerate(rhombi)}
    rows = []
    for s in stars:
        for m in range(5):
            ra, rb = adj[s][2 * m][0], adj[s][2 * m + 1][0]
            # owned(r, s) = x_r if s is r's first star, else 1 - x_r
            row = [0] * (len(rhombi) + 1)
            rhs = 1
            for r in (ra, rb):
                row[col[r]] ^= 1
                if first[r] != s:
                    rhs ^= 1
            row[-1] = rhs
            rows.append(row)
    x = solve_gf2(rows, len(rhombi))
    owner = {r: (first[r] if x[col[r]] else
                 next(adj[r][k][0] for k in range(4)
                      if adj[r][k][0] in stars and adj[r][k][0] != first[r]))
             for r in rhombi}
    order = []
    for s in stars:
        order.append(s)
        order += sorted(r for r in rhombi if owner[r] == s)
    f = [f[i] for i in order]
    v, f = geom.renumber_vertices(v, f)
    pieces = []
    for k in range(12):
        group = list(range(6 * k, 6 * k + 6))
        pos = unfold_subset(v, f, group)
        pieces.append((group, pos))
    return finish_pieces(20, name, v, f, pieces, nnet, nsolid)


def table_21():
    """Piece k: the k-th regular pentagon P (net face 11k + 5), its five
    T's and five kites, each kite hung on one of those T's."""
    name, nfaces, nnet, nsolid = COUNTS[21]
    v, f = solids.visible_solid(21)
    ang = [matching.corner_angles([v[j] for j in face]) for face in f]
    regular = lambda i: len(f[i]) == 5 and max(ang[i]) - min(ang[i]) < 1e-4
    P = [i for i in range(len(f)) if regular(i)]
    T = [i for i in range(len(f)) if len(f[i]) == 5 and not regular(i)]
    K = [i for i in range(len(f)) if len(f[i]) == 4]
    adj = unfold.face_adjacency(f)
    nb = lambda i: set(adj[i][k][0] for k in range(len(f[i])))
    t_of_p = {p: sorted(x for x in nb(p) if x in T) for p in P}
    assert all(len(x) == 5 for x in t_of_p.values())
    piece_of_t = {x: p for p in P for x in t_of_p[p]}
    # Candidate hangings (kite, its T): laid out with the piece, and which
    # pairs of them would overlap.
    base = {p: place_piece(v, f, p, [(adj[p][k][0], adj[p][k][1], p) for k in range(5)])
            for p in P}
    cand = {}
    for k in K:
        cand[k] = []
        for j in range(4):
            x, xe = adj[k][j]
            if x in T:
                one = place_piece(v, f, piece_of_t[x],
                                  [(adj[piece_of_t[x]][m][0], adj[piece_of_t[x]][m][1],
                                    piece_of_t[x]) for m in range(5)] + [(k, j, x)])
                cand[k].append((x, one[k], [one[y] for y in one if y != k]))
    from shapely.geometry import Polygon as _Poly
    clash = lambda a, b: _Poly(a).intersection(_Poly(b)).area > 1e-7
    cand = {k: [(x, poly) for x, poly, others in c if not any(clash(poly, o) for o in others)]
            for k, c in cand.items()}
    choice = {}
    count = {p: 0 for p in P}

    def search(i):
        if i == len(K):
            return all(c == 5 for c in count.values())
        k = K[i]
        for x, poly in cand[k]:
            p = piece_of_t[x]
            if count[p] >= 5:
                continue
            if any(piece_of_t[y] == p and clash(poly, q) for kk, (y, q) in choice.items()):
                continue
            choice[k] = (x, poly)
            count[p] += 1
            if search(i + 1):
                return True
            count[p] -= 1
            del choice[k]
        return False
    assert search(0), "solid 21: no hanging of the kites"
    order = []
    for p in P:
        ts = t_of_p[p]
        ks = sorted(k for k in K if piece_of_t[choice[k][0]] == p)
        group = ts[:3] + ks[:2] + [p] + ts[3:] + ks[2:]
        order += group
    hang = {k: choice[k][0] for k in K}
    f = [f[i] for i in order]
    v, f = geom.renumber_vertices(v, f)
    new = {old: i for i, old in enumerate(order)}
    adj = unfold.face_adjacency(f)
    pieces = []
    for k in range(12):
        group = list(range(11 * k, 11 * k + 11))
        p = 11 * k + 5
        children = [(adj[p][m][0], adj[p][m][1], p) for m in range(5)]
        for x in group:
            if len(f[x]) == 4:
                tt = new[hang[order[x]]]
                e = next(j for j in range(4) if adj[x][j][0] == tt)
                children.append((x, e, tt))
        pos = place_piece(v, f, p, children)
        if unfold.overlaps([pos[x] for x in pos]):
            from shapely.geometry import Polygon as _P
            bad = [(a, b, _P(pos[a]).intersection(_P(pos[b])).area) for a in pos for b in pos
                   if a < b and _P(pos[a]).intersection(_P(pos[b])).area > 1e-9]
            raise RuntimeError("solid 21: piece overlaps %s" % bad)
        pieces.append((group, pos))
    return finish_pieces(21, name, v, f, pieces, nnet, nsolid)
