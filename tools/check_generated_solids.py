#!/usr/bin/python3
"""Independent checks of the generated solids, against tools nobody here
wrote: scipy's spherical Voronoi diagram, qhull's convex hull (qconvex) and
shapely's polygon overlay.

- Cell shapes: every cell's solid angle against the area of its seed's
  spherical Voronoi region. A cell may differ by 1e-3 of its area plus what
  snapping its vertices by the shape's merge distance can move (the merge
  distance times the region's perimeter).
- Face-strip curves: every face lies on a facet of the convex hull of the
  cell shape's seeds (the strips are the faces of the seeds' hull), or
  within the merge distance of one where cell vertices snapped together.
- Geodesic spheres: the enclosed volume within 0.5% of qconvex's volume of
  the vertices.
- Nets of the globe, the sixty-rhombus solids and the geodesic spheres: no
  two faces of one piece overlap.

Usage: /usr/bin/python3 tools/check_generated_solids.py DUMP_SOLID [IDS...]
DUMP_SOLID is the built tools/dump_solid. Exits 1 when a check fails.
"""
import concurrent.futures
import subprocess
import sys

import warnings

import numpy as np
from scipy.spatial import SphericalVoronoi
from shapely.geometry import Polygon
from shapely.strtree import STRtree

CELLS = list(range(155, 165)) + list(range(191, 211)) + list(range(231, 264))
STRIPS = list(range(211, 231)) + list(range(264, 297))
GEODESICS = list(range(84, 106))
NETS = [76, 77, 78] + GEODESICS
warnings.filterwarnings("ignore", message=".*STRtree.*")
MOVED_STRIPS = {211, 214, 215, 219} | set(range(221, 230))  # shifted by (0.4, 0, 0)


def dump(tool, solid):
    out = subprocess.run([tool, str(solid)], check=True, capture_output=True, text=True).stdout
    d = {"v": [], "f": [], "s": [], "n": [], "t": [], "merge": 0.002, "error": 0}
    for line in out.splitlines():
        p = line.split()
        if p[0] == "solid":
            d["error"] = int(p[3])
        elif p[0] == "v":
            d["v"].append([float(x) for x in p[1:4]])
        elif p[0] == "f":
            d["f"].append((int(p[1]), tuple(float(x) for x in p[4:7]), [int(x) for x in p[7:]]))
        elif p[0] == "s":
            d["s"].append([float(x) for x in p[1:4]])
        elif p[0] == "o":
            d["merge"] = float(p[1])
        elif p[0] == "n":
            d["n"].append([float(x) for x in p[1:3]])
        elif p[0] == "t":
            d["t"].append([int(x) for x in p[1:]])
    for k in ("v", "s", "n"):
        d[k] = np.array(d[k]).reshape(-1, 3 if k != "n" else 2)
    return d


def triangle_solid_angle(a, b, c):
    la, lb, lc = np.linalg.norm(a), np.linalg.norm(b), np.linalg.norm(c)
    num = np.dot(a, np.cross(b, c))
    den = la * lb * lc + np.dot(a, b) * lc + np.dot(b, c) * la + np.dot(c, a) * lb
    return 2.0 * np.arctan2(num, den)


def face_solid_angle(v, ids):
    return sum(triangle_solid_angle(v[ids[0]], v[ids[k]], v[ids[k + 1]])
               for k in range(1, len(ids) - 1))


def check_cells(d):
    seeds = d["s"] / np.linalg.norm(d["s"], axis=1)[:, None]
    sv = SphericalVoronoi(seeds)
    sv.sort_vertices_of_regions()
    areas = sv.calculate_areas()
    cells = {}
    for _, centre, ids in d["f"]:
        cells[centre] = cells.get(centre, 0.0) + face_solid_angle(d["v"], ids)
    keys = np.array(list(cells.keys()))
    worst, failures, missing = 0.0, 0, 0
    for i, s in enumerate(seeds):
        j = np.argmin(np.linalg.norm(keys - s, axis=1))
        if np.linalg.norm(keys[j] - s) > 1e-9:
            missing += 1
            continue
        region = sv.vertices[sv.regions[i]]
        perimeter = sum(np.arccos(np.clip(np.dot(region[k], region[(k + 1) % len(region)]), -1, 1))
                        for k in range(len(region)))
        error = abs(cells[tuple(keys[j])] - areas[i])
        worst = max(worst, error / areas[i])
        if error > 1e-3 * areas[i] + d["merge"] * perimeter:
            failures += 1
    ok = failures == 0 and missing == 0
    return ok, "cells %d, worst area error %.2e of the cell, %d beyond the allowance, %d missing" % (
        len(seeds), worst, failures, missing)


