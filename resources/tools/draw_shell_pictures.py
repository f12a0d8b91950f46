#!/usr/bin/env python3
"""Draws the date fields' drop button and the about box's banner as BMP files under
resources/images. Run again after changing a picture and commit the files it writes."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "images")


def write_bmp(path, width, height, pixel):
    """A 32-bit bottom-up BMP; pixel(x, y) gives (r, g, b, a) with y counted from the top."""
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b, a = pixel(x, y)
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 32, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def drop_button(x, y):
    # A dark triangle pointing down, centred in 16 x 16, on transparent ground.
    if 6 <= y <= 9:
        half = 9 - y
        if 7 - half <= x <= 8 + half:
            return (64, 64, 64, 255)
    return (0, 0, 0, 0)


def banner(x, y):
    # A band from deep blue to light blue with thin ledger lines in its lower half.
    t = x / 549.0
    r = int(24 + (150 - 24) * t)
    g = int(64 + (190 - 64) * t)
    b = int(120 + (230 - 120) * t)
    if y >= 30 and (y - 30) % 6 == 0 and x % 40 < 30:
        r, g, b = min(255, r + 50), min(255, g + 50), min(255, b + 25)
    return (r, g, b, 255)


if __name__ == "__main__":
    write_bmp(os.path.join(OUT, "date_drop_button.bmp"), 16, 16, drop_button)
    write_bmp(os.path.join(OUT, "about_banner.bmp"), 550, 60, banner)
