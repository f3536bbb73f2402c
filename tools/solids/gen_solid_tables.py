#!/usr/bin/python3
"""Builds the stored solids' static tables and writes

  polyhedra/solid_tables.cpp               the tables (generated; 17 digits)
  tests/polyhedra/solid_tables_expected.inc what each net face was built to
                                            show, the pieces, the assumptions

Every table follows one rule set: solid faces wound clockwise seen from
outside; net faces with negative shoelace area in the stored (x, y) (y grows
downwards in the picture), so that a net shows each face as seen from
inside; each net is an unfolding of its solid (net face k shows solid face k
with offset 0 unless a seed rule of the face matching pins another order);
counts are the largest 1-based ids used, the unused slots padded with a
copy of a used point. The generator runs the program's face matching on its
own output and turns a solid's 3-D table by the inverse of any rotation the
matching finds, so that what the program finds is what was built.

Usage: python3 tools/solids/gen_solid_tables.py [--check] [--out DIR]
  --check  also runs every check on the tables and prints one line per
           stored SolidId; exits 1 on the first violation.
  --out    writes below DIR instead of the source tree (for the test that
           compares the committed files with a fresh run).
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import recipes_bary  # noqa: E402
import recipes_conformal  # noqa: E402
import recipes_flat  # noqa: E402
import recipes_poly  # noqa: E402
import recipes_reuleaux  # noqa: E402
import emit  # noqa: E402


def build_all():
    """Every table set in emission order; the dict maps each stored SolidId
    to its table."""
    tables = []
    P = recipes_poly
    for sid in (0, 1, 2, 3, 4, 5, 6, 7, 8, 9):
        tables.append(P.plain(sid))
    tables.append(P.table_12())
    tables.append(P.table_13())
    tables.append(P.table_16())
    t17 = P.table_17()
    tables.append(t17)
    t18 = P.cross_table(18, False)
    tables.append(t18)
    t19 = P.plain(19)
    tables.append(t19)
    tables.append(P.table_20())
    tables.append(P.table_21())
    tables.append(P.plain(23))
    tables.append(P.cross_table(75, True, solid=t18))
    tables.append(P.table_83())
    F = recipes_flat
    for fn in (F.table_10, F.table_11, F.table_15, F.table_24, F.table_28, F.table_29):
        tables.append(fn())
    for sid in sorted(recipes_conformal.CONFORMAL):
        tables.append(recipes_conformal.conformal_table(sid))
    for sid in (52, 53, 54, 55, 56):
        tables.append(recipes_reuleaux.build(sid))
    B = recipes_bary
    tables.append(B.lee_tetrahedric()[0])
    tables.append(B.rectangular_tet())
    tables.append(B.shuriken()[0])
    tables.append(B.zigzag())
    tables.append(B.monozag())
    tables.append(B.cross57())
    tables.append(B.waffle())
    tables.append(B.splattest())
    tables.append(F.table_68(t17))
    tables.append(F.table_72(next(t for t in tables if t.id == 9)))
    import tables as tbl
    for t in tables:
        tbl.fix_padding(t)
    # Ids that share another's tables.
    by_id = {t.id: t for t in tables}
    for first, also in ((36, 65), (42, 70), (43, 61), (46, 66), (47, 51), (60, 64), (62, 63),
                        (17, 67), (19, 69)):
        by_id[first].ids.append(also)
    out = {}
    for t in tables:
        for sid in t.ids:
            out[sid] = t
    return tables, out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--out", default=os.path.normpath(os.path.join(HERE, "..", "..")))
    args = ap.parse_args()
    cache = os.environ.get("SOLID_TABLES_CACHE")  # development only: reuse a build
    if cache and os.path.exists(cache):
        import pickle
        with open(cache, "rb") as f:
            tables, by_id = pickle.load(f)
    else:
        tables, by_id = build_all()
        if cache:
            import pickle
            with open(cache, "wb") as f:
                pickle.dump((tables, by_id), f)
    emit.write(tables, args.out)
    if args.check:
        import checks
        ok = checks.run(tables, by_id)
        sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
