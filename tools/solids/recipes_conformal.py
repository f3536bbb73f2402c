"""Recipes of the flat conformal nets: faces laid out by their mappers'
corner conventions and angle tables (fans of polygon sixths, tenths or
quarters), further polygons or points attached where the end directions of
an edge coincide. The 3-D table holds each net vertex's direction (the map
of faces finds their faces through it), or the stereographic plane point of
the nets whose region test reads one, or the flat polyhedron's points of the
nets that interpolate them."""

import cmath
import math

import numpy as np

import fans
import mappers
from tables import Table, clean, pad

# SolidId -> (name, faces, listed net ids, mirror option)
CONFORMAL = {
    30: ("5-star", 20, 16, False),
    31: ("pentagon", 10, 15, False),
    32: ("3-star", 12, 10, False),
    33: ("triangle", 6, 7, False),
    34: ("rhombus 1", 4, 11, False),
    35: ("rhombus 2", 12, 11, False),
    36: ("6-star", 24, 19, False),
    37: ("hexagon", 12, 13, False),
    40: ("pentalene", 20, 19, False),
    41: ("naphthalene", 24, 23, False),
    42: ("phenathene", 36, 31, False),
    58: ("Adams diamonds", 16, 18, True),
    59: ("pointy", 8, 15, False),
    71: ("anthracene", 36, 41, False),
}

# Groups of faces: ("fan", faces) placed as one polygon picture, ("each",
# faces) attached one by one. The first group is placed where its template
# puts it; "apart" places a group beside the net without touching it.
PLANS = {
    30: [("fan", range(0, 10)), ("tips", range(10, 20))],
    31: [("fan", range(0, 10))],
    32: [("fan", range(0, 6)), ("tips", range(6, 12))],
    33: [("fan", range(0, 6))],
    34: [("fan", range(0, 2)), ("fan", range(2, 4))],
    35: [("fan", range(0, 6)), ("fan", range(6, 12))],
    36: [("fan", range(0, 12)), ("tips", range(12, 24))],
    37: [("fan", range(0, 12))],
    40: [("fan", range(0, 10)), ("fan", range(10, 20))],
    41: [("fan", range(0, 12)), ("fan", range(12, 24))],
    42: [("fan", range(0, 12)), ("fan", range(12, 24)), ("fan", range(24, 36))],
    58: [("fan", range(0, 8)), ("apart", range(8, 16))],
    59: [("fan", range(0, 2)), ("fan", range(2, 4)), ("fan", range(4, 6)),
         ("fan", range(6, 8))],
    71: [("fan", range(12, 24)), ("fan", range(0, 12)), ("fan", range(24, 36))],
}

ASSUMED = {59}


def template_net(sid):
    table_no, dirs_fn = mappers.MAPPERS[sid]
    c_angle = mappers.C_ANGLE[table_no]
    net = fans.FanNet()
    prefer = "least" if sid == 71 else "most"
    plan = PLANS[sid]
    if all(kind == "fan" for kind, _ in plan) and len(plan) > 2:
        groups = [[fans.template_face(f, mappers.template_args(sid, f), c_angle, dirs_fn(f),
                                mids=mappers.edge_mid_dirs(sid, f))
                   for f in faces] for _, faces in plan]
        net.place(groups[0])
        if not fans.best_layout(net, groups[1:], prefer):
            raise RuntimeError("solid %d: no layout" % sid)
        return net
    for kind, faces in plan:
        group = [fans.template_face(f, mappers.template_args(sid, f), c_angle, dirs_fn(f),
                                mids=mappers.edge_mid_dirs(sid, f))
                 for f in faces]
        if not net.faces:
            if kind == "each":
                net.place(group[:1])
                group = group[1:]
            else:
                net.place(group)
                continue
        if kind == "fan":
            if not net.attach(group, prefer):
                if sid not in ASSUMED:
                    raise RuntimeError("solid %d: fan %s does not attach" % (sid, list(faces)))
                net.place_apart(group)
        elif kind == "apart":
            net.place_apart(group)
        elif kind == "tips":
            for g in group:
                if not net.attach([g], prefer, edges=((1, 2),)):
                    raise RuntimeError("solid %d: face %d finds no edge" % (sid, g.index))
        else:
            pending = list(group)
            while pending:
                for g in pending:
                    if net.attach([g], prefer):
                        pending.remove(g)
                        break
                else:
                    # No face attaches: the next one starts a fan of its own.
                    net.place_apart([pending.pop(0)])
    return net


def conformal_table(sid):
    name, nfaces, nids, mirror = CONFORMAL[sid]
    net = template_net(sid)
    pts, dirs, faces = net.vertices()
    assert len(faces) == nfaces, (sid, len(faces))
    if sid == 42:
        pts = phenathene_frame(pts, faces)
    t = Table([sid], name)
    t.net_xy = pad(clean([np.array([z.real, z.imag]) for z in pts]), nids)
    t.net_faces = faces
    points = [np.array([-d[0], d[1], d[2]]) if mirror else d for d in dirs]
    t.solid_xyz = pad(clean(points), nids)
    t.net_to_solid = list(range(nids))
    t.natural_ids = len(pts)
    t.dirs = dirs
    t.assumption = sid in ASSUMED
    t.kind = "conformal"
    return t


def phenathene_frame(pts, faces):
    """Hexagons of circumradius 1 around their shared corner at (0, -1),
    one hexagon centred at (0, 0) (the fixed bounds of SolidId 70 are that
    corner +- (sqrt 3, 2))."""
    centres = sorted({f[0] for f in faces})
    common = None
    for v in {i for f in faces for i in f}:
        fans_here = {f[0] for f in faces if v in f}
        if len(fans_here) == 3:
            common = v
    assert common is not None
    c = pts[common]
    circum = abs(pts[faces[0][2]] - pts[faces[0][0]])
    s = 1.0 / circum
    # turn about the common corner so that the first centre lies straight
    # down the net's y axis from it (net y grows downwards)
    up = pts[centres[0]] - c
    rot = (1j) / (up / abs(up))
    return [(p - c) * rot * s + complex(0, -1) for p in pts]
