"""Unfolding a solid into a flat net: a spanning tree of its faces, laid out
face by face across the tree's edges, seen from outside in a y-up frame (so
that faces wound clockwise from outside keep a negative shoelace area), with
net vertices shared by the faces glued around them."""

import math
import random
import warnings

import numpy as np
from shapely.geometry import Polygon
from shapely.strtree import STRtree


class UnionFind:
    def __init__(self, items):
        self.parent = {i: i for i in items}

    def find(self, x):
        while self.parent[x] != x:
            self.parent[x] = self.parent[self.parent[x]]
            x = self.parent[x]
        return x

    def join(self, a, b):
        self.parent[self.find(a)] = self.find(b)


def edge_map(faces):
    """(u, v) -> (face, edge index) for every directed edge."""
    m = {}
    for fi, f in enumerate(faces):
        n = len(f)
        for k in range(n):
            m[(f[k], f[(k + 1) % n])] = (fi, k)
    return m


def face_adjacency(faces):
    """For each face and edge: (neighbour face, neighbour edge) or None."""
    m = edge_map(faces)
    adj = []
    for fi, f in enumerate(faces):
        n = len(f)
        row = []
        for k in range(n):
            row.append(m.get((f[(k + 1) % n], f[k])))
        adj.append(row)
    return adj


def cross3(a, b):
    return np.array([a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                     a[0] * b[1] - a[1] * b[0]])


def flatten(verts, face):
    """2-D corners of a face seen from outside (x, y with y up)."""
    pts = [np.asarray(verts[i], dtype=float) for i in face]
    n = np.zeros(3)
    for i in range(len(pts)):
        n += cross3(pts[i], pts[(i + 1) % len(pts)])
    n = -n / np.linalg.norm(n)  # clockwise from outside: outward is minus Newell
    e1 = pts[1] - pts[0]
    e1 /= np.linalg.norm(e1)
    e2 = cross3(n, e1)
    return [np.array([np.dot(p - pts[0], e1), np.dot(p - pts[0], e2)]) for p in pts]


def rigid_onto(a0, a1, b0, b1):
    """The rotation + translation taking a0 -> b0 and the direction a0a1 onto b0b1."""
    da, db = a1 - a0, b1 - b0
    ang = math.atan2(db[1], db[0]) - math.atan2(da[1], da[0])
    c, s = math.cos(ang), math.sin(ang)
    R = np.array([[c, -s], [s, c]])
    return lambda p: R @ (p - a0) + b0


_FLAT_CACHE = {}
_FLAT_OWNER = {}


def cached_flattening(verts):
    """Lets layout_tree reuse the flattened faces of these vertices (while
    the caller holds them unchanged)."""
    _FLAT_OWNER[id(verts)] = verts
    _FLAT_CACHE.pop(id(verts), None)


def release_flattening(verts):
    _FLAT_OWNER.pop(id(verts), None)
    _FLAT_CACHE.pop(id(verts), None)


def layout_tree(verts, faces, parent, order):
    """Places each face: the root flattened, every other one across the edge
    it shares with its parent. parent[f] = (parent face, edge of f) or None.
    order lists the faces parents first."""
    pos = {}
    cache = _FLAT_CACHE.setdefault(id(verts), {}) if verts is _FLAT_OWNER.get(id(verts)) else None
    for f in order:
        key = tuple(faces[f])
        if cache is not None and key in cache:
            flat = cache[key]
        else:
            flat = flatten(verts, faces[f])
            if cache is not None:
                cache[key] = flat
        if parent[f] is None:
            pos[f] = flat
            continue
        p, k = parent[f]
        n = len(faces[f])
        u, v = faces[f][k], faces[f][(k + 1) % n]
        pf = faces[p]
        pu, pv = pos[p][pf.index(u)], pos[p][pf.index(v)]
        T = rigid_onto(flat[k], flat[(k + 1) % n], pu, pv)
        pos[f] = [T(q) for q in flat]
    return pos


def shoelace(pts):
    a = 0.0
    for i in range(len(pts)):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % len(pts)]
        a += x0 * y1 - x1 * y0
    return a / 2.0


def overlaps(polys, tol=1e-7):
    """True when two of the polygons share interior area."""
    shapes = [Polygon([tuple(p) for p in poly]).buffer(0) for poly in polys]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        tree = STRtree(shapes)
    index = {id(s): i for i, s in enumerate(shapes)}
    scale = max(s.area for s in shapes)
    for i, s in enumerate(shapes):
        for g in tree.query(s):
            j = index[id(g)] if hasattr(g, "geom_type") else int(g)
            if j <= i:
                continue
            if s.intersection(shapes[j]).area > tol * scale:
                return True
    return False


def bfs_tree(faces, root, adj, rng=None, depth_first=False):
    parent = {root: None}
    order = [root]
    frontier = [root]
    while frontier:
        f = frontier.pop() if depth_first else frontier.pop(0)
        edges = list(range(len(faces[f])))
        if rng is not None:
            rng.shuffle(edges)
        for k in edges:
            nb = adj[f][k]
            if nb is None:
                continue
            g, gk = nb
            if g in parent:
                continue
            parent[g] = (f, gk)
            order.append(g)
            frontier.append(g)
    return parent, order


