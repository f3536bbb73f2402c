#!/usr/bin/env python3
"""Writes small seed files for the fuzz targets into <folder>/<target>/.

JPEG and host image seeds come from ImageMagick (colour, grey, progressive,
CMYK; PNG, TIFF, OpenEXR, Radiance at every depth); preset seeds from the
independent preset fixture builder (tools/preset_fixtures.py); descriptor and
--play seeds are written here.
Usage: python3 tools/make_fuzz_seeds.py <folder>
"""
import os
import subprocess
import sys


def convert_seeds(folder, cases, extra=()):
    """Each (name, arguments) made by ImageMagick, when it is installed."""
    os.makedirs(folder, exist_ok=True)
    convert = "/usr/bin/convert"
    if not os.path.exists(convert):
        return
    for name, args in cases:
        subprocess.run([convert] + args + list(extra) + [os.path.join(folder, name)],
                       check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def jpeg_seeds(folder):
    convert_seeds(folder, [
        ("rgb.jpg", ["-size", "32x24", "gradient:red-blue"]),
        ("grey.jpg", ["-size", "17x9", "gradient:", "-colorspace", "Gray"]),
        ("progressive.jpg", ["-size", "40x40", "plasma:", "-interlace", "JPEG"]),
        ("cmyk.jpg", ["-size", "8x8", "xc:orange", "-colorspace", "CMYK"]),
        ("restart.jpg", ["-size", "64x16", "plasma:", "-define", "jpeg:restart-interval=1"]),
    ], ["-quality", "80"])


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


def host_descriptor_seeds(folder):
    """--play files: every item type, both code forms, special floats."""
    os.makedirs(folder, exist_ok=True)
    items = [
        '{"key": "Vers", "type": "integer", "value": 48}',
        '{"key": "Zoky", "type": "enumerated", "enumType": "Zoty", "value": "Zo45"}',
        '{"key": "0037", "type": "float", "value": 90.0}',
        '{"key": "0x41424344", "type": "unitFloat", "unit": "#Ang", "value": -1.5e-7}',
        '{"key": "0011", "type": "boolean", "value": true}',
        '{"key": "0099", "type": "text", "value": "a\\u00e9\\n\\"q\\""}',
        '{"key": "0034", "type": "float", "value": "NaN"}',
        '{"key": "0035", "type": "float", "value": "-Infinity"}',
    ]
    with open(os.path.join(folder, "all-types.json"), "w") as f:
        f.write('{"descriptor": [\n' + ",\n".join(items) + "\n]}\n")
    with open(os.path.join(folder, "empty.json"), "w") as f:
        f.write('{"descriptor": []}')


def host_image_seeds(folder):
    """Small images of every format the host reads, at every depth."""
    convert_seeds(folder, [
        ("rgb.png", ["-size", "9x5", "gradient:red-blue"]),
        ("grey16.png", ["-size", "7x3", "gradient:", "-colorspace", "Gray", "-depth", "16"]),
        ("rgba.png", ["-size", "6x4", "xc:#ff000080"]),
        ("rgb.jpg", ["-size", "17x9", "plasma:"]),
        ("none.tif", ["-size", "8x6", "plasma:", "-compress", "none"]),
        ("lzw.tif", ["-size", "8x6", "plasma:", "-compress", "lzw"]),
        ("float.tif", ["-size", "5x5", "gradient:", "-depth", "32", "-define",
                       "quantum:format=floating-point"]),
        ("half.exr", ["-size", "6x3", "gradient:"]),
        ("rgb.hdr", ["-size", "6x3", "gradient:"]),
    ])


def main():
    out = sys.argv[1]
    jpeg_seeds(os.path.join(out, "jpeg_decoder_fuzzer"))
    preset_seeds(os.path.join(out, "preset_reader_fuzzer"))
    descriptor_seeds(os.path.join(out, "descriptor_reader_fuzzer"))
    host_descriptor_seeds(os.path.join(out, "host_descriptor_fuzzer"))
    host_image_seeds(os.path.join(out, "host_image_fuzzer"))


if __name__ == "__main__":
    main()
