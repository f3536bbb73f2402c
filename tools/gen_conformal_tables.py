#!/usr/bin/env python3
"""Generates projections/conformal_table_data.cpp: the fourteen conformal
lookup tables (51,782 floats) that the projections read through the
ConformalTableSlot.

Every table is computed from a mathematical definition (below, one function
per table) with mpmath, then stored as float32 with 9 significant digits,
which round-trip exactly.

Conventions.  Node (c, r) of a table of side W lies at (a, b) = (c, r)/(W-1).
A face sub-triangle has corner 0 = face centre C, corner 1 = edge midpoint M
(the right angle), corner 2 = vertex V.  Triangle maps are conformal maps of
one triangle onto another with the three corners fixed: both sides are
carried to the upper half-plane (corner i0 at t = 0, i1 at 1, i2 at
infinity), the flat side by the Schwarz-Christoffel integral
    X(t) = t^a / a * 2F1(a, 1-b; 1+a; t),
the spherical side by the Schwarz triangle function
    s(t) = t^l * 2F1(A+l, B+l; 1+l; t) / 2F1(A, B; 1-l; t),
A = (1-l-m-n)/2, B = (1-l-m+n)/2, scaled so that |s(1)| is tan(d01 / 2) in a
stereographic chart about corner i0.  Each node is labelled so that its
nearest corner sits at t = 0, and X(t) (or s(t) for a spherical source) is
inverted by Newton's method in tau = t^a, where both maps are regular.

Usage:
    python3 tools/gen_conformal_tables.py [-j JOBS] [-o FILE]
        computes every table, runs the self-checks and writes FILE
        (default projections/conformal_table_data.cpp).
    python3 tools/gen_conformal_tables.py --check N [-o FILE]
        recomputes N random nodes and compares them with FILE.
"""

import argparse
import multiprocessing
import os
import random
import re
import shutil
import subprocess
import sys
import time

import mpmath as mp
from mpmath import mpc, mpf

mp.mp.dps = 24
PI = mp.pi
TOL = mpf(10) ** -19  # Newton residual accepted, relative to the chart scale

# --------------------------------------------------------------------------
# Small vector kit (3-D points as tuples of mpf).


def vadd(p, q):
    return (p[0] + q[0], p[1] + q[1], p[2] + q[2])


def vsub(p, q):
    return (p[0] - q[0], p[1] - q[1], p[2] - q[2])


def vscale(s, p):
    return (s * p[0], s * p[1], s * p[2])


def vdot(p, q):
    return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]


def vcross(p, q):
    return (p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0])


def vnorm(p):
    return vscale(1 / mp.sqrt(vdot(p, p)), p)


def vmean(*ps):
    s = (mpf(0), mpf(0), mpf(0))
    for p in ps:
        s = vadd(s, p)
    return vscale(mpf(1) / len(ps), s)


def reflect(p, n):
    """Reflection of p in the plane through the origin with unit normal n."""
    return vsub(p, vscale(2 * vdot(p, n), n))


def stereo(p):
    """Standard stereographic coordinate (x + iy) / (1 + z)."""
    return mpc(p[0], p[1]) / (1 + p[2])


def inv_stereo(w):
    d = 1 + abs(w) ** 2
    return (2 * w.real / d, 2 * w.imag / d, (1 - abs(w) ** 2) / d)


def polar_point(colatitude, azimuth):
    s = mp.sin(colatitude)
    return (s * mp.cos(azimuth), s * mp.sin(azimuth), mp.cos(colatitude))


def solve3(cols, d):
    """Solves [c0 c1 c2] w = d by Cramer's rule."""
    c0, c1, c2 = cols
    det = vdot(c0, vcross(c1, c2))
    return (vdot(d, vcross(c1, c2)) / det, vdot(c0, vcross(d, c2)) / det,
            vdot(c0, vcross(c1, d)) / det)


def gnomonic_weights(cols, d):
    """Barycentrics, in the triangle of the 3-D points cols, of the point of
    its plane on the ray through d."""
    w = solve3(cols, d)
    s = w[0] + w[1] + w[2]
    return (w[0] / s, w[1] / s, w[2] / s)


# --------------------------------------------------------------------------
# The conformal triangle kit.


def lift(t):
    """Keeps t in the closed upper half-plane, off the cut [1, inf) of 2F1,
    whose values mpmath takes from below."""
    if t.imag <= 0 and t.real > 1:
        return mpc(t.real, t.real * mpf(10) ** -40)
    if t.imag < 0:
        return mpc(t.real, 0)
    return t


def labelling(dist):
    """Corner order with the nearest corner first."""
    return tuple(sorted(range(3), key=lambda i: (dist[i], i)))


class FlatSide:
    """A flat triangle: corners P (complex), angles as fractions of pi."""

    def __init__(self, corners, angles):
        self.P = [mpc(p) for p in corners]
        self.ang = [mpf(a) for a in angles]
        assert abs(sum(self.ang) - 1) < mpf(10) ** -20

    def distances(self, X):
        return [abs(X - p) for p in self.P]

    def frame(self, lab):
        i0, i1, i2 = lab
        a, b = self.ang[i0], self.ang[i1]
        cw = ((self.P[i1] - self.P[i0]).conjugate() * (self.P[i2] - self.P[i0])).imag < 0
        return a, b, mp.beta(a, b), cw

    def local(self, lab, X):
        a, b, i1v, cw = self.frame(lab)
        xi = (X - self.P[lab[0]]) / (self.P[lab[1]] - self.P[lab[0]]) * i1v
        return xi.conjugate() if cw else xi

    def g_and_slope(self, lab, tau, t):
        """X in the canonical chart and dX / dtau, tau = t^a."""
        a, b, _, _ = self.frame(lab)
        g = tau / a * mp.hyp2f1(a, 1 - b, 1 + a, t)
        return g, (1 - t) ** (b - 1) / a

    def tau_start(self, lab, xi):
        return self.frame(lab)[0] * xi

    def outside(self, X, i, j):
        """X lies beyond the line through corners i and j."""
        k = 3 - i - j
        e = self.P[j] - self.P[i]
        side = (e.conjugate() * (X - self.P[i])).imag
        ref = (e.conjugate() * (self.P[k] - self.P[i])).imag
        return side * ref < 0 and abs(side) > mpf(10) ** -22 * abs(e)

    def reflect(self, X, i, j):
        u = (self.P[j] - self.P[i]) / abs(self.P[j] - self.P[i])
        return self.P[i] + u ** 2 * (X - self.P[i]).conjugate()


