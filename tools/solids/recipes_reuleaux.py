"""The Reuleaux nets (SolidId 52-56): each cell is six net triangles around
the centre of a tetrahedral (or, for 56, octahedral) cell of the sphere in
its stereographic plane. The 3-D table carries each corner's plane point q
(in the region test's convention; x stored negated, since these nets have
the mirror option); the net is that plane picture, scaled so that the
visible regions fill the fixed bounds."""

import cmath
import math

import numpy as np

import mappers
from mappers import A55, cis, inv_stereo, rot_x, rot_y, rot_z
from tables import Table, clean, pad

R_M = math.tan(0.5 * math.acos(1 / math.sqrt(3)))  # 0.5176381: cell edge midpoint
R_M_OCTA = math.tan(0.5 * math.acos(math.sqrt(2.0 / 3.0)))  # 0.3178: octahedral face edge midpoint

TETRA = [np.array(v) / np.linalg.norm(v) for v in
         [(0.94280905, 0, -0.33333334), (-0.47140452, 0.8164966, -0.33333334),
          (-0.47140452, -0.8164966, -0.33333334), (0, 0, 1)]]


def region_point(q):
    p = inv_stereo(q)
    return np.array([-p[0], p[1], p[2]])


def nearest_tetra(p):
    dots = [float(np.dot(p, t)) for t in TETRA]
    return max(range(4), key=lambda i: (dots[i], -i))


def inside(q, kind):
    if kind == 1:
        return nearest_tetra(region_point(q)) == 3
    centres = [complex(-1.4142135623730951, 0), complex(0.7071067811865476, 1.224744871),
               complex(0.7071067811865476, -1.224744871)]
    return all(abs(q - c) <= 1.7320508075688772 for c in centres)


def dir_54(q, k):
    p = region_point(q)
    p = rot_z(p, 0.5235987755982989)
    p = rot_x(p, 0.3398369094541219)
    if k == 1:
        p = rot_x(p, 1.2309594173407747)
        p[1] = -p[1]
    elif k == 2:
        p[0] = -p[0]
        p = rot_y(p, 2.0943951023931953)
    elif k == 3:
        p[0] = -p[0]
        p = rot_y(p, -2.0943951023931953)
    p = rot_x(p, 1.2309594173407747)
    p = rot_y(p, 1.0471975511965979)
    return np.array([p[0], -p[2], p[1]])


def dir_52(z_face, f, variant):
    """ConformalFaceMap52 after the table: z is the table value before the
    reflection."""
    k = f // 6
    if f % 2 == 0:
        z = z_face.conjugate()
    else:
        z = z_face
    theta = A55[f % 6]
    if variant == 2:
        theta += 2.0943951023931957
        if k == 1:
            theta += 2.0943951023931957
    d = inv_stereo(z * cis(theta))
    d = rot_z(d, 0.5235987755982989)
    if variant == 1:
        return mappers.sphere_power(d, 0.5)
    x, y, zz = d
    out = np.array([x, zz, -y])
    if k == 1:
        out[0], out[1] = -out[0], -out[1]
    return out


def face_q(f, r_m, variant=0):
    """Plane points q of the corners C, M, V of face f: the table's sixth
    (M on the 60 degree ray, V on the real axis) reflected and turned as the
    mapper turns its value, then turned by 60 degrees onto the region's
    edge-midpoint rays."""
    k = f // 6
    zs = [0j, r_m * cis(math.pi / 3), 2 * r_m + 0j]
    if f % 2 == 0:
        zs = [z.conjugate() for z in zs]
    theta = A55[f % 6]
    if variant == 2:
        theta += 2.0943951023931957
        if k == 1:
            theta += 2.0943951023931957
    return [z * cis(theta + math.pi / 3) for z in zs]


