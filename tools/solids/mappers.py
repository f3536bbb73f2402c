"""The directions that the conformal face mappers give at the three corners
of a net triangle (corner 0 the polygon's centre C, corner 1 the edge
midpoint M with the right angle, corner 2 the polygon's corner V), computed
from the exact corner values of their tables, the per-face reflections and
turns of their angle tables and their changes of axes. The nets are laid out
so that neighbouring faces agree at their shared corners."""

import cmath
import math

import numpy as np

D = math.pi / 180.0


def cis(a):
    return cmath.exp(1j * a)


def inv_stereo(w):
    c = abs(w) ** 2
    return np.array([-2 * w.real / (1 + c), -2 * w.imag / (1 + c), (1 - c) / (1 + c)])


def stereo(p):
    d = 1.0 + p[2]
    if d <= 0:
        return 0j
    return complex(-p[0] / d, -p[1] / d)


def power_on_sphere(p, divisor, wedge_branch=False):
    r = 1.0 / divisor
    q = np.array([p[0], p[2], -p[1]], dtype=float)
    s = 1.0
    if q[2] < 0:
        q[2] = -q[2]
        s = -1.0
    w = stereo(q)
    if wedge_branch:
        pw = cis(-math.pi / 2 * r) * (complex(-w.imag, w.real) ** r if w != 0 else 0)
    else:
        pw = w ** r if w != 0 else 0j
    out = inv_stereo(pw)
    return np.array([out[1], -s * out[2], -out[0]])


def sphere_power(p, divisor):
    return power_on_sphere(p, divisor, False)


def plane_power_to_sphere(w, exponent):
    return power_on_sphere(inv_stereo(w), 1.0 / exponent, True)


def rot_z(p, a):
    c = complex(p[0], p[1]) * cis(a)
    return np.array([c.real, c.imag, p[2]])


def rot_x(p, a):
    c = complex(p[2], p[1]) * cis(a)
    return np.array([p[0], c.imag, c.real])


def rot_y(p, a):
    """RotateAboutY: turns +z toward +x."""
    c = complex(p[2], p[0]) * cis(a)
    return np.array([c.imag, p[1], c.real])


def rep(vals, times=2):
    return [v * D for v in vals] * times


A30 = rep([0, 0, 72, 72, 144, 144, 216, 216, 288, 288])
A40 = [v * D for v in [194.4, 194.4, 266.4, 266.4, 338.4, 338.4, 410.4, 410.4, 482.4, 482.4,
                       -14.4, -14.4, 57.6, 57.6, 129.6, 129.6, 201.6, 201.6, 273.6, 273.6]]
A58 = [v * D for v in [90, 180, 180, 270, 270, 360, 360, 90, 270, 360, 360, 90, 90, 180, 180, 270]]
A32 = [v * D for v in [0, 0, -120, -120, -240, -240, 0, 0, -120, -120, -240, -240]]
A34 = [v * D for v in [-240, -240, -120, -120]]
A36 = rep([0, 60, 60, 120, 120, 180, 180, 240, 240, 300, 300, 360])
A59 = [v * D for v in [0, 60, 0, 60, 60, 120, 60, 120, 120, 180, 120, 180, 180, 240, 180, 240,
                       240, 300, 240, 300, 300, 360, 300, 360]]
A41 = [v * D for v in [0, 60, 60, 120, 120, 180, 180, 240, 240, 300, 300, 360, 120, 180, 180, 240,
                       240, 300, 300, 360, 0, 60, 60, 120]]
A42 = [v * D for v in [150, 210, 210, 270, 270, 330, 330, 390, 390, 450, 450, 510, 330, 390, 390,
                       450, 450, 510, 510, 570, 210, 270, 270, 330, -30, 30, 30, 90, 90, 150, 150,
                       210, 210, 270, 270, 330]]