class SphereSide:
    """A spherical triangle: corners Q (unit 3-vectors), angles / pi."""

    def __init__(self, corners, angles):
        self.Q = [vnorm(q) for q in corners]
        self.ang = [mpf(a) for a in angles]
        self._frames = {}

    def distances(self, p):
        return [mp.acos(max(-1, min(1, vdot(p, q)))) for q in self.Q]

    def frame(self, lab):
        if lab in self._frames:
            return self._frames[lab]
        i0, i1, i2 = lab
        l, m, n = self.ang[i0], self.ang[i1], self.ang[i2]
        A, B = (1 - l - m - n) / 2, (1 - l - m + n) / 2
        e3 = self.Q[i0]
        e1 = vnorm(vsub(self.Q[i1], vscale(vdot(self.Q[i1], e3), e3)))
        e2 = vcross(e3, e1)
        cw = vdot(vcross(self.Q[i0], self.Q[i1]), self.Q[i2]) < 0
        # Gauss's value of the Schwarz function at t = 1.
        num = mp.gamma(1 + l) * mp.gamma(m) / (mp.gamma(1 - A) * mp.gamma(1 - B))
        den = mp.gamma(1 - l) * mp.gamma(m) / (mp.gamma(1 - l - A) * mp.gamma(1 - l - B))
        d01 = mp.acos(vdot(self.Q[i0], self.Q[i1]))
        k = mp.tan(d01 / 2) / (num / den)
        f = (l, m, A, B, k, e1, e2, e3, cw)
        self._frames[lab] = f
        return f

    def schwarz(self, lab, logt, t):
        l, m, A, B, k, _, _, _, _ = self.frame(lab)
        y1 = mp.hyp2f1(A, B, 1 - l, t)
        y2 = mp.exp(l * logt) * mp.hyp2f1(A + l, B + l, 1 + l, t)
        return k * y2 / y1, y1

    def local(self, lab, p):
        _, _, _, _, k, e1, e2, e3, cw = self.frame(lab)
        zeta = mpc(vdot(p, e1), vdot(p, e2)) / (1 + vdot(p, e3)) / k
        return zeta.conjugate() if cw else zeta

    def g_and_slope(self, lab, tau, t):
        l, m, A, B, _, _, _, _, _ = self.frame(lab)
        y1 = mp.hyp2f1(A, B, 1 - l, t)
        g = tau * mp.hyp2f1(A + l, B + l, 1 + l, t) / y1
        return g, (1 - t) ** (m - 1) / y1 ** 2

    def tau_start(self, lab, xi):
        return xi

    def outside(self, p, i, j):
        """p lies beyond the great circle through corners i and j."""
        n = vcross(self.Q[i], self.Q[j])
        side, ref = vdot(p, n), vdot(self.Q[3 - i - j], n)
        return side * ref < 0 and abs(side) > mpf(10) ** -22

    def reflect(self, p, i, j):
        return reflect(p, vnorm(vcross(self.Q[i], self.Q[j])))

    def place(self, lab, logt, t):
        _, _, _, _, _, e1, e2, e3, cw = self.frame(lab)
        zeta, _ = self.schwarz(lab, logt, t)
        if cw:
            zeta = zeta.conjugate()
        x, y, z = inv_stereo(zeta)
        return vadd(vadd(vscale(x, e1), vscale(y, e2)), vscale(z, e3))


class NewtonFailure(Exception):
    pass


def solve_tau(side, lab, xi, tau):
    """Newton in tau on side.g(tau) = xi, tau kept in the sector of the
    closed upper half-plane; returns (tau, residual)."""
    alpha = side.ang[lab[0]]
    top = alpha * PI

    def clamp(tv):
        r, th = abs(tv), mp.arg(tv)
        if th < 0:
            return mpc(r, 0)
        if th > top:
            return mpc(mp.cos(top), mp.sin(top)) * r
        return tv

    def evaluate(tv):
        logt = mp.log(tv) / alpha
        t = lift(mp.exp(logt))
        g, slope = side.g_and_slope(lab, tv, t)
        return g - xi, slope

    scale = max(mpf(1), abs(xi))
    res, slope = evaluate(tau)
    for _ in range(80):
        if abs(res) < TOL * scale:
            return tau, abs(res)
        step = res / slope
        damp = mpf(1)
        while True:
            cand = clamp(tau - damp * step)
            if cand == 0:
                cand = tau * mpf("0.5")
            cres, cslope = evaluate(cand)
            if abs(cres) < abs(res) or damp < mpf(10) ** -8:
                break
            damp /= 2
        tau, res, slope = cand, cres, cslope
    if abs(res) < TOL * scale * 1000:
        return tau, abs(res)
    raise NewtonFailure(str(abs(res)))


def invert(side, lab, xi):
    """t (as log t and t) where the side's chart value is xi: Newton from the
    corner at t = 0, continued along the segment from it when needed."""
    for steps in (1, 4, 16, 64):
        try:
            tau = side.tau_start(lab, xi / steps)
            worst = mpf(0)
            for k in range(1, steps + 1):
                tau, res = solve_tau(side, lab, xi * k / steps, tau)
                worst = max(worst, res)
            alpha = side.ang[lab[0]]
            logt = mp.log(tau) / alpha
            return logt, lift(mp.exp(logt)), worst
        except NewtonFailure:
            continue
    raise NewtonFailure("no convergence at %s" % xi)