def inside_many(q, kind):
    """inside() for an array of plane points."""
    if kind == 1:
        c = q.real ** 2 + q.imag ** 2
        p = np.stack([2 * q.real / (1 + c), -2 * q.imag / (1 + c), (1 - c) / (1 + c)], axis=-1)
        dots = np.stack([p @ t for t in TETRA], axis=-1)
        return np.argmax(dots, axis=-1) == 3
    centres = [complex(-1.4142135623730951, 0), complex(0.7071067811865476, 1.224744871),
               complex(0.7071067811865476, -1.224744871)]
    ok = np.ones(q.shape, dtype=bool)
    for c in centres:
        ok &= np.abs(q - c) <= 1.7320508075688772
    return ok


def region_radii(kind, r_m, steps, iterations=60):
    """The region's boundary distance from the centre along `steps` rays."""
    a = 2 * math.pi * np.arange(steps) / steps
    ray = np.exp(1j * a)
    lo = np.zeros(steps)
    hi = np.full(steps, 4 * r_m)
    for _ in range(iterations):
        mid = (lo + hi) / 2
        ins = inside_many(mid * ray, kind)
        lo = np.where(ins, mid, lo)
        hi = np.where(ins, hi, mid)
    return lo * ray


def region_box(kind, r_m, turn):
    """The bounding box of the visible cell region in a plane picture turned
    by `turn`, found by marching rays from the centre."""
    pts = region_radii(kind, r_m, 3600) * cis(turn)
    return pts.real.min(), pts.real.max(), pts.imag.min(), pts.imag.max()


FIXED = {
    52: (-0.59438783, 0.59438783, -0.68410504, 0.50287944),
    53: (-1.688241, 0.68891758, -0.59743196, 0.59743196),
    54: (-1.4648072, 1.4648072, -1.6879531, 1.0067031),
    55: (-1.7175424, 3.1553228, -0.66546834, 1.7120146),
    56: (-1.9511449, 3.6776826, -0.79205936, 1.9436721),
}
NAMES = {52: "Reuleaux 1", 53: "Reuleaux 2", 54: "Reuleaux 4", 55: "Reuleaux 8",
         56: "Octreleaux"}
LISTED = {52: 7, 53: 19, 54: 19, 55: 56, 56: 56}


class Cell:
    """One cell's six faces: q corners and net positions (net = a * q + b,
    or a * conj(q) + b when mirrored)."""

    def __init__(self, k, faces_q, a, b, mirrored=False):
        self.k = k
        self.faces_q = faces_q
        self.a, self.b, self.mirrored = a, b, mirrored

    def net(self, q):
        return self.a * (q.conjugate() if self.mirrored else q) + self.b


def cell_faces(cells, r_m, variant):
    """Net vertices (shared where net point and plane point agree) and the
    faces in face order."""
    net_pts, qs, faces = [], [], []
    ids = {}
    for cell in cells:
        for j in range(6):
            f = 6 * cell.k + j
            tri = []
            for q in face_q(f, r_m, variant):
                z = cell.net(q)
                key = (round(z.real, 8), round(z.imag, 8), round(q.real, 8), round(q.imag, 8))
                if key not in ids:
                    ids[key] = len(net_pts)
                    net_pts.append(np.array([z.real, z.imag]))
                    qs.append(q)
                tri.append(ids[key])
            faces.append((f, tri))
    return net_pts, qs, [tri for _, tri in sorted(faces)]


def mirror_across(cell, q_a, q_b):
    """The cell mirrored across the net line through the images of q_a and
    q_b (keeping the plane points on that line)."""
    pa, pb = cell.net(q_a), cell.net(q_b)
    u = (pb - pa) / abs(pb - pa)
    # mirror: P -> pa + u^2 conj(P - pa)
    if cell.mirrored:
        a = u * u * cell.a.conjugate()
        b = pa + u * u * (cell.b - pa).conjugate()
        return Cell(cell.k, None, a, b, mirrored=False)
    a = u * u * cell.a.conjugate()
    b = pa + u * u * (cell.b - pa).conjugate()
    return Cell(cell.k, None, a, b, mirrored=True)


