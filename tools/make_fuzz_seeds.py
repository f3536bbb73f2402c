#!/usr/bin/env python3
"""Writes small seed files for the fuzz targets into <folder>/<target>/.

JPEG seeds come from ImageMagick (colour, grey, progressive, CMYK); preset
seeds from the independent preset fixture builder (tools/preset_fixtures.py).
Usage: python3 tools/make_fuzz_seeds.py <folder>
"""
import os
import subprocess
import sys


def jpeg_seeds(folder):
    os.makedirs(folder, exist_ok=True)
    convert = "/usr/bin/convert"
    if not os.path.exists(convert):
        return
    cases = [
        ("rgb.jpg", ["-size", "32x24", "gradient:red-blue"]),
        ("grey.jpg", ["-size", "17x9", "gradient:", "-colorspace", "Gray"]),
        ("progressive.jpg", ["-size", "40x40", "plasma:", "-interlace", "JPEG"]),
        ("cmyk.jpg", ["-size", "8x8", "xc:orange", "-colorspace", "CMYK"]),
        ("restart.jpg", ["-size", "64x16", "plasma:", "-define", "jpeg:restart-interval=1"]),
    ]
    for name, args in cases:
        subprocess.run([convert] + args + ["-quality", "80", os.path.join(folder, name)],
                       check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def preset_seeds(folder):
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, here)
    try:
        import preset_fixtures
    except ImportError:
        return
    os.makedirs(folder, exist_ok=True)
    for name, data in preset_fixtures.seed_files():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def descriptor_seeds(folder):
    """Key-index bytes each followed by a four-byte type and a value."""
    import struct
    os.makedirs(folder, exist_ok=True)
    body = b"\x02"
    for key in range(45):
        body += bytes([key]) + b"long" + struct.pack("<i", key * 3 - 20)
    body += b"\x00"
    with open(os.path.join(folder, "all-keys"), "wb") as f:
        f.write(body)
    with open(os.path.join(folder, "doubles"), "wb") as f:
        f.write(b"\x01" + b"".join(bytes([k]) + b"doub" + struct.pack("<d", k * 1.5) for k in range(45)))


def main():
    out = sys.argv[1]
    jpeg_seeds(os.path.join(out, "jpeg_decoder_fuzzer"))
    preset_seeds(os.path.join(out, "preset_reader_fuzzer"))
    descriptor_seeds(os.path.join(out, "descriptor_reader_fuzzer"))


if __name__ == "__main__":
    main()
