#!/usr/bin/env python3
"""Draws the pictures of the scheduled transactions under resources/images: the three 16 x 16
due-state row images (later: a grey clock; due soon: an orange clock; overdue: a red clock
with an exclamation mark) and the 20 x 20 toolbar strip of the list of all scheduled
transactions (record, total, help) in its normal, hot and disabled forms."""
import os

from draw_images import (DARK, GREY, ORANGE, OUT, RED, WHITE, Canvas, check, question, render,
                         variant, write_bmp)


def clock_face(c, rim):
    c.circle(8, 8, 7, rim)
    c.circle(8, 8, 5.6, WHITE)
    c.line(8, 8, 8, 4, 1.2, DARK)
    c.line(8, 8, 11, 9.5, 1.2, DARK)


def later(c):
    clock_face(c, GREY)


def due_soon(c):
    clock_face(c, ORANGE)


def overdue(c):
    clock_face(c, RED)
    c.rect(12.5, 1, 15, 9, RED)
    c.rect(12.5, 11, 15, 13.5, RED)


def record(c):
    c.polygon([(4, 2), (12, 2), (16, 6), (16, 18), (4, 18)], GREY)
    c.polygon([(5, 3), (11.5, 3), (15, 6.5), (15, 17), (5, 17)], WHITE)
    check(c, 10, 12)


def main():
    rows = []
    for draw in (later, due_soon, overdue):
        c = Canvas(16)
        draw(c)
        rows.append(c.px)
    write_bmp(os.path.join(OUT, "scheduled_rows.bmp"), rows, 16)
    c = Canvas(20)
    record(c)
    base = [c.px, render(4085), render(9)]
    write_bmp(os.path.join(OUT, "all_scheduled_toolbar.bmp"), base, 20)
    write_bmp(os.path.join(OUT, "all_scheduled_toolbar_hot.bmp"), [variant(p, "hot") for p in base], 20)
    write_bmp(os.path.join(OUT, "all_scheduled_toolbar_disabled.bmp"), [variant(p, "disabled") for p in base], 20)


if __name__ == "__main__":
    main()
