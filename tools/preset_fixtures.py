#!/usr/bin/env python3
"""Builds preset files byte by byte (struct packing, big-endian int32 slots)
for the preset reader's tests and the fuzzer's seeds, independently of the
C++ writer.

Every slot holds the value of VALUES (slot number -> int32), whatever the
version; a file of version v holds the slots that version carries.
Usage: python3 tools/preset_fixtures.py <folder> [thumbnail.jpg]
"""
import os
import struct
import sys


def f32_bits(x):
    return struct.unpack(">i", struct.pack(">f", x))[0]


FLOATS = [-45.25, 60.5, 30.125, 90.75, 25.5, 45.0]   # slots 90-95

VALUES = {slot: 100 * slot + 7 for slot in range(1, 99)}
VALUES.update({
    2: 1000, 3: 2000, 4: 65535,          # tab colour
    5: 3, 6: 4, 7: 5,                    # backdrop colour
    8: 800, 9: 900, 10: 1000,            # T1
    11: 7,                               # input projection
    15: -45, 16: 30,                     # latitude, spin
    21: 35,                              # output mode
    22: 1, 23: 1, 25: 60, 26: 25,        # flip, hqpr, longitude, tabs
    31: 3400, 32: 3500, 33: 3600,        # T4, written twice
    34: 3400, 35: 3500, 36: 3600,
    37: 3700, 38: 3800, 39: 3900,        # T6
    40: 90, 42: 3, 43: 9, 44: 1, 47: 1,  # fov, grid, glue, constant, faces
    50: 150, 51: -250, 52: 1000, 53: 5, 54: 0, 55: 12345,  # scales x 100
    56: 21, 58: 1, 59: 0,               # 59 is overwritten by 70-71 (-1 gives 0)
    60: 6000, 61: 6100, 62: 6200, 63: 6300, 64: 6400, 65: 6500,  # T2, T3
    66: 0,                               # obsolete image slot: empty
    67: 6700, 68: 6800, 69: 6900,        # T5
    70: -1, 71: -1,                      # reserved, as the writer stores them
    72: 40, 73: 2, 74: 0, 75: 0, 76: 512,
    77: 1, 78: 1, 79: 21, 80: 1, 81: 777, 82: 45, 83: 0, 84: 1,
    85: 1, 86: 1, 87: 4, 88: 2, 89: 1,
    96: 11, 97: 22, 98: 65535,
})
for i, x in enumerate(FLOATS):
    VALUES[90 + i] = f32_bits(x)

# (first slot, last slot, lowest version that carries them), in file order.
GATES = [
    (1, 36, 1), (37, 42, 2), (43, 44, 3), (45, 47, 4), (48, 49, 5), (50, 55, 8),
    (56, 56, 12), (57, 57, 14), (58, 58, 16), (59, 59, 17), (60, 65, 18),
    (66, 66, 22), (67, 69, 23), (70, 71, 26), (72, 75, 30), (76, 76, 33),
    (77, 80, 35), (81, 81, 36), (82, 82, 37), (83, 84, 38),
    ("thumb", None, 40), (85, 85, 41), (86, 86, 42), (87, 87, 43), (88, 88, 44),
    (89, 89, 46), (90, 95, 47), (96, 98, 48),
]


def i32(v):
    return struct.pack(">i", v)


def thumbnail_block(jpeg=None, flag=None, count=None, width=128, height=128, body=None):
    """flag 0: empty; flag 1 with jpeg bytes; any other flag/count as given."""
    if flag == 0 or (flag is None and jpeg is None):
        return i32(0)
    if flag is None:
        flag = 1
    data = jpeg if body is None else body
    if data is None:
        data = b""
    if count is None:
        count = len(data)
    return i32(flag) + i32(width) + i32(height) + i32(count) + data


def legacy_slot(side=None, pixels=None):
    if side is None:
        return i32(0)
    return i32(1) + i32(side) + i32(0) + (pixels or b"")


