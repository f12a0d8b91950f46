#!/usr/bin/env python3
"""Draws the message box's four 32 x 32 icons (information, question, error, warning) as 32-bit
BMP files under resources/images, with the shapes and colours of draw_images.py."""
import os

from draw_images import BLUE, OUT, RED, WHITE, YELLOW, DARK, Canvas, write_bmp


def disc(c, color):
    c.circle(16, 16, 14, color)


def information(c):
    disc(c, BLUE)
    c.circle(16, 9, 2.2, WHITE)
    c.round_rect(14, 13, 18, 25, 1, WHITE)


def question(c):
    disc(c, BLUE)
    c.shape(lambda x, y: 3.2 <= ((x - 16) ** 2 + (y - 12) ** 2) ** 0.5 <= 6.2 and not (x < 15 and y > 12), WHITE)
    c.rect(14.5, 16, 17.5, 20, WHITE)
    c.circle(16, 24, 2, WHITE)


def error(c):
    disc(c, RED)
    c.line(10, 10, 22, 22, 3.5, WHITE)
    c.line(22, 10, 10, 22, 3.5, WHITE)


def warning(c):
    c.polygon([(16, 2), (30, 29), (2, 29)], YELLOW)
    c.round_rect(14.5, 10, 17.5, 21, 1, DARK)
    c.circle(16, 25, 1.9, DARK)


ICONS = {"message_information.bmp": information, "message_question.bmp": question,
         "message_error.bmp": error, "message_warning.bmp": warning}

if __name__ == "__main__":
    for name, draw in ICONS.items():
        canvas = Canvas(32)
        draw(canvas)
        write_bmp(os.path.join(OUT, name), [canvas.px], 32)