class ConfTri:
    """The conformal map of a source triangle onto a spherical triangle,
    corners fixed.  Records the largest Newton residual it met."""

    def __init__(self, source, target):
        self.src = source
        self.dst = target
        self.residual = mpf(0)

    def __call__(self, point, lab=None):
        dist = self.src.distances(point)
        for i in range(3):
            if dist[i] < mpf(10) ** -18:
                return self.dst.Q[i]
        if lab is None:
            lab = labelling(dist)
        xi = self.src.local(lab, point)
        logt, t, res = invert(self.src, lab, xi)
        self.residual = max(self.residual, res)
        return self.dst.place(lab, logt, t)

    def extended(self, point, edges):
        """The map continued beyond the given edges (pairs of corners) by
        Schwarz reflection: the point is folded into the triangle, mapped,
        and the image unfolded by the matching reflections of the target."""
        steps = []
        for _ in range(8):
            moved = False
            for i, j in edges:
                if self.src.outside(point, i, j):
                    point = self.src.reflect(point, i, j)
                    steps.append((i, j))
                    moved = True
            if not moved:
                break
        q = self(point)
        for i, j in reversed(steps):
            q = self.dst.reflect(q, i, j)
        return q


def flat_frame(corners3):
    """2-D coordinates of three coplanar 3-D points, in a frame of their
    plane seen from outside (normal along the first corner)."""
    c = corners3[0]
    n = vnorm(c)
    e1 = vnorm(vsub(corners3[1], c))
    e2 = vcross(n, e1)
    return [mpc(vdot(vsub(p, c), e1), vdot(vsub(p, c), e2)) for p in corners3]


def flat_angles(P):
    out = []
    for i in range(3):
        u, v = P[(i + 1) % 3] - P[i], P[(i + 2) % 3] - P[i]
        out.append(abs(mp.arg(v / u)) / PI)
    return out


def sphere_angles(Q):
    out = []
    for i in range(3):
        a, b, c = Q[i], Q[(i + 1) % 3], Q[(i + 2) % 3]
        n1, n2 = vnorm(vcross(a, b)), vnorm(vcross(a, c))
        out.append(mp.acos(vdot(n1, n2)) / PI)
    return out


def face_sixth_map(corners3, flat_ang, sphere_ang):
    """ConfTri from the flat sub-triangle of a polyhedron face (3-D corners
    C, M, V on the flat polyhedron) onto its spherical image."""
    P = flat_frame(corners3)
    Q = [vnorm(p) for p in corners3]
    for got, want in zip(flat_angles(P) + sphere_angles(Q), list(flat_ang) + list(sphere_ang)):
        assert abs(got - mpf(want)) < mpf(10) ** -15, (got, want)
    return ConfTri(FlatSide(P, flat_ang), SphereSide(Q, sphere_ang)), P


def frac(p, q):
    return mpf(p) / q


# --------------------------------------------------------------------------
# Solids (unit circumradius; flat faces through their vertices).

PHI = (1 + mp.sqrt(5)) / 2


def tetra_face():
    v = [vnorm((1, 1, 1)), vnorm((1, -1, -1)), vnorm((-1, 1, -1))]
    return v


def octa_face():
    return [(mpf(1), mpf(0), mpf(0)), (mpf(0), mpf(1), mpf(0)), (mpf(0), mpf(0), mpf(1))]


def icosa_face():
    return [vnorm((0, 1, PHI)), vnorm((0, -1, PHI)), vnorm((PHI, 0, 1))]


def dodeca_face():
    """The five vertices of the dodecahedron face about the icosahedron
    vertex (0, 1, phi), in order around the face."""
    ico = [(0, 1, PHI), (0, -1, PHI), (0, 1, -PHI), (0, -1, -PHI), (1, PHI, 0), (-1, PHI, 0),
           (1, -PHI, 0), (-1, -PHI, 0), (PHI, 0, 1), (-PHI, 0, 1), (PHI, 0, -1), (-PHI, 0, -1)]
    ico = [tuple(mpf(x) for x in p) for p in ico]
    apex = ico[0]
    ring = [p for p in ico[1:] if abs(vdot(vsub(p, apex), vsub(p, apex)) - 4) < 1e-12]
    # the ring in angular order about the apex
    n = vnorm(apex)
    e1 = vnorm(vsub(ring[0], vscale(vdot(ring[0], n), n)))
    e2 = vcross(n, e1)
    ring.sort(key=lambda p: mp.atan2(vdot(p, e2), vdot(p, e1)))
    verts = [vnorm(vmean(apex, ring[i], ring[(i + 1) % 5])) for i in range(5)]
    return verts


# --------------------------------------------------------------------------
# Table definitions: each maps a node (c, r) to its stored values.

K_HALF = mp.ellipk(mpf(1) / 2)


def t1_value(a, b):
    """Square [-1, 1]^2 onto the unit disc, axes fixed, 1 -> 1."""
    if a == 0 and b == 0:
        return (mpf(0), mpf(0))
    u = K_HALF * (1 - (1 - 1j) * mpc(a, b) / 2)
    q = mp.expjpi(mpf(1) / 4) * mp.ellipfun("cn", u, m=mpf(1) / 2)
    return (q.real, q.imag)


def t1_reference(a, b):
    """The same map as the inverse of F(z) = int_0^z dt / sqrt(1 + t^4)."""
    F = lambda z: z * mp.hyp2f1(mpf(1) / 4, mpf(1) / 2, mpf(5) / 4, -z ** 4)
    target = mpc(a, b) * F(mpf(1))
    return mp.findroot(lambda z: F(z) - target, mpc(a, b) * mpf("0.9"))


_T2 = None


