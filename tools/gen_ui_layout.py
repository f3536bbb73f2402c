#!/usr/bin/env python3
"""Writes resources/ui/dialogs.txt, the dialogs' templates, from resources/ui/layout.txt.

Each dialog becomes a line "dialog NAME "TITLE" WIDTH HEIGHT OK CANCEL" and one line per
control, "ID KIND "TEXT" TOP LEFT BOTTOM RIGHT IMAGE", then "end". The row helpers of the
definitions (slider, checkbox, choice, swatch, icons, dots, square) are expanded here, so
the plug-in reads plain rectangles. With --check it compares instead of writing and exits
1 on a difference.
"""
import shlex
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOURCE = ROOT / "resources/ui/layout.txt"
TARGET = ROOT / "resources/ui/dialogs.txt"

KINDS = {"placeholder", "button", "default", "check", "radio", "owner", "static", "centre",
         "right", "bitmap", "frame", "edit", "dropdown", "list"}


def control(out, cid, kind, text, top, left, bottom, right, image=0, group=False):
    if kind not in KINDS:
        raise ValueError("unknown kind " + kind)
    out.append((cid, kind + ("+group" if group else ""), text, top, left, bottom, right, image))


def expand(words, out):
    """Turns one definition line into controls."""
    head, args = words[0], words[1:]
    n = lambda i: int(args[i])
    if head in KINDS:
        extra = {"image": 0, "group": False}
        for w in args[6:]:
            if w.startswith("image="):
                extra["image"] = int(w[6:])
            elif w == "group":
                extra["group"] = True
            else:
                raise ValueError("unknown word " + w)
        control(out, n(0), head, args[1], n(2), n(3), n(4), n(5), **extra)
    elif head == "slider":
        label, slider, edit, y, width = (n(i) for i in range(5))
        control(out, label, "placeholder", "", y + 2, 0, y + 18, 58)
        control(out, slider, "placeholder", "", y, 61, y + 12, 301)
        control(out, edit, "edit", "", y - 2, 310, y + 14, 310 + width)
    elif head == "checkbox":
        check, label, x, y, width = (n(i) for i in range(5))
        control(out, check, "check", "", y, x, y + 14, x + 14)
        control(out, label, "placeholder", "", y + 3, x + 17, y + 19, x + 17 + width)
    elif head == "choice":
        label, drop, cycle, y = (n(i) for i in range(4))
        control(out, label, "placeholder", "", y + 4, 0, y + 20, 58)
        control(out, drop, "dropdown", "", y, 61, y + 17, 176)
        control(out, cycle, "button", "", y - 1, 201, y + 19, 221, image=231)
    elif head == "swatch":
        label, swatch, x, y, width = (n(i) for i in range(5))
        control(out, label, "placeholder", "", y + 6, x - 3 - width, y + 22, x - 3)
        control(out, swatch, "owner", "", y, x, y + 20, x + 20)
    elif head == "icons":
        y, x, step = n(0), n(1), n(2)
        for k, pair in enumerate(args[3:]):
            cid, image = (int(v) for v in pair.split(":"))
            control(out, cid, "button", "", y, x + k * step, y + 20, x + k * step + 20, image=image)
    elif head == "dots":
        x, y, ids = n(0), n(1), [int(v) for v in args[2:]]
        if len(ids) != 25:
            raise ValueError("dots needs 25 ids")
        places = [(x, y + 14 * k) for k in range(8)]
        places += [(x + 15 * k, y + 14 * 8) for k in range(9)]
        places += [(x + 120, y + 14 * (7 - k)) for k in range(8)]
        for cid, (dx, dy) in zip(ids, places):
            control(out, cid, "placeholder", "", dy, dx, dy + 12, dx + 12)
    elif head == "square":
        cid, top, left, side, kind = n(0), n(1), n(2), n(3), args[4]
        control(out, cid, kind, "", top, left, top + side, left + side)
    else:
        raise ValueError("unknown line " + head)


def quote(text):
    """The text in quotes: backslash, quote and newline written as \\\\, \\" and \\n."""
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return '"' + escaped + '"'


def generate():
    lines = ["# The dialogs' templates, written by tools/gen_ui_layout.py from layout.txt:",
             "# edit layout.txt and run the tool.",
             "# dialog NAME \"TITLE\" WIDTH HEIGHT OK CANCEL / ID KIND \"TEXT\" TOP LEFT BOTTOM RIGHT IMAGE / end"]
    dialog = None
    for number, raw in enumerate(SOURCE.read_text().splitlines(), 1):
        text = raw.split("#", 1)[0].strip() if not raw.strip().startswith("#") else ""
        if not text:
            continue
        try:
            words = shlex.split(text, posix=True)
            words = [w.replace("\\n", "\n") for w in words]
            if words[0] == "dialog":
                opts = dict(w.split("=") for w in words[5:])
                dialog = (words[1], words[2], int(words[3]), int(words[4]),
                          int(opts.get("ok", 0)), int(opts.get("cancel", 2)), [])
            elif words[0] == "end":
                name, title, w, h, ok, cancel, controls = dialog
                lines.append("dialog %s %s %d %d %d %d" % (name, quote(title), w, h, ok, cancel))
                for c in controls:
                    cid, kind, text, top, left, bottom, right, image = c
                    lines.append("%d %s %s %d %d %d %d %d" %
                                 (cid, kind, quote(text), top, left, bottom,
                                  right, image))
                lines.append("end")
                dialog = None
            else:
                expand(words, dialog[6])
        except (ValueError, IndexError, TypeError) as e:
            sys.exit("%s:%d: %s" % (SOURCE, number, e))
    return "\n".join(lines) + "\n"


def main():
    text = generate()
    if "--check" in sys.argv[1:]:
        if TARGET.read_text() != text:
            print("resources/ui/dialogs.txt differs from what layout.txt gives", file=sys.stderr)
            sys.exit(1)
        return
    TARGET.write_text(text)


if __name__ == "__main__":
    main()