def random_tree(faces, adj, rng):
    """A random spanning tree (random edge weights, Prim from a random face)."""
    import heapq
    root = rng.randrange(len(faces))
    parent = {root: None}
    order = [root]
    heap = []
    for k, nb in enumerate(adj[root]):
        if nb:
            heapq.heappush(heap, (rng.random(), root, k))
    while heap:
        _, f, k = heapq.heappop(heap)
        g, gk = adj[f][k]
        if g in parent:
            continue
        parent[g] = (f, gk)
        order.append(g)
        for k2, nb in enumerate(adj[g]):
            if nb and nb[0] not in parent:
                heapq.heappush(heap, (rng.random(), g, k2))
    return parent, order


def compactness(pos):
    pts = np.array([p for poly in pos.values() for p in poly])
    w, h = pts.max(axis=0) - pts.min(axis=0)
    area = sum(abs(shoelace(poly)) for poly in pos.values())
    side = max(w, h)
    return side * side / area


def find_unfolding(verts, faces, seed=1, tries=400, roots=None, fixed=None, score=None):
    """A non-overlapping one-piece unfolding; the best (by default the most
    compact) of the candidates tried (breadth-first trees from each root,
    then random trees). Returns (parent, order, positions)."""
    adj = face_adjacency(faces)
    rng = random.Random(seed)
    best = None
    cands = []
    cached_flattening(verts)
    for r in (roots if roots is not None else range(len(faces))):
        cands.append(bfs_tree(faces, r, adj))
    for _ in range(tries):
        cands.append(random_tree(faces, adj, rng))
    for parent, order in cands:
        pos = layout_tree(verts, faces, parent, order)
        if fixed and not fixed(parent, pos):
            continue
        if overlaps([pos[f] for f in range(len(faces))]):
            continue
        value = score(pos) if score else compactness(pos)
        if best is None or value < best[0] - 1e-9:
            best = (value, parent, order, pos)
    release_flattening(verts)
    if best is None:
        raise RuntimeError("no unfolding without overlaps found")
    return best[1], best[2], best[3]


def number_net_vertices(faces, pos, tol=1e-7):
    """Net vertex ids: corners are one net vertex when they are joined
    through glued edges (two faces sharing a solid edge whose two ends lie
    at the same net points). Numbered in face order of first use. Returns
    (points, net face id lists, solid vertex of each net vertex)."""
    uf = UnionFind((f, k) for f in range(len(faces)) for k in range(len(faces[f])))

    def same(p, q):
        return abs(p[0] - q[0]) < tol and abs(p[1] - q[1]) < tol
    edges = {}
    for f, face in enumerate(faces):
        n = len(face)
        for k in range(n):
            edges.setdefault((face[k], face[(k + 1) % n]), []).append((f, k))
    for (u, v), here in edges.items():
        for f, k in here:
            for g, l in edges.get((v, u), []):
                nf, ng = len(faces[f]), len(faces[g])
                # f's edge k runs u -> v; g's edge l runs v -> u
                if same(pos[f][k], pos[g][(l + 1) % ng]) and \
                        same(pos[f][(k + 1) % nf], pos[g][l]):
                    uf.join((f, k), (g, (l + 1) % ng))
                    uf.join((f, (k + 1) % nf), (g, l))
    ids = {}
    points, solid_of, net_faces = [], [], []
    for f, face in enumerate(faces):
        row = []
        for k, v in enumerate(face):
            r = uf.find((f, k))
            if r not in ids:
                ids[r] = len(points)
                points.append(np.array(pos[f][k], dtype=float))
                solid_of.append(v)
            row.append(ids[r])
        net_faces.append(row)
    return points, net_faces, solid_of


def number_net_vertices_by_position(faces, pos, tol=1e-7):
    """Net vertex ids: one per (solid vertex, position), for nets whose faces
    do not share a winding (the conformal nets' corner roles)."""
    points, keys, net_faces = [], [], []
    for f, face in enumerate(faces):
        ids = []
        for k, v in enumerate(face):
            p = pos[f][k]
            found = None
            for j, (sv, q) in enumerate(keys):
                if sv == v and abs(q[0] - p[0]) < tol and abs(q[1] - p[1]) < tol:
                    found = j
                    break
            if found is None:
                keys.append((v, p))
                points.append(np.array(p, dtype=float))
                found = len(points) - 1
            ids.append(found)
        net_faces.append(ids)
    return points, net_faces, [sv for sv, _ in keys]


def net_pieces_undirected(net_faces):
    """Connected pieces of a net, faces joined where they share two net
    vertices of an edge (whatever their windings)."""
    uf = UnionFind(range(len(net_faces)))
    seen = {}
    for fi, f in enumerate(net_faces):
        for k in range(len(f)):
            e = frozenset((f[k], f[(k + 1) % len(f)]))
            if e in seen:
                uf.join(fi, seen[e])
            else:
                seen[e] = fi
    return len(set(uf.find(i) for i in range(len(net_faces))))