def t2_map():
    global _T2
    if _T2 is None:
        src = FlatSide([0, 1, mpc(1, 1)], [frac(1, 4), frac(1, 2), frac(1, 4)])
        dst = SphereSide([(0, 0, 1), (1, 0, 1), (1, 1, 1)], [frac(1, 4), frac(1, 2), frac(1, 3)])
        _T2 = ConfTri(src, dst)
    return _T2


def t2_value(a, b):
    """Cube face quadrant onto its spherical square: minus (x, y)."""
    swap = b > a
    if swap:
        a, b = b, a
    p = t2_map()(mpc(a, b))
    x, y = -p[0], -p[1]
    return (y, x) if swap else (x, y)


NGON = {
    # table: (n, direction of the edge midpoint M, direction of the vertex V)
    3: (5, mpf(180), mpf(144)),
    4: (3, mpf(180), mpf(120)),
    5: (6, mpf(30), mpf(0)),
    9: (4, mpf(45), mpf(0)),
}
_NGON_MAPS = {}


def ngon_F(n, z):
    """F_n(z) = int_0^z (1 - t^n)^(-2/n) dt."""
    return z * mp.hyp2f1(mpf(2) / n, mpf(1) / n, 1 + mpf(1) / n, z ** n)


def ngon_setup(table):
    if table not in _NGON_MAPS:
        n, m_deg, v_deg = NGON[table]
        mhat, vhat = mp.expjpi(m_deg / 180), mp.expjpi(v_deg / 180)
        # mhat^n = -1 and vhat^n = 1 exactly: evaluate there, not at the
        # rounded powers, where the (1 - z)^(1 - 2/n) singularity costs digits
        h = lambda x: mp.hyp2f1(mpf(2) / n, mpf(1) / n, 1 + mpf(1) / n, mpf(x))
        P = [mpc(0), mhat * h(-1), vhat * h(1)]
        src = FlatSide(P, [frac(1, n), frac(1, 2), frac(1, 2) - frac(1, n)])
        dst = SphereSide([(0, 0, 1), (mhat.real, mhat.imag, 0), (vhat.real, vhat.imag, 0)],
                         [frac(1, n), frac(1, 2), frac(1, 2)])
        _NGON_MAPS[table] = (n, mhat, vhat, P, ConfTri(src, dst))
    return _NGON_MAPS[table]


def ngon_value(table, a, b):
    """Regular n-gon onto the disc: z = F_n^-1(X), X = a P0 + (1-a-b) P1 + b P2;
    beyond the polygon the marker (-1, -1)."""
    n, mhat, vhat, P, f = ngon_setup(table)
    if table in (4, 5) and a == 1 and b == 1:
        return (mpf(-1), mpf(-1))
    X = a * P[0] + (1 - a - b) * P[1] + b * P[2]
    if abs(X) < mpf(10) ** -20:
        return (mpf(0), mpf(0))
    # fold X into the fundamental triangle by the polygon's symmetries
    sector = 2 * PI / n
    theta = mp.arg(X / vhat)
    k = int(mp.nint(theta / sector))
    rest = theta - k * sector
    mside = 1 if mp.arg(mhat / vhat) > 0 else -1
    rot = mp.expj(k * sector)
    Xf = X / rot
    flip = rest * mside < 0
    if flip:
        Xf = vhat ** 2 * Xf.conjugate()
    apothem = abs(P[1])
    if (Xf * mhat.conjugate()).real > apothem * (1 + mpf(10) ** -18):
        return (mpf(-1), mpf(-1))
    z = stereo(f(Xf))
    if abs(abs(z) - 1) < mpf(10) ** -18:
        z = z / abs(z)
    if flip:
        z = vhat ** 2 * z.conjugate()
    z = z * rot
    return (z.real, z.imag)


_FACE_PARTS = {}


def face_part_map(tid):
    """The C, M, V sub-triangle of a tetrahedron face (table 6) or of a
    dodecahedron face (table 15), on the flat solid, and its conformal map
    onto the spherical sub-triangle."""
    if tid not in _FACE_PARTS:
        if tid == 6:
            v, flat, sphere = tetra_face(), (1, 3, 1, 2, 1, 6), (1, 3, 1, 2, 1, 3)
        else:
            v, flat, sphere = dodeca_face(), (1, 5, 1, 2, 3, 10), (1, 5, 1, 2, 1, 3)
        cmv = [vmean(*v), vmean(v[0], v[1]), v[0]]
        f, P = face_sixth_map(cmv, [frac(flat[i], flat[i + 1]) for i in (0, 2, 4)],
                              [frac(sphere[i], sphere[i + 1]) for i in (0, 2, 4)])
        _FACE_PARTS[tid] = (f, P, cmv)
    return _FACE_PARTS[tid]


def t6_value(a, b):
    """Lee's conformal tetrahedral sixth, as gnomonic barycentrics on the
    flat face: (w2', w0') at (a, b) = (w2, w0)."""
    f, P, cmv = face_part_map(6)
    w0, w2 = b, a
    w1 = 1 - w0 - w2
    X = w0 * P[0] + w1 * P[1] + w2 * P[2]
    # beyond the hypotenuse C V (w1 < 0): mirrored across it, and where
    # that lands beyond C M or the face edge M V, across those too
    d = f.extended(X, ((0, 2), (0, 1), (1, 2)))
    w = gnomonic_weights(cmv, d)
    return (w[2], w[0])


def reuleaux_source():
    r_m = mp.tan(mp.acos(1 / mp.sqrt(3)) / 2)
    C = (mpf(0), mpf(0), mpf(1))
    M = inv_stereo(r_m * mp.expjpi(mpf(1) / 3))
    V = inv_stereo(mpc(1 / mp.sqrt(2), 0))
    return r_m, SphereSide([C, M, V], [frac(1, 3), frac(1, 2), frac(1, 3)])


_T78 = {}