A71 = [v * D for v in [90, 150, 150, 210, 210, 270, 270, 330, 330, 390, 390, 450, 210, 270, 270,
                       330, 330, 390, 390, 450, 90, 150, 150, 210, 210, 270, 270, 330, 330, 390,
                       390, 450, 450, 510, 510, 570]]
A55 = [v * D for v in [0, 240, 240, 120, 120, 0]]

# Corner values of the face tables: (C, M, V).
T3 = (0j, -1 + 0j, cis(144 * D))
T4 = (0j, -1 + 0j, cis(120 * D))
T5 = (0j, cis(30 * D), 1 + 0j)
T9 = (0j, cis(45 * D), 1 + 0j)
T8 = (0j, cis(60 * D), None)  # V lies on the cell's edge circle continuation

# Flat triangles: the angle at C (the right angle is at M).
C_ANGLE = {3: 36 * D, 4: 60 * D, 5: 30 * D, 9: 45 * D, 8: 60 * D, 7: 60 * D}


INSIDE = 1e-10


def inside(zs):
    """Corner values moved a hair towards the face's middle, so that a
    corner's direction is its limit from inside the face (a corner on a
    power map's cut then takes the side the face lies on)."""
    m = sum(zs) / 3
    return [z + INSIDE * (m - z) for z in zs]


def template(table, f, theta, odd_reflect=True):
    out = []
    for z in table:
        if odd_reflect and f % 2 == 1:
            z = z.conjugate()
        out.append(z * cis(theta))
    return inside(out)


def dirs_30(f, variant):
    zs = template(T3, f, A30[f] + 3.4557519183)
    out = []
    for z in zs:
        d = inv_stereo(z) if variant == 0 else inv_stereo(z * z)
        if f > 9:
            d = np.array([d[0], d[1], -d[2]])
        out.append(d)
    return out


def axes_swap(d, hi):
    x, y, z = d
    return np.array([z, x, -y]) if hi else np.array([-z, x, -y])


def dirs_re_neg(table, angles, f, limit):
    zs = template(table, f, angles[f])
    out = []
    for z in zs:
        if f >= limit:
            z = complex(-z.real, z.imag)
        out.append(axes_swap(inv_stereo(z), f >= limit))
    return out


def dirs_40(f):
    return dirs_re_neg(T3, A40, f, 10)


def dirs_58(f):
    return dirs_re_neg(T9, A58, f, 8)


def dirs_41(f):
    return dirs_re_neg(T5, A41, f, 12)


def dirs_36(f, variant):
    zs = template(T5, f, A36[f] + (30 * D if variant == 0 else 0))
    out = []
    for z in zs:
        d = inv_stereo(z) if variant == 0 else inv_stereo(z * z)
        if f > 11:
            d = np.array([d[0], d[1], -d[2]])
        out.append(d)
    return out


def dirs_59(f):
    zs = template(T5, f, A59[f] + 30 * D)
    out = []
    for z in zs:
        x, y, zz = inv_stereo(z)
        d = np.array([x, -zz, -y]) if (f & 2) else np.array([x, zz, -y])
        d = sphere_power(d, 0.333333333)
        d = rot_x(d, -0.5235987755982988)
        out.append(d)
    return out


def dirs_42(f, mapper71=False):
    angles = A71 if mapper71 else A42
    zs = template(T5, f, angles[f])
    out = []
    for z in zs:
        d = inv_stereo(z)
        d = sphere_power(d, 1.5)
        k = f // 12
        if mapper71:
            if k != 1:
                d = rot_y(d, -(k + 2) * 120 * D)
            out.append(d)
        else:
            d = rot_y(d, k * 120 * D)
            out.append(np.array([d[0], -d[2], d[1]]))
    return out


def dirs_32(f, variant):
    out = []
    if variant == 2:
        theta = A32[f] - 1.5707963268333334
    else:
        theta = A32[f] + (4.188790204 if variant == 0 else 4.712388979794897)
    zs = inside([(z.conjugate() if f % 2 == 0 else z) * cis(theta) for z in T4])
    for z in zs:
        d = inv_stereo(z * z) if variant == 1 else inv_stereo(z)
        if variant in (0, 1):
            if f > 5:
                d = np.array([d[0], d[1], -d[2]])
        else:
            x, y, zz = d
            d = np.array([-zz, y, x]) if f <= 5 else np.array([zz, y, -x])
        out.append(d)
    return out


