#!/usr/bin/env python3
"""Generates export/gallery_frame_data.cpp: the four GIF89a strips that frame
every thumbnail of an HTML gallery with a soft drop shadow.

Definition.  The frame is 94 x 95 pixels around an 88 x 88 thumbnail placed
at (3, 2): 3 pixels left and right, 2 above, 5 below.  The shadow is the
thumbnail's rectangle moved 2 pixels down and right.  A pixel's grey depends
only on the signed distance s from its centre to the shadow rectangle's edge
(negative inside): darkness = clamp((BLUR - s) / (2 * BLUR), 0, 1) x DEPTH,
and its palette index is round(15 x (1 - darkness)).  The 16-entry palette is
k -> 156 + round(99 k / 15) in all three channels (index 15 is white).  The
strips are the frame outside the thumbnail: top.gif (94 x 2, rows 0-1),
left.gif (3 x 88, columns 0-2 of rows 2-89), right.gif (3 x 88, columns
91-93), bottom.gif (94 x 5, rows 90-94).

Each file is an 8-bit-colour GIF89a with the global palette, one image and
LZW data from the coder below (clear code first, end code last, codes packed
from the low bit).  Every file is padded to its fixed size: a comment
extension when five or more bytes are missing, else the image data's last
sub-block split so that each split adds one length byte.  A file that is
already longer than its size makes the tool fail.

Usage: python3 tools/gen_gallery_frames.py > export/gallery_frame_data.cpp
       python3 tools/gen_gallery_frames.py --pgm NAME   (the strip's greys as
       a plain PGM, for comparing with a real GIF decoder)
"""

import sys

FRAME_W, FRAME_H = 94, 95
THUMB_X, THUMB_Y, THUMB_SIDE = 3, 2, 88
SHADOW_OFFSET = 2
BLUR = 2.0
DEPTH = 0.75

PALETTE = [156 + round(99 * k / 15) for k in range(16)]

# name, x0, y0, width, height, file size in bytes
STRIPS = [
    ("top", 0, 0, 94, 2, 125),
    ("left", 0, 2, 3, 88, 154),
    ("right", 91, 2, 3, 88, 155),
    ("bottom", 0, 90, 94, 5, 224),
]

COMMENT = b"Panorel 2 gallery frame. "


def signed_distance(px, py):
    """From the pixel centre to the shadow rectangle's edge, negative inside."""
    x0 = THUMB_X + SHADOW_OFFSET
    y0 = THUMB_Y + SHADOW_OFFSET
    x1, y1 = x0 + THUMB_SIDE, y0 + THUMB_SIDE
    cx, cy = px + 0.5, py + 0.5
    dx = max(x0 - cx, 0.0, cx - x1)
    dy = max(y0 - cy, 0.0, cy - y1)
    if dx > 0 or dy > 0:
        return (dx * dx + dy * dy) ** 0.5
    return -min(cx - x0, x1 - cx, cy - y0, y1 - cy)


def frame_index(px, py):
    s = signed_distance(px, py)
    darkness = min(max((BLUR - s) / (2 * BLUR), 0.0), 1.0) * DEPTH
    return round(15 * (1 - darkness))


def strip_pixels(x0, y0, w, h):
    return [frame_index(x0 + x, y0 + y) for y in range(h) for x in range(w)]