def corner_dir(sid, f, which, r_m, variant, eps=0.0):
    """The direction at corner M (which = 1) or near it along the edge
    towards V (eps > 0) of face f."""
    if sid == 54:
        zs = face_q(f, r_m, variant)
        q = zs[1] + eps * (zs[2] - zs[1]) + 2 * eps * (zs[0] - zs[1])
        return dir_54(q, f // 6)
    z = cis(math.pi / 3) + eps * cis(-math.pi / 6)
    return dir_52(z, f, variant)


def build(sid):
    kind = 2 if sid == 56 else 1
    r_m = R_M_OCTA if sid == 56 else R_M
    variant = 2 if sid == 53 else 0
    ncell = {52: 1, 53: 2, 54: 4, 55: 8, 56: 8}[sid]
    fixed = FIXED[sid]
    # Scale: the region's width for a cell with a corner towards -y.
    turn_down = -math.pi / 2 - math.pi / 3  # vertex ray at 60 degrees -> -90
    bx = region_box(kind, r_m, turn_down)
    w_cell, h_cell = bx[1] - bx[0], bx[3] - bx[2]
    cells = []
    if sid == 52:
        s = (fixed[1] - fixed[0]) / w_cell
        cells.append(Cell(0, None, s * cis(turn_down), 0j))
    elif sid == 53:
        # A cell at the origin pointing +x, its partner the mirror image across
        # the edge facing -x; of the three turns that point a corner to +x,
        # the one whose shared edge carries the same directions from both.
        best = None
        for j in range(3):
            turn_right = -math.pi / 3 + j * 2 * math.pi / 3
            bxr = region_box(kind, r_m, turn_right)
            s = (fixed[3] - fixed[2]) / (bxr[3] - bxr[2])
            c0 = Cell(0, None, s * cis(turn_right), 0j)
            # the edge facing -x: M at net angle 180
            q_m = r_m * cis(math.pi - turn_right)
            q_v = 2 * r_m * cis(math.pi - turn_right + math.pi / 3)
            c1 = mirror_across(c0, q_m, q_v)
            c1.k = 1
            if consistent(sid, [c0, c1], r_m, variant):
                best = [c0, c1]
                break
        assert best, "solid 53: no consistent pair of cells"
        cells = best
    elif sid == 54:
        # The centre cell (k = 0, inverted) and its three mirror images across
        # its edges (k = 1, 2, 3 in the order that keeps every shared edge's
        # directions), the big triangle pointing towards -y.
        import itertools
        R_net = None
        found = None
        for j in range(3):
            turn_up = turn_down + math.pi + j * 2 * math.pi / 3
            s = (fixed[3] - fixed[2]) / (3 * 2 * r_m * 0 + 1)  # placeholder, set below
            c0 = Cell(0, None, cis(turn_up), 0j)
            edges = []
            for m in range(3):
                q_m = r_m * cis(2 * math.pi * m / 3)
                q_v = 2 * r_m * cis(2 * math.pi * m / 3 + math.pi / 3)
                edges.append((q_m, q_v))
            for perm in itertools.permutations((1, 2, 3)):
                cs = [c0]
                for m, k in zip(range(3), perm):
                    c = mirror_across(c0, *edges[m])
                    c.k = k
                    cs.append(c)
                if consistent(sid, cs, r_m, variant):
                    found = cs
                    break
            if found:
                break
        assert found, "solid 54: no consistent big triangle"
        # scale: the picture's region box against the fixed width
        tmp = Table([54], "")
        tmp.cells, tmp.region_kind, tmp.r_m = found, kind, r_m
        b0 = region_bounds_of(tmp, 360)
        s = (fixed[1] - fixed[0]) / (b0[1] - b0[0])
        cells = [Cell(c.k, None, c.a * s, c.b * s, c.mirrored) for c in found]
        tmp.cells = cells
        b1 = region_bounds_of(tmp, 360)
        shift = complex((fixed[0] + fixed[1]) / 2 - (b1[0] + b1[1]) / 2,
                        fixed[2] - b1[2])
        cells = [Cell(c.k, None, c.a, c.b + shift, c.mirrored) for c in cells]
    elif sid == 55:
        # Eight separate cells in two rows of four, equal gaps, scaled and
        # placed to fill the fixed box.
        W, H = fixed[1] - fixed[0], fixed[3] - fixed[2]
        # W = s (4 w + 3 g w), H = s (2 h + g h) with the same gap fraction g
        g = (W * 2 * h_cell - H * 4 * w_cell) / (H * 3 * w_cell - W * h_cell)
        s = W / (4 * w_cell + 3 * g * w_cell)
        for k in range(8):
            col, row = k % 4, k // 4
            cx = fixed[0] + s * (col * (1 + g) * w_cell - bx[0])
            cy = fixed[2] + s * (row * (1 + g) * h_cell - bx[2])
            cells.append(Cell(k, None, s * cis(turn_down), complex(cx, cy)))
    else:
        # Eight separate octahedral cells in two rows of four, pointing down
        # and up in turn so that they nest, 3 % apart between the rows, the
        # columns spread over the fixed box's width.
        W, H = fixed[1] - fixed[0], fixed[3] - fixed[2]
        s = H / (2.03 * h_cell)
        d = (W - s * w_cell) / 3.0
        for k in range(8):
            col, row = k % 4, k // 4
            turn = turn_down + (math.pi if (col + row) % 2 else 0.0)
            b = region_box(kind, r_m, turn)
            cx = fixed[0] + col * d + s * (w_cell / 2 - (b[0] + b[1]) / 2)
            cy = fixed[2] + row * 1.03 * s * h_cell - s * b[2]
            cells.append(Cell(k, None, s * cis(turn), complex(cx, cy)))
    net_pts, qs, faces = cell_faces(cells, r_m, variant)
    t = Table([sid], NAMES[sid])
    t.natural_ids = len(net_pts)
    t.net_xy = pad(clean(net_pts), LISTED[sid])
    t.net_faces = faces
    # mirror option: the stored x is negated so that the rendered X is q.x
    t.solid_xyz = pad(clean([np.array([-q.real, q.imag, 0.0]) for q in qs]), LISTED[sid])
    t.net_to_solid = list(range(LISTED[sid]))
    t.kind = "reuleaux"
    t.region_kind = kind
    t.fixed = fixed
    t.cells = cells
    t.r_m = r_m
    return t


def consistent(sid, cells, r_m, variant):
    """Every net point shared by two cells' faces shows one direction at the
    shared edge midpoints, and the same direction just beside them along
    the edge."""
    seen = {}
    for cell in cells:
        for j in range(6):
            f = 6 * cell.k + j
            zs = face_q(f, r_m, variant)
            m_net = cell.net(zs[1])
            v_net = cell.net(zs[2])
            key = (round(m_net.real, 7), round(m_net.imag, 7), round(v_net.real, 7),
                   round(v_net.imag, 7))
            d = (corner_dir(sid, f, 1, r_m, variant), corner_dir(sid, f, 1, r_m, variant, 1e-5))
            if key in seen and seen[key][0] != cell.k:
                other = seen[key][1]
                if np.linalg.norm(other[0] - d[0]) > 1e-6 or np.linalg.norm(other[1] - d[1]) > 1e-4:
                    return False
            seen.setdefault(key, (cell.k, d))
    return True


def region_bounds_of(t, steps=720):
    """The net box of the visible regions of a built Reuleaux table."""
    xs, ys = [], []
    ring = region_radii(t.region_kind, t.r_m, steps, 50)
    for cell in t.cells:
        for q in ring:
            z = cell.net(complex(q))
            xs.append(z.real)
            ys.append(z.imag)
    return min(xs), max(xs), min(ys), max(ys)


def region_polygons(t, steps=360):
    """The visible region of every cell as a net polygon."""
    out = []
    radii = region_radii(t.region_kind, t.r_m, steps, 40)
    for cell in t.cells:
        out.append([np.array([cell.net(complex(q)).real, cell.net(complex(q)).imag])
                    for q in radii])
    return out