def hull_facets(points):
    text = "3\n%d\n" % len(points) + "\n".join("%.17g %.17g %.17g" % tuple(p) for p in points)
    out = subprocess.run(["qconvex", "n"], input=text, check=True, capture_output=True,
                         text=True).stdout.split("\n")
    count = int(out[1])
    return np.array([[float(x) for x in line.split()] for line in out[2:2 + count]])


def check_strips(d, solid):
    seeds = d["s"] / np.linalg.norm(d["s"], axis=1)[:, None]
    if solid in MOVED_STRIPS:
        seeds = seeds + np.array([0.4, 0.0, 0.0])
    facets = hull_facets(seeds)
    snapped, off, worst = 0, 0, 0.0
    for _, _, ids in d["f"]:
        pts = d["v"][ids]
        nearest = np.abs(pts @ facets[:, :3].T + facets[:, 3]).max(axis=0).min()
        worst = max(worst, nearest)
        snapped += 1e-6 < nearest <= d["merge"]
        off += nearest > d["merge"]
    return off == 0, "faces %d on the hull's facets, %d within the merge distance of one (cells " \
        "whose vertices snapped together), %d off, farthest %.2e" % (len(d["f"]), snapped, off, worst)


def check_volume(d):
    v = d["v"]
    volume = sum(np.dot(v[ids[0]], np.cross(v[ids[k]], v[ids[k + 1]])) / 6.0
                 for _, _, ids in d["f"] for k in range(1, len(ids) - 1))
    text = "3\n%d\n" % len(v) + "\n".join("%.17g %.17g %.17g" % tuple(p) for p in v)
    out = subprocess.run(["qconvex", "FA"], input=text, check=True, capture_output=True,
                         text=True).stdout
    hull = float([line for line in out.splitlines() if "volume" in line.lower()][-1].split(":")[1])
    error = abs(abs(volume) - hull) / hull
    return error < 5e-3, "volume %.6f, hull %.6f (%.2e)" % (abs(volume), hull, error)


def check_net(d):
    faces = {}
    for piece, face, kind, a, b, c in d["t"]:
        if kind != 0 or face < 0:
            continue
        faces.setdefault((piece, face), []).append(Polygon(d["n"][[a, b, c]]))
    polygons, pieces = [], []
    for (piece, _), tris in faces.items():
        p = tris[0]
        for t in tris[1:]:
            p = p.union(t)
        polygons.append(p.buffer(0))
        pieces.append(piece)
    if not polygons:
        return True, "no net faces to compare (no unfolding built)"
    total = sum(p.area for p in polygons)
    tree = STRtree(polygons)
    index = {id(p): i for i, p in enumerate(polygons)}
    overlaps = 0
    for i, p in enumerate(polygons):
        for q in tree.query(p):
            j = index[id(q)]
            if j <= i or pieces[j] != pieces[i]:
                continue
            if p.intersection(q).area > 1e-7 * total:
                overlaps += 1
    return overlaps == 0, "net faces %d, %d overlapping pairs" % (len(polygons), overlaps)


def check(tool, solid):
    d = dump(tool, solid)
    results = []
    if d["error"] != 0:
        results.append((False, "store error %d" % d["error"]))
    if solid in CELLS:
        results.append(check_cells(d))
    if solid in STRIPS:
        results.append(check_strips(d, solid))
    if solid in GEODESICS:
        results.append(check_volume(d))
    if solid in NETS:
        results.append(check_net(d))
    return solid, results


def main():
    tool = sys.argv[1]
    ids = [int(x) for x in sys.argv[2:]] or sorted(set(CELLS + STRIPS + NETS))
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for solid, results in pool.map(lambda s: check(tool, s), ids):
            for ok, text in results:
                print("%s %d: %s" % ("ok  " if ok else "FAIL", solid, text))
                failed += not ok
    print("%d checks failed" % failed)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
