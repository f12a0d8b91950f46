#!/usr/bin/env python3
"""Draws the radio buttons' glyph strips (12- and 16-pixel: unchecked, checked) and the header
strips' scroll arrows (14 x 24: left, right, left hot, right hot) as 32-bit premultiplied BMP
files under resources/images, with the shapes of draw_images.py. Run again after changing a
picture and commit the files it writes."""
import os
import struct

from draw_images import BLUE, DARK_BLUE, OUT, Canvas, bgra_rows, write_bmp

RIM = (120, 130, 140)
FACE = (250, 250, 250)
ARROW = (90, 96, 104)


def radio(size, checked):
    c = Canvas(size)
    mid = size / 2.0
    c.circle(mid, mid, mid - 0.5, RIM)
    c.circle(mid, mid, mid - 1.5, FACE)
    if checked:
        c.circle(mid, mid, size * 0.22, BLUE)
    return c.px


def arrow(pointing_right, hot):
    # A triangle on transparent ground, 14 wide and 24 high; the hot one in blue.
    c = Canvas(24)
    colour = DARK_BLUE if hot else ARROW
    if pointing_right:
        c.polygon([(4.5, 7), (10, 12), (4.5, 17)], colour)
    else:
        c.polygon([(9.5, 7), (4, 12), (9.5, 17)], colour)
    return [row[:14] for row in c.px]


def write_strip(path, images, width, height):
    rows = []
    for y in range(height):
        row = b""
        for px in images:
            for r, g, b, a in px[y][:width]:
                row += bytes((round(b * a), round(g * a), round(r * a), round(a * 255)))
        rows.append(row)
    data = b"".join(reversed(rows))
    header = struct.pack("<IiiHHIIiiII", 40, width * len(images), height, 1, 32, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 54))
        f.write(header + data)


if __name__ == "__main__":
    write_bmp(os.path.join(OUT, "radio_glyphs.bmp"), [radio(12, False), radio(12, True)], 12)
    write_bmp(os.path.join(OUT, "radio_glyphs_large.bmp"), [radio(16, False), radio(16, True)], 16)
    write_strip(os.path.join(OUT, "header_arrows.bmp"),
                [arrow(False, False), arrow(True, False), arrow(False, True), arrow(True, True)], 14, 24)