def t78_map(table):
    if table not in _T78:
        r_m, src = reuleaux_source()
        if table == 7:
            C = (mpf(0), mpf(0), mpf(1))
            M = polar_point(mp.acos(mp.sqrt(mpf(2) / 3)), PI / 3)
            V = polar_point(mp.acos(1 / mp.sqrt(3)), mpf(0))
            dst = SphereSide([C, M, V], [frac(1, 3), frac(1, 2), frac(1, 4)])
        else:
            C = (mpf(0), mpf(0), mpf(1))
            M = polar_point(PI / 2, PI / 3)
            V = polar_point(PI / 2, mpf(0))
            dst = SphereSide([C, M, V], [frac(1, 3), frac(1, 2), frac(1, 2)])
        _T78[table] = (r_m, ConfTri(src, dst))
    return _T78[table]


def t78_value(table, a, b):
    """Conformal map of the tetrahedral cell sixth onto the octahedral face
    sixth (table 7, orthographic x, y) or onto the hemisphere sixth (table 8,
    stereographic coordinate); beyond the sixth by Schwarz reflection."""
    r_m, f = t78_map(table)
    w = (1 - a - b) * r_m * mp.expjpi(mpf(1) / 3) + a * 2 * r_m
    # beyond the cell edge M V and below the line C V by reflection
    q = f.extended(inv_stereo(w), ((1, 2), (0, 2), (0, 1)))
    if table == 7:
        return (q[0], q[1])
    z = stereo(q)
    return (z.real, z.imag)


_T1314 = {}


def t1314_map(table):
    if table not in _T1314:
        v = icosa_face() if table == 13 else octa_face()
        vert_angle = frac(1, 5) if table == 13 else frac(1, 4)
        G = vmean(*v)
        sixths = {}
        for i in range(3):
            for j in range(3):
                if i != j:
                    cmv = [G, vmean(v[i], v[j]), v[i]]
                    f, _ = face_sixth_map(cmv, [frac(1, 3), frac(1, 2), frac(1, 6)],
                                          [frac(1, 3), frac(1, 2), vert_angle])
                    sixths[(i, j)] = f
        _T1314[table] = (v, sixths)
    return _T1314[table]


def t1314_value(table, a, b):
    """Conformal map of the flat equilateral face onto the spherical face,
    six sixths, then the gnomonic barycentrics of the face: (w2', w0') at
    (a, b) = (w2, w0)."""
    v, sixths = t1314_map(table)
    w = [b, 1 - a - b, a]
    order = sorted(range(3), key=lambda i: (-w[i], i))
    i, j = order[0], order[1]
    X3 = vadd(vadd(vscale(w[0], v[0]), vscale(w[1], v[1])), vscale(w[2], v[2]))
    f = sixths[(i, j)]
    G = vmean(*v)
    cmv = [G, vmean(v[i], v[j]), v[i]]
    # the point in the sixth's own flat frame
    P = flat_frame(cmv)
    n = vnorm(cmv[0])
    e1 = vnorm(vsub(cmv[1], cmv[0]))
    e2 = vcross(n, e1)
    X = mpc(vdot(vsub(X3, cmv[0]), e1), vdot(vsub(X3, cmv[0]), e2))
    assert abs(P[0]) < 1e-20
    d = f(X)
    wp = gnomonic_weights(v, d)
    return (wp[2], wp[0])


def t15_value(a, b):
    """Conformal pentagon tenth, gnomonic barycentrics on the flat
    dodecahedron face: (w2', w1') at (a, b) = (w1, w2)."""
    f, P, cmv = face_part_map(15)
    w1, w2 = a, b
    w0 = 1 - a - b
    d = f(w0 * P[0] + w1 * P[1] + w2 * P[2])
    w = gnomonic_weights(cmv, d)
    return (w[2], w[1])


WINKEL_X = mpf("2.570796326312263")


def winkel_forward(lam, phi):
    c = mp.cos(phi)
    alpha = mp.acos(max(-1, min(1, c * mp.cos(lam / 2))))
    q = alpha / mp.sin(alpha) if alpha != 0 else mpf(1)
    return ((2 * q * c * mp.sin(lam / 2) + lam * 2 / PI) / 2, (phi + q * mp.sin(phi)) / 2)


def winkel_newton(x, y, lam, phi):
    h = mpf(10) ** -12
    for _ in range(60):
        fx, fy = winkel_forward(lam, phi)
        rx, ry = fx - x, fy - y
        if abs(rx) + abs(ry) < mpf(10) ** -20:
            return lam, phi, True
        ax, ay = winkel_forward(lam + h, phi)
        bx, by = winkel_forward(lam, phi + h)
        j11, j21 = (ax - fx) / h, (ay - fy) / h
        j12, j22 = (bx - fx) / h, (by - fy) / h
        det = j11 * j22 - j12 * j21
        if det == 0:
            return lam, phi, False
        dl = (j22 * rx - j12 * ry) / det
        dp = (-j21 * rx + j11 * ry) / det
        damp = mpf(1)
        while damp > mpf(10) ** -6:
            nl, np_ = lam - damp * dl, phi - damp * dp
            if 0 <= nl <= 2 * PI and 0 <= np_ <= PI / 2:
                gx, gy = winkel_forward(nl, np_)
                if abs(gx - x) + abs(gy - y) < abs(rx) + abs(ry):
                    break
            damp /= 2
        lam, phi = nl, min(max(np_, mpf(0)), PI / 2)
    return lam, phi, False


_T10_ROWS = {}


