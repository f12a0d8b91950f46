#!/usr/bin/env python3
"""Draws the picture of a personal check (600 x 271) that the check layout editor shows under its
sample texts, as a 24-bit BMP under resources/images: pale paper with a border, the bank's line,
the lines for the date, payee, amount, written amount, memo and signature, and the code line at
the foot. Run again after changing the picture and commit the file it writes."""
import os
import struct

W, H = 600, 271
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "images", "check_picture.bmp")

PAPER = (236, 244, 238)
EDGE = (96, 120, 110)
INK = (70, 80, 90)
FAINT = (180, 196, 188)

px = [[PAPER for _ in range(W)] for _ in range(H)]


def rect(x0, y0, x1, y1, color):
    for y in range(max(0, y0), min(H, y1)):
        row = px[y]
        for x in range(max(0, x0), min(W, x1)):
            row[x] = color


def frame(x0, y0, x1, y1, color, width=1):
    rect(x0, y0, x1, y0 + width, color)
    rect(x0, y1 - width, x1, y1, color)
    rect(x0, y0, x0 + width, y1, color)
    rect(x1 - width, y0, x1, y1, color)


# Faint wavy security pattern across the paper.
for y in range(6, H - 6, 6):
    for x in range(6, W - 6):
        if (x + y // 6 * 3) % 24 < 2:
            px[y][x] = FAINT
frame(0, 0, W, H, EDGE, 3)
frame(8, 8, W - 8, H - 8, FAINT)
# Name and address block, check number.
rect(24, 22, 180, 26, INK)
rect(24, 32, 150, 34, FAINT)
rect(24, 40, 140, 42, FAINT)
rect(530, 22, 570, 26, INK)
# Date line (the sample date sits on it).
rect(400, 73, 480, 74, INK)
# "Pay to the order of" line and the amount box.
rect(24, 108, 80, 110, FAINT)
rect(90, 116, 440, 117, INK)
frame(462, 96, 568, 120, INK)
# Written amount line, ending in "Dollars".
rect(40, 146, 500, 147, INK)
rect(508, 140, 560, 143, FAINT)
# Bank's name, memo line and signature line.
rect(24, 170, 160, 174, INK)
rect(24, 212, 60, 214, FAINT)
rect(65, 218, 235, 219, INK)
rect(330, 218, 570, 219, INK)
# Code line at the foot.
for i in range(30):
    x = 60 + i * 14
    rect(x, 240, x + 8, 252, INK if i % 7 else PAPER)


def write_bmp(path):
    stride = (W * 3 + 3) & ~3
    data = b"".join(
        bytes(c for p in row for c in (p[2], p[1], p[0])) + b"\0" * (stride - W * 3) for row in reversed(px)
    )
    header = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 54))
        f.write(header + data)


write_bmp(os.path.normpath(OUT))