def dirs_34(f):
    out = []
    sgn = (-1, 1, 1, -1)[f]
    zs = inside([complex(z.real, z.imag * sgn) * cis(A34[f] - 1.5707963268333334) for z in T4])
    for z in zs:
        z = z ** 3
        x, y, zz = inv_stereo(z)
        out.append(np.array([x, -zz, y]) if f < 2 else np.array([x, zz, y]))
    return out


MAPPERS = {
    30: (3, lambda f: dirs_30(f, 0)),
    31: (3, lambda f: dirs_30(f, 1)),
    40: (3, dirs_40),
    58: (9, dirs_58),
    32: (4, lambda f: dirs_32(f, 0)),
    33: (4, lambda f: dirs_32(f, 1)),
    35: (4, lambda f: dirs_32(f, 2)),
    34: (4, dirs_34),
    36: (5, lambda f: dirs_36(f, 0)),
    37: (5, lambda f: dirs_36(f, 1)),
    59: (5, dirs_59),
    41: (5, dirs_41),
    42: (5, lambda f: dirs_42(f, False)),
    71: (5, lambda f: dirs_42(f, True)),
}


def edge_mid_dirs(sid, f):
    """The directions of a point inside each edge of template face f, keyed
    by its corner pair: the midpoints of the straight C-M and C-V sides in
    the z-plane, and the middle of the M-V side, an arc of the unit circle
    (M and V lie on it in every table here). Two faces glued along an edge
    of the same corners show one curve there only when these agree; the end
    directions alone can agree on two different meridians."""
    table_no, fn = MAPPERS[sid]
    name = "T%d" % table_no
    c, m, v = globals()[name]
    globals()[name] = (0.5 * (c + m), (m + v) / abs(m + v), 0.5 * (c + v))
    try:
        d = fn(f)
    finally:
        globals()[name] = (c, m, v)
    return {(0, 1): d[0], (1, 2): d[1], (0, 2): d[2]}


def template_args(sid, f):
    """The z-plane picture of a template face: the arguments of its M and V
    corners after the reflection and the turn (before any power)."""
    if sid in (30, 31):
        zs = template(T3, f, A30[f] + 3.4557519183)
    elif sid == 40:
        zs = [complex(-z.real, z.imag) if f >= 10 else z for z in template(T3, f, A40[f])]
    elif sid == 58:
        zs = [complex(-z.real, z.imag) if f >= 8 else z for z in template(T9, f, A58[f])]
    elif sid == 41:
        zs = [complex(-z.real, z.imag) if f >= 12 else z for z in template(T5, f, A41[f])]
    elif sid in (36, 37):
        zs = template(T5, f, A36[f] + (30 * D if sid == 36 else 0))
    elif sid == 59:
        zs = template(T5, f, A59[f] + 30 * D)
    elif sid == 42:
        zs = template(T5, f, A42[f])
    elif sid == 71:
        zs = template(T5, f, A71[f])
    elif sid in (32, 33, 35):
        v = {32: 0, 33: 1, 35: 2}[sid]
        theta = A32[f] - 1.5707963268333334 if v == 2 else \
            A32[f] + (4.188790204 if v == 0 else 4.712388979794897)
        zs = [(z.conjugate() if f % 2 == 0 else z) * cis(theta) for z in T4]
    elif sid == 34:
        sgn = (-1, 1, 1, -1)[f]
        zs = [complex(z.real, z.imag * sgn) * cis(A34[f] - 1.5707963268333334) for z in T4]
    else:
        raise KeyError(sid)
    return [cmath.phase(z) if z != 0 else 0.0 for z in zs]