def t10_row(r):
    """Row r of the Winkel inverse, continued along the row from x = 0."""
    if r in _T10_ROWS:
        return _T10_ROWS[r]
    b = mpf(r) / 49
    y = b * PI / 2
    out = []
    lam, phi = mpf(0), y
    for c in range(50):
        x = mpf(c) / 49 * WINKEL_X
        if r == 49:
            # the pole line: lambda = pi x; beyond x = 2 no point maps there
            # and every (2 pi, phi) is a least-squares solution: phi continues
            # the column
            if x <= 2:
                out.append((PI * x, PI / 2))
            else:
                below, below2 = t10_row(48)[c][1], t10_row(47)[c][1]
                out.append((2 * PI, min(max(2 * below - below2, mpf(0)), PI / 2)))
            continue
        if c == 0:
            out.append((mpf(0), y))
            continue
        guess_l = lam + (lam - out[-2][0] if c > 1 else x * PI / WINKEL_X)
        guess_p = phi
        lam2, phi2, ok = winkel_newton(x, y, min(guess_l, 2 * PI), guess_p)
        if not ok:
            lam2, phi2, ok = winkel_newton(x, y, lam, phi)
        if not ok:
            raise RuntimeError("Winkel inverse fails at node (%d, %d)" % (c, r))
        lam, phi = lam2, phi2
        out.append((lam, phi))
    _T10_ROWS[r] = out
    return out


def t12_value(a, b):
    """Octahedral equal-area map of the quadrant onto a quarter sphere."""
    sign = 1
    if a + b > 1:
        a, b = 1 - b, 1 - a
        sign = -1
    s = a + b
    if s == 0:
        return (mpf(0), mpf(0), mpf(sign))
    r = s
    z = 1 - r * r
    psi = PI / 2 * b / s
    rho = r * mp.sqrt(2 - r * r)
    return (-rho * mp.cos(psi), -rho * mp.sin(psi), sign * z)


# --------------------------------------------------------------------------
# Storage patterns.

FULL, LOWER, TRI_A, TRI_B, TRI_C = "full", "lower", "triA", "triB", "triC"


def pattern_nodes(pattern, W):
    if pattern == FULL:
        return [(c, r) for r in range(W) for c in range(W)]
    if pattern == LOWER:
        return [(c, r) for r in range(W) for c in range(r + 1)]
    if pattern == TRI_A:
        return [(c, r) for r in range(W) for c in range(W) if c + r <= W]
    if pattern == TRI_B:
        return [(c, r) for r in range(W) for c in range(W) if c + r <= W - 1]
    if pattern == TRI_C:
        return [(c, r) for r in range(W - 1, -1, -1) for c in range(W) if c + r <= W - 1]
    raise ValueError(pattern)


# id: (side, pattern, values per node, node function or None for row tables)
TABLES = {
    1: (50, LOWER, 2),
    2: (50, LOWER, 2),
    3: (50, FULL, 2),
    4: (50, FULL, 2),
    5: (50, FULL, 2),
    6: (50, TRI_A, 2),
    7: (51, TRI_A, 2),
    8: (51, TRI_A, 2),
    9: (50, FULL, 2),
    10: (50, FULL, 2),
    12: (50, FULL, 3),
    13: (50, TRI_B, 2),
    14: (50, TRI_B, 2),
    15: (30, TRI_C, 2),
}


def node_value(tid, c, r):
    W = TABLES[tid][0]
    a, b = mpf(c) / (W - 1), mpf(r) / (W - 1)
    if tid == 1:
        return t1_value(a, b)
    if tid == 2:
        return t2_value(a, b)
    if tid in NGON:
        return ngon_value(tid, a, b)
    if tid == 6:
        return t6_value(a, b)
    if tid in (7, 8):
        return t78_value(tid, a, b)
    if tid == 10:
        return t10_row(r)[c]
    if tid == 12:
        return t12_value(a, b)
    if tid in (13, 14):
        return t1314_value(tid, a, b)
    if tid == 15:
        return t15_value(a, b)
    raise ValueError(tid)


def tidy(v):
    """A value on a line of symmetry carries rounding noise of about 1e-25
    where it is 0."""
    return 0.0 if abs(v) < 1e-18 else float(v)


def _work(job):
    tid, nodes = job
    vals = [tuple(tidy(v) for v in node_value(tid, c, r)) for (c, r) in nodes]
    return tid, nodes, vals, float(current_residual(tid))


def current_residual(tid):
    maps = []
    if tid == 2 and _T2:
        maps.append(_T2)
    if tid in _NGON_MAPS:
        maps.append(_NGON_MAPS[tid][4])
    if tid in _FACE_PARTS:
        maps.append(_FACE_PARTS[tid][0])
    if tid in _T78:
        maps.append(_T78[tid][1])
    if tid in _T1314:
        maps.extend(_T1314[tid][1].values())
    return max([m.residual for m in maps] + [mpf(0)])


def compute_all(jobs):
    """Every table as {id: {(c, r): values}}, computed on `jobs` processes."""
    work = []
    for tid, (W, pattern, _) in TABLES.items():
        if tid == 10:
            continue
        nodes = pattern_nodes(pattern, W)
        chunk = 25
        for i in range(0, len(nodes), chunk):
            work.append((tid, nodes[i:i + chunk]))
    values = {tid: {} for tid in TABLES}
    residuals = {tid: 0.0 for tid in TABLES}
    with multiprocessing.Pool(jobs) as pool:
        for tid, nodes, vals, res in pool.imap_unordered(_work, work):
            for n, v in zip(nodes, vals):
                values[tid][n] = v
            residuals[tid] = max(residuals[tid], res)
    for r in range(50):
        for c, v in enumerate(t10_row(r)):
            values[10][(c, r)] = tuple(float(x) for x in v)
    return values, residuals


# --------------------------------------------------------------------------
# Self-checks.

