#!/usr/bin/env python3
"""Draws the ledger's two 16 x 16 row images as one 32-bit BMP strip under resources/images:
money out (a green bank note) and money in (a blue money bag with a dollar sign), with the
shapes and colours of draw_images.py."""
import os

from draw_images import BLUE, DARK_BLUE, DARK_GREEN, GREEN, OUT, WHITE, Canvas, write_bmp


def bank_note(c):
    c.round_rect(1, 4, 15, 12, 1, DARK_GREEN)
    c.round_rect(2, 5, 14, 11, 0.5, GREEN)
    c.ellipse(8, 8, 2.2, 2.2, WHITE)
    c.ellipse(8, 8, 1.2, 1.2, GREEN)


def money_bag(c):
    c.polygon([(6, 2), (10, 2), (9, 5), (7, 5)], DARK_BLUE)
    c.ellipse(8, 10.5, 6, 5, BLUE)
    c.line(8, 6.8, 8, 14.2, 1.1, WHITE)
    c.shape(lambda x, y: 1.3 <= ((x - 8) ** 2 + (y - 9.3) ** 2) ** 0.5 <= 2.3 and x < 9.2, WHITE)
    c.shape(lambda x, y: 1.3 <= ((x - 8) ** 2 + (y - 11.7) ** 2) ** 0.5 <= 2.3 and x > 6.8, WHITE)


def main():
    images = []
    for draw in (bank_note, money_bag):
        c = Canvas(16)
        draw(c)
        images.append(c.px)
    write_bmp(os.path.join(OUT, "ledger_rows.bmp"), images, 16)


if __name__ == "__main__":
    main()