def preset(version, values=None, thumb=None, legacy=None, written_version=None):
    """The bytes of a preset of `version` (written_version, when given, is
    stored in slot 1 instead)."""
    vals = dict(VALUES)
    if values:
        vals.update(values)
    vals[1] = version if written_version is None else written_version
    out = b""
    for first, last, since in GATES:
        if version < since:
            continue
        if first == "thumb":
            out += thumb if thumb is not None else thumbnail_block()
            continue
        for slot in range(first, last + 1):
            if slot == 66:
                out += legacy if legacy is not None else legacy_slot()
            else:
                out += i32(vals[slot])
    return out


def fixtures(jpeg=None):
    files = [
        ("v1.v2v", preset(1)),
        ("v30.v2v", preset(30)),
        ("v44.v2v", preset(44)),
        ("v46.v2v", preset(46)),
        ("v47.v2v", preset(47)),
        ("v48.v2v", preset(48)),
        # T4 is read twice; the second copy wins.
        ("t4.v2v", preset(48, values={31: 3100, 32: 3200, 33: 3300})),
        # Slots 70 and 71 are 16.16 values; the second wins: 3.
        ("fixed16.v2v", preset(48, values={70: 0x00050000, 71: 0x00030000})),
        ("v60.v2v", preset(48, written_version=60) + i32(123) * 5),
        ("v0.v2v", preset(48, written_version=0)),
        ("vneg.v2v", preset(48, written_version=-3)),
        # A block of flag 2 is skipped by its count.
        ("skip500.v2v", preset(48, thumb=thumbnail_block(flag=2, count=500, body=b"\x55" * 500))),
        # Counts that must be refused.
        ("thumbneg.v2v", preset(48, thumb=thumbnail_block(flag=1, count=-5, body=b""))),
        ("thumbhuge.v2v", preset(48, thumb=thumbnail_block(flag=1, count=49153, body=b"\0" * 49153))),
        ("thumbmax.v2v", preset(48, thumb=thumbnail_block(flag=1, count=0x7FFFFFFF, body=b""))),
        ("thumbshort.v2v", preset(48, thumb=thumbnail_block(flag=1, count=4000, body=b"\xFF\xD8"))),
        # The obsolete image slot with a side other than 64 (no pixels are
        # read without a thumbnail image): every later slot must still align.
        ("legacy32.v2v", preset(48, legacy=legacy_slot(32, bytes(range(256)) * 12))),
        ("legacy200.v2v", preset(48, legacy=legacy_slot(200, b"\x80" * (200 * 200 * 3)))),
        ("legacyneg.v2v", preset(48, legacy=legacy_slot(-7))),
        # Output mode 14 below version 34 remaps its field of view (t < 0
        # counts as 0, t >= 1 is left alone).
        ("v33fov90.v2v", preset(33, values={21: 14, 40: 90})),
        ("v33fov-20.v2v", preset(33, values={21: 14, 40: -20})),
        ("v33fov200.v2v", preset(33, values={21: 14, 40: 200})),
        # A version-23 file whose obsolete image slot holds a 64 x 64 image
        # (red ramp across, green 200, blue 7) and no thumbnail block.
        ("v23image.v2v", preset(23, legacy=legacy_slot(
            64, b"".join(bytes((4 * x, 200, 7)) for y in range(64) for x in range(64))))),
        # Out-of-range values keep what the record held.
        ("badvalues.v2v", preset(48, values={11: 99, 43: 0, 88: 7, 87: 0, 76: 1 << 30,
                                             81: -5, 72: 100000, 21: -2, 2: 70000, 79: 4096})),
    ]
    if jpeg is not None:
        files.append(("thumb.v2v", preset(48, thumb=thumbnail_block(jpeg))))
        files.append(("thumbsmall.v2v", preset(48, thumb=thumbnail_block(jpeg, width=40, height=300))))
    return files


def seed_files():
    return [(n, d) for n, d in fixtures() if n in ("v1.v2v", "v30.v2v", "v48.v2v", "skip500.v2v",
                                                   "legacy32.v2v")]


def main():
    out = sys.argv[1]
    jpeg = None
    if len(sys.argv) > 2:
        with open(sys.argv[2], "rb") as f:
            jpeg = f.read()
    os.makedirs(out, exist_ok=True)
    for name, data in fixtures(jpeg):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