# (table, node, expected values, tolerance): the values the catalogue gives
CATALOGUE = [
    (1, (0, 0), (0, 0), 2e-5), (1, (49, 0), (1, 0), 2e-5), (1, (49, 49), (0.70711, 0.70711), 2e-5),
    (1, (24, 0), (0.456, 0), 5e-4),
    (2, (0, 0), (0, 0), 2e-5), (2, (49, 0), (-0.70711, 0), 2e-5),
    (2, (49, 49), (-0.57735, -0.57735), 2e-5), (2, (24, 0), (-0.38357, 0), 2e-5),
    (3, (0, 0), (-1, 0), 2e-5), (3, (49, 0), (0, 0), 2e-5), (3, (0, 49), (-0.80902, 0.58778), 2e-5),
    (3, (24, 24), (-0.48275, 0.33704), 6e-4),
    (4, (0, 0), (-1, 0), 2e-5), (4, (49, 0), (0, 0), 2e-5), (4, (0, 49), (-0.49988, 0.86609), 2e-4),
    (4, (49, 49), (-1, -1), 0), (4, (24, 24), (-0.40269, 0.67753), 2e-5),
    (5, (0, 0), (0.86603, 0.5), 2e-5), (5, (49, 0), (0, 0), 2e-5), (5, (0, 49), (1, 0), 2e-5),
    (5, (49, 49), (-1, -1), 0), (5, (24, 24), (0.56129, 0.00973), 2e-5),
    (6, (49, 0), (1, 0), 2e-5), (6, (0, 49), (0, 1), 2e-5), (6, (24, 0), (0.578, 0), 5e-4),
    (6, (0, 24), (0, 0.615), 5e-4), (6, (24, 24), (0.424, 0.561), 5e-4),
    (7, (0, 0), (0.28868, 0.5), 2e-5), (7, (0, 50), (0, 0), 2e-5), (7, (25, 25), (0.60534, 0), 2e-5),
    (8, (0, 0), (0.5, 0.86603), 2e-5), (8, (0, 50), (0, 0), 2e-5), (8, (25, 25), (0.84853, 0), 2e-5),
    (9, (0, 0), (0.70711, 0.70711), 2e-5), (9, (49, 0), (0, 0), 2e-5), (9, (0, 49), (1, 0), 2e-5),
    (9, (49, 49), (0.70711, -0.70711), 2e-5), (9, (24, 24), (0.64364, 0.01218), 2e-5),
    (12, (0, 0), (0, 0, 1), 2e-5), (12, (49, 0), (-1, 0, 0), 2e-5), (12, (0, 49), (0, -1, 0), 2e-5),
    (12, (49, 49), (0, 0, -1), 2e-5),
    (13, (49, 0), (1, 0), 2e-5), (13, (0, 49), (0, 1), 2e-5), (13, (24, 0), (0.48961, 0), 2e-5),
    (13, (24, 24), (0.48897, 0.48898), 2e-5),
    (14, (49, 0), (1, 0), 2e-5), (14, (0, 49), (0, 1), 2e-5), (14, (24, 0), (0.48926, 0), 2e-5),
    (14, (24, 24), (0.48719, 0.4872), 2e-5),
    (15, (29, 0), (0, 1), 2e-5), (15, (0, 29), (1, 0), 2e-5), (15, (14, 0), (0, 0.449), 5e-4),
    (15, (0, 14), (0.454, 0), 5e-4),
    # values of the definitions themselves (beyond the catalogue's digits)
    (7, (50, 0), (0.90997, 0.26481), 2e-5), (8, (50, 0), (0.96645, -0.25686), 2e-5),
    (3, (24, 24), (-0.482297, 0.336726), 2e-6), (6, (24, 0), (0.578363, 0), 2e-6),
    (13, (24, 0), (0.489614, 0), 2e-6), (14, (24, 0), (0.489268, 0), 2e-6),
    (15, (14, 0), (0, 0.449433), 2e-6), (15, (0, 14), (0.453635, 0), 2e-6),
    (12, (24, 24), (-0.706529, -0.706529, 0.040400), 2e-6),
    (10, (49, 49), (2 * 3.141592653589793, 0), 1e-3),
]


def node_of(values, tid, node):
    """A node's values as the unpacked raster holds them."""
    c, r = node
    if TABLES[tid][1] == LOWER and c > r:
        p, q = values[tid][(r, c)]
        return (q, p)
    return values[tid][node]


def check_catalogue(values):
    bad = 0
    for tid, node, want, tol in CATALOGUE:
        got = node_of(values, tid, node)
        err = max(abs(g - w) for g, w in zip(got, want))
        if err > tol:
            print("catalogue: table %d node %s: %s, want %s" % (tid, node, got, want))
            bad += 1
    return bad


def check_ngon_round_trips(values):
    """F_n(value) = X wherever |z| <= 0.95 (where the series converges)."""
    worst = 0.0
    for tid in NGON:
        n, mhat, vhat, P, _ = ngon_setup(tid)
        for (c, r), (zr, zi) in values[tid].items():
            a, b = mpf(c) / 49, mpf(r) / 49
            z = mpc(zr, zi)
            if abs(z) > 0.95 or (zr == -1 and zi == -1):
                continue
            X = a * P[0] + (1 - a - b) * P[1] + b * P[2]
            worst = max(worst, float(abs(ngon_F(n, z) - X)))
    return worst


def check_labellings():
    """The map does not depend on which corner sits at t = 0."""
    worst = mpf(0)
    pt = mpc("0.37", "0.21")
    f = t2_map()
    base = f(pt)
    for lab in ((0, 1, 2), (1, 2, 0), (2, 0, 1), (1, 0, 2)):
        q = f(pt, lab)
        worst = max(worst, max(abs(x - y) for x, y in zip(base, q)))
    return float(worst)


def check_t1_reference():
    worst = 0.0
    for a, b in ((0.3, 0.1), (0.9, 0.8), (0.6, 0.0), (1.0, 0.5)):
        q = t1_value(mpf(a), mpf(b))
        ref = t1_reference(mpf(a), mpf(b))
        worst = max(worst, float(abs(mpc(*q) - ref)))
    return worst