def lzw(pixels, min_size=4):
    """GIF LZW: the code stream packed from the low bit, as bytes."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    out = bytearray()
    acc = bits = 0

    def emit(code, size):
        nonlocal acc, bits
        acc |= code << bits
        bits += size
        while bits >= 8:
            out.append(acc & 255)
            acc >>= 8
            bits -= 8

    def reset():
        return {(i,): i for i in range(clear)}, end + 1, min_size + 1

    table, next_code, size = reset()
    emit(clear, size)
    w = (pixels[0],)
    for p in pixels[1:]:
        wp = w + (p,)
        if wp in table:
            w = wp
            continue
        emit(table[w], size)
        if next_code < 4096:
            table[wp] = next_code
            next_code += 1
            # The decoder reads the next code one bit wider once the code
            # just assigned needs it.
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table, next_code, size = reset()
        w = (p,)
    emit(table[w], size)
    # The decoder adds an entry for that last code too before it reads the
    # end code.
    if next_code >= (1 << size) and size < 12:
        size += 1
    emit(end, size)
    if bits:
        out.append(acc & 255)
    return bytes(out)


def sub_blocks(data, splits):
    """Data sub-blocks of at most 255 bytes; `splits` more blocks than needed."""
    chunks = [data[i:i + 255] for i in range(0, len(data), 255)]
    for _ in range(splits):
        longest = max(range(len(chunks)), key=lambda i: len(chunks[i]))
        c = chunks[longest]
        if len(c) < 2:
            raise SystemExit("not enough image data to split")
        chunks[longest:longest + 1] = [c[:len(c) // 2], c[len(c) // 2:]]
    out = bytearray()
    for c in chunks:
        out.append(len(c))
        out += c
    return bytes(out + b"\0")


def comment_extension(n):
    """A comment extension of exactly n bytes (n >= 5)."""
    body = bytearray()
    left = n - 3  # 0x21 0xFE ... 0x00
    while left > 0:
        take = min(left - 1, 255)
        text = (COMMENT * (take // len(COMMENT) + 1))[:take]
        body.append(take)
        body += text
        left -= take + 1
    return b"\x21\xfe" + bytes(body) + b"\0"


def gif(name, pixels, w, h, size):
    head = bytearray(b"GIF89a")
    head += bytes([w & 255, w >> 8, h & 255, h >> 8, 0xF3, 15, 0])
    for v in PALETTE:
        head += bytes([v, v, v])
    image = bytes([0x2C, 0, 0, 0, 0, w & 255, w >> 8, h & 255, h >> 8, 0])
    data = lzw(pixels)
    plain = len(head) + len(image) + 1 + len(sub_blocks(data, 0)) + 1
    missing = size - plain
    if missing < 0:
        raise SystemExit("%s.gif needs %d bytes, more than its %d" % (name, plain, size))
    comment = comment_extension(missing) if missing >= 5 else b""
    splits = missing if missing < 5 else 0
    out = bytes(head) + comment + image + bytes([4]) + sub_blocks(data, splits) + b";"
    assert len(out) == size, (name, len(out), size)
    return out


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--pgm":
        for name, x0, y0, w, h, _ in STRIPS:
            if name == sys.argv[2]:
                px = strip_pixels(x0, y0, w, h)
                print("P2\n%d %d\n255" % (w, h))
                for y in range(h):
                    print(" ".join(str(PALETTE[i]) for i in px[y * w:(y + 1) * w]))
                return
        raise SystemExit("no strip " + sys.argv[2])
    print("// Generated by tools/gen_gallery_frames.py: the four GIF strips that")
    print("// frame each gallery thumbnail with a soft shadow.  Do not edit; change the")
    print("// tool and run it again.")
    print('#include "export/gallery.h"')
    print()
    print("// clang-format off")
    names = []
    for name, x0, y0, w, h, size in STRIPS:
        data = gif(name, strip_pixels(x0, y0, w, h), w, h, size)
        ident = "k%sGif" % name.capitalize()
        names.append((name, ident, size, w, h))
        print("static const unsigned char %s[%d] = {" % (ident, size))
        for i in range(0, size, 12):
            print("    " + ", ".join("0x%02x" % b for b in data[i:i + 12]) + ",")
        print("};")
        print()
    print("const GalleryFrameImage kGalleryFrameImages[kGalleryFrameCount] = {")
    for name, ident, size, w, h in names:
        print('    {"%s.gif", %s, %d, %d, %d},' % (name, ident, size, w, h))
    print("};")


if __name__ == "__main__":
    main()
