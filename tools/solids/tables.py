"""The table record of one stored solid and the helpers that finish it:
padding the id counts, turning and placing nets, and making the face
matching agree with the construction."""

import math

import numpy as np
from scipy.spatial import ConvexHull

import matching
import unfold


class Table:
    """One stored table set. Ids are 0-based here; the emitted face lists
    are 1-based. `built` holds, per net face, the solid face and corner
    offset the net face was built to show (None for nets without a solid)."""

    def __init__(self, ids, name):
        self.ids = ids
        self.name = name
        self.net_xy = []
        self.net_faces = []
        self.solid_xyz = None
        self.solid_faces = None
        self.net_to_solid = None
        self.face_layer = None
        self.built = None
        self.expected = None
        self.pieces = 1
        self.assumption = False
        self.note = ""
        self.shares_solid_with = None  # another id whose 3-D tables these are
        self.shares_net_with = None

    @property
    def id(self):
        return self.ids[0]


def pad(points, count):
    """Pads a vertex table to `count` entries with copies of its first point
    (unused ids then still lie on the net)."""
    assert len(points) <= count, (len(points), count)
    return list(points) + [np.array(points[0], dtype=float) for _ in range(count - len(points))]


def min_area_turn(points):
    """The angle that turns the points' minimum-area bounding box onto the
    axes with its long side along x."""
    pts = np.array(points)
    if len(pts) < 3:
        return 0.0
    hull = ConvexHull(pts)
    best = None
    hv = pts[hull.vertices]
    for i in range(len(hv)):
        e = hv[(i + 1) % len(hv)] - hv[i]
        a = -math.atan2(e[1], e[0])
        c, s = math.cos(a), math.sin(a)
        q = pts @ np.array([[c, s], [-s, c]])
        w, h = q.max(axis=0) - q.min(axis=0)
        if w < h:
            a += math.pi / 2
            w, h = h, w
        if best is None or w * h < best[0] - 1e-12:
            best = (w * h, a)
    return best[1]


def turn_points(points, angle, centre=True):
    c, s = math.cos(angle), math.sin(angle)
    R = np.array([[c, -s], [s, c]])
    out = [R @ np.asarray(p, dtype=float) for p in points]
    if centre:
        arr = np.array(out)
        mid = (arr.max(axis=0) + arr.min(axis=0)) / 2
        out = [p - mid for p in out]
    return out


def clean(points):
    """Sets coordinates within 1e-14 of zero to zero (no negative zeros)."""
    out = []
    for p in points:
        q = np.array(p, dtype=float)
        q[np.abs(q) < 1e-14] = 0.0
        out.append(q)
    return out


def kabsch(src, dst):
    """The rotation R (det +1 when possible) minimising |R src - dst|."""
    A = np.array(src).T @ np.array(dst)
    U, S, Vt = np.linalg.svd(A)
    d = np.sign(np.linalg.det(Vt.T @ U.T))
    D = np.diag([1, 1, d])
    return Vt.T @ D @ U.T


def run_matching(t):
    m = matching.Matching(t.id, t.net_xy, t.net_faces, t.solid_xyz, t.solid_faces).run()
    return m


def fix_rotation(t):
    """R3: when the face matching finds a folding that differs from the
    construction by a rotation R of the solid, the 3-D table is turned by
    R^-1 so that what the matching finds is what was built."""
    m = run_matching(t)
    src, dst = [], []
    for f, (s, o) in enumerate(t.built):
        if m.source[f] < 0:
            raise RuntimeError("solid %d: net face %d gets no source" % (t.id, f))
        n = len(t.net_faces[f])
        for k in range(n):
            found = t.solid_faces[m.source[f]][(k + m.offset[f]) % n]
            built = t.solid_faces[s][(k + o) % n]
            src.append(t.solid_xyz[found])
            dst.append(t.solid_xyz[built])
    R = kabsch(src, dst)
    err = max(np.linalg.norm(R @ a - b) for a, b in zip(src, dst))
    if err > 1e-9 or np.linalg.det(R) < 0:
        raise RuntimeError("solid %d: matching is not a rotation of the construction (%g)"
                           % (t.id, err))
    # New position of every vertex: R applied, so that the found corners sit
    # where the built ones were.
    t.solid_xyz = clean([R @ np.asarray(p) for p in t.solid_xyz])
    m2 = run_matching(t)
    t.expected = list(zip(m2.source, m2.offset))
    t.mismatch = m2.mismatch
    return m2


def accept_matching(t):
    """For tables shared with another id (which cannot be turned again), the
    folding the matching finds is the one kept."""
    m = run_matching(t)
    t.expected = list(zip(m.source, m.offset))
    t.mismatch = m.mismatch
    return m


def arrange_pieces(piece_points, gap=0.15, columns=None):
    """Places pieces (lists of 2-D point arrays, one list per piece) in
    rows; returns the offsets."""
    boxes = []
    for pts in piece_points:
        arr = np.array(pts)
        boxes.append((arr.min(axis=0), arr.max(axis=0)))
    n = len(boxes)
    if columns is None:
        columns = max(1, int(round(math.sqrt(n * 1.5))))
    wmax = max(b[1][0] - b[0][0] for b in boxes)
    hmax = max(b[1][1] - b[0][1] for b in boxes)
    offsets = []
    for i, (lo, hi) in enumerate(boxes):
        col, row = i % columns, i // columns
        cx = col * wmax * (1 + gap) + wmax / 2
        cy = row * hmax * (1 + gap) + hmax / 2
        offsets.append(np.array([cx - (lo[0] + hi[0]) / 2, cy - (lo[1] + hi[1]) / 2]))
    return offsets


def fix_padding(t):
    """R4: the largest id used must equal the listed count. When the padded
    slots sit at the end, the highest used vertex moves into the last slot
    and its old slot takes the padding copy."""
    n = len(t.net_xy)
    m = max(i for f in t.net_faces for i in f)
    if m < n - 1:
        t.net_xy[n - 1], t.net_xy[m] = t.net_xy[m], np.array(t.net_xy[0], dtype=float)
        t.net_faces = [[n - 1 if i == m else i for i in f] for f in t.net_faces]
        if t.net_to_solid is not None:
            t.net_to_solid[n - 1], t.net_to_solid[m] = t.net_to_solid[m], t.net_to_solid[0]
            if t.solid_faces is None and len(t.solid_xyz) == n:
                # a point per net vertex: keep them in step
                t.solid_xyz[n - 1], t.solid_xyz[m] = t.solid_xyz[m], np.array(t.solid_xyz[0])
                t.net_to_solid[n - 1], t.net_to_solid[m] = n - 1, m
    if t.solid_faces is not None and t.shares_solid_with is None:
        n = len(t.solid_xyz)
        m = max(i for f in t.solid_faces for i in f)
        if m < n - 1:
            t.solid_xyz[n - 1], t.solid_xyz[m] = t.solid_xyz[m], np.array(t.solid_xyz[0])
            t.solid_faces = [[n - 1 if i == m else i for i in f] for f in t.solid_faces]
            if t.net_to_solid is not None:
                t.net_to_solid = [n - 1 if i == m else i for i in t.net_to_solid]