def check_t10_with_proj(values):
    """Interior Winkel nodes against PROJ's inverse, when it is installed."""
    exe = shutil.which("invproj")
    if not exe:
        return None
    pts, nodes = [], []
    for (c, r), (lam, phi) in values[10].items():
        if lam < 3.1 and r < 49 and c > 0:
            nodes.append((lam, phi))
            pts.append("%.17g %.17g" % (c / 49 * float(WINKEL_X), r / 49 * float(PI) / 2))
    out = subprocess.run([exe, "+proj=wintri", "+R=1", "-f", "%.15f"], input="\n".join(pts),
                         capture_output=True, text=True, check=True).stdout.split("\n")
    worst = 0.0
    for (lam, phi), line in zip(nodes, out):
        lon, lat = (float(v) for v in line.split()[:2])
        worst = max(worst, abs(lon * 3.141592653589793 / 180 - lam),
                    abs(lat * 3.141592653589793 / 180 - phi))
    return worst


def check_winkel_round_trip(values):
    worst = 0.0
    for (c, r), (lam, phi) in values[10].items():
        if r == 49 and c * 49 > 0:
            continue
        x, y = winkel_forward(mpf(lam), mpf(phi))
        worst = max(worst, float(abs(x - mpf(c) / 49 * WINKEL_X)), float(abs(y - mpf(r) / 49 * PI / 2)))
    return worst


# --------------------------------------------------------------------------
# Output.


def pack(tid, values):
    W, pattern, _ = TABLES[tid]
    flat = []
    for node in pattern_nodes(pattern, W):
        flat.extend(values[tid][node])
    return flat


def f32(x):
    import struct
    return struct.unpack("f", struct.pack("f", x))[0]


def fmt(x):
    s = "%.9g" % f32(x)
    if s in ("-0", "0"):
        return "0.0f" if s == "0" else "-0.0f"
    if "e" not in s and "." not in s:
        s += ".0"
    return s + "f"


def write_cpp(path, values):
    lines = [
        "/* The conformal lookup tables: fourteen arrays of float samples, unpacked",
        "   into the ConformalTableSlot by conformal_tables.cpp.",
        "   GENERATED by tools/gen_conformal_tables.py (python3",
        "   tools/gen_conformal_tables.py, or the regen_conformal_tables target);",
        "   do not edit. Each table's definition is in the generator. */",
        "#include \"projections/conformal_table_data.h\"",
        "",
        "// clang-format off",
    ]
    for tid in TABLES:
        data = pack(tid, values)
        lines.append("")
        lines.append("const float kConformalTable%d[%d] = {" % (tid, len(data)))
        row = []
        for i, x in enumerate(data):
            row.append(fmt(x))
            if len(row) == 6:
                lines.append("    " + ", ".join(row) + ",")
                row = []
        if row:
            lines.append("    " + ", ".join(row) + ",")
        lines.append("};")
        lines.append("const int32_t kConformalTable%dFloats = %d;" % (tid, len(data)))
    lines.append("// clang-format on")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def read_cpp(path):
    text = open(path).read()
    out = {}
    for m in re.finditer(r"kConformalTable(\d+)\[(\d+)\] = \{(.*?)\};", text, re.S):
        vals = [float(v.strip().rstrip("f")) for v in m.group(3).split(",") if v.strip()]
        assert len(vals) == int(m.group(2))
        out[int(m.group(1))] = vals
    return out


def run_check(path, count, seed):
    stored = read_cpp(path)
    total = sum(len(pattern_nodes(p, W)) for (W, p, _) in TABLES.values())
    if sum(len(v) for v in stored.values()) != 51782:
        print("check: the file holds %d floats, not 51782" % sum(len(v) for v in stored.values()))
        return 1
    rng = random.Random(seed)
    bad = 0
    rows10 = {}
    for _ in range(count):
        k = rng.randrange(total)
        for tid, (W, pattern, nv) in TABLES.items():
            nodes = pattern_nodes(pattern, W)
            if k < len(nodes):
                break
            k -= len(nodes)
        c, r = nodes[k]
        if tid == 10:
            if r not in rows10:
                rows10[r] = t10_row(r)
            want = rows10[r][c]
        else:
            want = [tidy(v) for v in node_value(tid, c, r)]
        got = stored[tid][k * nv:(k + 1) * nv]
        for g, w in zip(got, want):
            if abs(g - f32(float(w))) > 2.5e-7 * max(1.0, abs(g)):
                print("check: table %d node (%d, %d): stored %r, computed %r" % (tid, c, r, got, [float(x) for x in want]))
                bad += 1
                break
    print("check: %d random nodes, %d differ" % (count, bad))
    return 1 if bad else 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("-o", default=os.path.join(here, "..", "projections", "conformal_table_data.cpp"))
    ap.add_argument("-j", type=int, default=4, help="processes (default 4)")
    ap.add_argument("--check", type=int, metavar="N", help="recompute N random nodes and compare")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    if args.check is not None:
        return run_check(args.o, args.check, args.seed)

    start = time.time()
    values, residuals = compute_all(args.j)
    elapsed = time.time() - start
    failures = check_catalogue(values)
    print("tables computed in %.0f s on %d processes" % (elapsed, args.j))
    for tid in TABLES:
        print("  table %2d: %5d nodes, largest Newton residual %.2e" % (tid, len(values[tid]), residuals[tid]))
    print("catalogue values: %d outside their tolerance" % failures)
    rt = check_ngon_round_trips(values)
    print("F_n(value) - X, |z| <= 0.95: %.2e" % rt)
    lb = check_labellings()
    print("labelling independence: %.2e" % lb)
    t1 = check_t1_reference()
    print("table 1 closed form against the inverse integral: %.2e" % t1)
    wr = check_winkel_round_trip(values)
    print("Winkel forward of table 10: %.2e" % wr)
    wp = check_t10_with_proj(values)
    print("table 10 against invproj: %s" % ("not installed" if wp is None else "%.2e" % wp))
    ok = failures == 0 and rt < 1e-12 and lb < 1e-15 and t1 < 1e-15 and wr < 1e-12 and (wp is None or wp < 1e-10)
    if not ok:
        print("self-checks failed; nothing written")
        return 1
    write_cpp(args.o, values)
    print("wrote %s" % os.path.normpath(args.o))
    return 0


if __name__ == "__main__":
    sys.exit(main())
