#!/usr/bin/env python3
"""Draws the program's command icons, toolbar strips and window icon as 32-bit BMP and ICO
files under resources/images. The pictures are simple shapes drawn with 4x4 supersampling;
run again after changing a glyph and commit the files it writes."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "images")
SS = 4  # samples per pixel along each axis


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]

    def shape(self, inside, color):
        """Blends color over every pixel by the share of its samples for which inside(x, y)."""
        r, g, b = color
        for y in range(self.size):
            for x in range(self.size):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if hits:
                    a = hits / (SS * SS)
                    pr, pg, pb, pa = self.px[y][x]
                    na = a + pa * (1 - a)
                    mix = lambda c, p: (c * a + p * pa * (1 - a)) / na
                    self.px[y][x] = (mix(r, pr), mix(g, pg), mix(b, pb), na)

    def rect(self, x0, y0, x1, y1, color):
        self.shape(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, color)

    def round_rect(self, x0, y0, x1, y1, rad, color):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + rad), x1 - rad)
            cy = min(max(y, y0 + rad), y1 - rad)
            return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad
        self.shape(inside, color)

    def circle(self, cx, cy, rad, color):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad, color)

    def ellipse(self, cx, cy, rx, ry, color):
        self.shape(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, color)

    def line(self, x0, y0, x1, y1, width, color):
        def inside(x, y):
            dx, dy = x1 - x0, y1 - y0
            t = max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
            return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
        self.shape(inside, color)

    def polygon(self, pts, color):
        def inside(x, y):
            c = False
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[i - 1]
                if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                    c = not c
            return c
        self.shape(inside, color)


BLUE, DARK_BLUE = (52, 120, 200), (30, 70, 130)
GREEN, DARK_GREEN = (60, 160, 70), (30, 100, 40)
RED, ORANGE, YELLOW = (210, 60, 50), (230, 140, 40), (240, 200, 70)
GREY, DARK, WHITE, PAPER = (150, 155, 160), (70, 75, 80), (255, 255, 255), (245, 245, 240)


def cylinder(c, color=BLUE):
    c.rect(3, 4, 15, 15, color)
    c.ellipse(9, 15, 6, 2.5, color)
    c.ellipse(9, 4, 6, 2.5, DARK_BLUE)
    c.line(3.5, 8.5, 14.5, 8.5, 0.8, DARK_BLUE)
    c.line(3.5, 12, 14.5, 12, 0.8, DARK_BLUE)


def arrow(c, x, y, down, color=GREEN):
    d = 1 if down else -1
    c.line(x, y - 4 * d, x, y + 1 * d, 2.2, color)
    c.polygon([(x - 3.5, y + 0.5 * d), (x + 3.5, y + 0.5 * d), (x, y + 4.5 * d)], color)


def plus(c, x, y, s=4, color=GREEN):
    c.line(x - s, y, x + s, y, 2.6, color)
    c.line(x, y - s, x, y + s, 2.6, color)


def cross(c, x, y, s=3.5, color=RED):
    c.line(x - s, y - s, x + s, y + s, 2.4, color)
    c.line(x - s, y + s, x + s, y - s, 2.4, color)


def check(c, x, y, color=GREEN):
    c.polygon([(x - 5, y), (x - 3, y - 2), (x - 1, y + 0.5), (x + 4, y - 5), (x + 6, y - 3), (x - 1, y + 4.5)], color)


def pencil(c, color=ORANGE):
    c.polygon([(6, 17), (4, 18.5), (4.5, 15.5), (14, 6), (16, 8)], color)
    c.polygon([(14, 6), (15.5, 4.5), (17.5, 6.5), (16, 8)], RED)
    c.polygon([(4, 18.5), (4.5, 15.5), (6, 17)], DARK)


def document(c, color=PAPER, edge=GREY):
    c.polygon([(4, 2), (12, 2), (16, 6), (16, 18), (4, 18)], edge)
    c.polygon([(5, 3), (11.5, 3), (15, 6.5), (15, 17), (5, 17)], color)
    for y in (8, 11, 14):
        c.line(7, y, 13, y, 0.9, GREY)


def card(c):
    c.round_rect(1.5, 4, 15.5, 14, 1.5, DARK_BLUE)
    c.rect(2.5, 6, 14.5, 8, (20, 40, 70))
    c.rect(3.5, 10, 9, 11.5, (200, 215, 235))


def envelope(c):
    c.round_rect(2, 5, 18, 16, 1, DARK)
    c.rect(3, 6, 17, 15, PAPER)
    c.line(3, 6, 10, 11, 1.2, GREY)
    c.line(17, 6, 10, 11, 1.2, GREY)


def info(c, color=BLUE):
    c.circle(10, 10, 8, color)
    c.circle(10, 6, 1.5, WHITE)
    c.rect(8.9, 8.5, 11.1, 15, WHITE)


def question(c):
    c.circle(10, 10, 8, BLUE)
    c.shape(lambda x, y: 2.2 <= math.hypot(x - 10, y - 7.5) <= 4.2 and not (y > 7.5 and x < 10), WHITE)
    c.rect(9, 10.5, 11, 12.5, WHITE)
    c.circle(10, 15, 1.3, WHITE)


def folder(c):
    c.polygon([(2, 5), (8, 5), (9.5, 7), (18, 7), (18, 16), (2, 16)], ORANGE)
    c.polygon([(2, 9), (18, 9), (18, 16), (2, 16)], YELLOW)


def clock(c):
    c.circle(10, 10, 8, DARK_BLUE)
    c.circle(10, 10, 6.6, WHITE)
    c.line(10, 10, 10, 5, 1.5, DARK)
    c.line(10, 10, 13.5, 11.5, 1.5, DARK)


def padlock(c):
    c.shape(lambda x, y: 3 <= math.hypot(x - 10, y - 8) <= 4.8 and y <= 8, GREY)
    c.rect(5.2, 8, 6.8, 10, GREY)
    c.rect(13.2, 8, 14.8, 10, GREY)
    c.round_rect(4, 9, 16, 18, 1.5, ORANGE)
    c.circle(10, 13, 1.4, DARK)


def scale(c):
    c.line(10, 3, 10, 16, 1.6, DARK)
    c.line(3, 6, 17, 6, 1.6, DARK)
    c.rect(6, 16, 14, 18, DARK)
    c.shape(lambda x, y: (x - 4.5) ** 2 + (y - 10) ** 2 <= 12 and y >= 10, BLUE)
    c.shape(lambda x, y: (x - 15.5) ** 2 + (y - 10) ** 2 <= 12 and y >= 10, BLUE)


def transfer(c):
    c.line(3, 7, 14, 7, 2, GREEN)
    c.polygon([(13, 3.5), (18, 7), (13, 10.5)], GREEN)
    c.line(6, 13.5, 17, 13.5, 2, BLUE)
    c.polygon([(7, 10), (2, 13.5), (7, 17)], BLUE)


def bars(c):
    c.rect(3, 11, 6, 17, BLUE)
    c.rect(8.5, 6, 11.5, 17, GREEN)
    c.rect(14, 3, 17, 17, ORANGE)
    c.line(2, 17.5, 18, 17.5, 1, DARK)


def tag(c):
    c.polygon([(3, 3), (10, 3), (18, 11), (11, 18), (3, 10)], ORANGE)
    c.circle(6.5, 6.5, 1.5, WHITE)


def person(c):
    c.circle(10, 6.5, 3.6, DARK_BLUE)
    c.ellipse(10, 16.5, 6.5, 5, BLUE)


def magnifier(c):
    c.shape(lambda x, y: 3.2 <= math.hypot(x - 8, y - 8) <= 5, DARK)
    c.circle(8, 8, 3.2, (200, 225, 250))
    c.line(11.5, 11.5, 17, 17, 2.6, DARK)


def lines(c):
    for y in (5, 10, 15):
        c.rect(3, y - 1, 5, y + 1, BLUE)
        c.line(7, y, 17, y, 1.6, DARK)


def coins(c):
    for i, y in enumerate((15, 12, 9, 6)):
        c.ellipse(10, y, 6.5, 2.4, ORANGE if i % 2 else YELLOW)


def printer(c):
    c.rect(6, 2, 14, 8, PAPER)
    c.round_rect(2, 7, 18, 14, 1.5, DARK)
    c.rect(6, 11, 14, 18, PAPER)
    c.line(7.5, 14, 12.5, 14, 0.9, GREY)
    c.circle(15.5, 9.5, 0.8, GREEN)


def pdf(c):
    document(c)
    c.round_rect(3, 10, 13, 16, 1, RED)
    c.rect(5, 12, 11, 13.5, WHITE)


def star_doc(c):
    envelope(c)
    c.circle(15, 5, 3.5, YELLOW)


def highlighter(c):
    c.rect(2, 13, 18, 17, (255, 160, 160))
    c.polygon([(5, 13), (12, 3), (15.5, 5.5), (8.5, 15.5)], YELLOW)
    c.polygon([(5, 13), (8.5, 15.5), (4, 17)], DARK)


def arrow_right(c, y=10):
    c.line(3, y, 13, y, 2.2, GREEN)
    c.polygon([(12, y - 4), (18, y), (12, y + 4)], GREEN)


def compose(*parts):
    def draw(c):
        for p in parts:
            p(c)
    return draw


GLYPHS = {
    4023: folder,
    4022: compose(cylinder, lambda c: arrow(c, 15, 13, True)),
    4025: compose(cylinder, lambda c: arrow(c, 15, 13, False, ORANGE)),
    4024: compose(cylinder, lambda c: check(c, 13, 14)),
    4046: compose(document, lambda c: arrow(c, 14, 14, True, BLUE)),
    4045: compose(document, lambda c: arrow(c, 14, 14, True)),
    4006: clock,
    4000: compose(card, lambda c: plus(c, 15, 15, 3.5)),
    4032: compose(card, pencil),
    4026: compose(card, lambda c: cross(c, 15, 15, 3)),
    4005: lambda c: plus(c, 10, 10, 6.5),
    4037: pencil,
    4031: lambda c: cross(c, 10, 10, 5.5),
    4086: question,
    57664: info,
    4042: envelope,
    4043: star_doc,
    4080: padlock,
    4010: scale,
    4102: transfer,
    4078: bars,
    4008: tag,
    4009: person,
    4082: magnifier,
    4081: lines,
    4085: coins,
    4074: printer,
    4076: pdf,
    9: question,
    # The stock ledger's commands.
    4004: compose(bars, lambda c: plus(c, 15, 15, 3.5)),
    4036: compose(bars, pencil),
    4030: compose(bars, lambda c: cross(c, 15, 15, 3)),
    4090: compose(document, lambda c: check(c, 13, 14)),
    4095: compose(bars, lambda c: arrow(c, 15, 12, False)),
    4094: compose(coins, lambda c: plus(c, 15, 15, 3.5)),
    4093: coins,
    4019: compose(bars, lambda c: check(c, 13, 14)),
    4077: pdf,
    4012: compose(scale, lambda c: check(c, 13, 14)),
    4011: highlighter,
    4002: compose(tag, lambda c: plus(c, 14, 14, 3.5)),
    4034: compose(tag, pencil),
    4028: compose(tag, lambda c: cross(c, 14, 14, 3)),
    4003: compose(arrow_right, lambda c: plus(c, 14, 15, 3.5, BLUE)),
    4035: compose(arrow_right, pencil),
    4029: compose(arrow_right, lambda c: cross(c, 14, 15, 3)),
    4021: compose(coins, lambda c: plus(c, 15, 15, 3.5)),
    4104: compose(coins, lambda c: arrow(c, 15, 13, False, BLUE)),
    4001: compose(tag, lambda c: plus(c, 15, 15, 3.5)),
    4033: compose(tag, pencil),
    4027: compose(tag, lambda c: cross(c, 15, 15, 3)),
    # The check layout editor's: Test (a check printed) and Check Width.
    4099: compose(printer, lambda c: check(c, 13, 14)),
    4089: compose(card, lambda c: arrow_right(c, 16)),
    # The chart panel's Update: the chart drawn again.
    4018: compose(bars, lambda c: arrow(c, 15, 13, True, BLUE)),
}

# The ribbon's command-icon strip, in the order the main frame assigns the images.
FRAME_STRIP = [4023, 4022, 4025, 4024, 4046, 4045, 4006, 4000, 4032, 4026, 4005, 4037, 4031,
               4086, 57664, 4042, 4043, 4080, 4010, 4102]
# The account toolbar's buttons, without separators.
TOOLBAR_STRIP = [4005, 4037, 4031, 4078, 4045, 4008, 4009, 4082, 4081, 4085, 4074, 4010, 4076, 9]
# The stock ledger's toolbars share one strip, in this order.
STOCK_STRIP = [4004, 4036, 4030, 4090, 4095, 4094, 4093, 4019, 4077, 9]
# The reconciliation dialog's and the maintenance panels' toolbars, without separators.
SMALL_TOOLBARS = {
    "reconcile_toolbar": [4012, 4011, 9],
    "category_toolbar": [4002, 4034, 4028, 9],
    "rule_toolbar": [4003, 4035, 4029, 9],
    # The budget panel's: create, update, add, edit and delete an item, help.
    "budget_toolbar": [4021, 4104, 4001, 4033, 4027, 9],
    # The check layout editor's: test, check width, help.
    "check_toolbar": [4099, 4089, 9],
    # The chart panel's: update the chart.
    "chart_toolbar": [4018],
}


# The task tree's item images, by index: the five account types (checking, savings, investment,
# credit, loan), budget, categories, renaming rules, reports, charts, check printing, stocks.
TREE_STRIP = [
    compose(card, lambda c: check(c, 14, 14)),
    coins,
    bars,
    card,
    scale,
    lines,
    tag,
    pencil,
    document,
    bars,
    printer,
    compose(bars, lambda c: arrow(c, 15, 12, False)),
]


def tree_glyph(expanded):
    """The 9-pixel expand state glyph of a task tree group header."""
    c = Canvas(9)
    if expanded:
        c.polygon([(1, 2.5), (8, 2.5), (4.5, 7)], DARK)
    else:
        c.polygon([(2.5, 1), (7, 4.5), (2.5, 8)], DARK)
    return c.px


def render(cmd, size=20):
    c = Canvas(size)
    GLYPHS[cmd](c)
    return c.px


def variant(px, kind):
    out = []
    for row in px:
        new = []
        for r, g, b, a in row:
            if kind == "hot":  # a little brighter
                r, g, b = (min(255, v * 1.12 + 12) for v in (r, g, b))
            elif kind == "disabled":  # grey and faint
                v = 0.3 * r + 0.59 * g + 0.11 * b
                r = g = b = 150 + v * 0.35
                a *= 0.6
            new.append((r, g, b, a))
        out.append(new)
    return out


def bgra_rows(images, size):
    rows = []
    for y in range(size):
        row = b""
        for px in images:
            for r, g, b, a in px[y]:
                # Premultiplied, as the image lists and AlphaBlend expect.
                row += bytes((round(b * a), round(g * a), round(r * a), round(a * 255)))
        rows.append(row)
    return rows


def write_bmp(path, images, size):
    width = size * len(images)
    rows = bgra_rows(images, size)
    data = b"".join(reversed(rows))  # bottom-up
    header = struct.pack("<IiiHHIIiiII", 40, width, size, 1, 32, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 54))
        f.write(header + data)


def write_ico(path, glyph_sizes):
    entries, blobs = [], []
    for size, px in glyph_sizes:
        rows = bgra_rows([px], size)
        xor = b"".join(reversed(rows))
        mask_row = ((size + 31) // 32) * 4
        andmask = b"\0" * (mask_row * size)
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
        blobs.append(header + xor + andmask)
        entries.append(size)
    offset = 6 + 16 * len(entries)
    out = struct.pack("<HHH", 0, 1, len(entries))
    for size, blob in zip(entries, blobs):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(out + b"".join(blobs))


def app_icon(size):
    c = Canvas(size)
    s = size / 20
    c.round_rect(2 * s, 2 * s, 18 * s, 18 * s, 3 * s, DARK_GREEN)
    c.rect(5 * s, 5 * s, 15 * s, 15 * s, PAPER)
    for y in (7.5, 10, 12.5):
        c.line(6.5 * s, y * s, 13.5 * s, y * s, 1 * s, GREY)
    c.circle(14 * s, 14 * s, 3.6 * s, YELLOW)
    c.circle(14 * s, 14 * s, 2.2 * s, ORANGE)
    return c.px


def small_rows():
    """The 16-pixel row images of the maintenance lists: a category with every Include flag on,
    one with some off (struck through in red), and a renaming rule."""
    full = Canvas(16)
    full.polygon([(2, 2), (8, 2), (14.5, 8.5), (8.5, 14.5), (2, 8)], ORANGE)
    full.circle(5, 5, 1.2, WHITE)
    partial = Canvas(16)
    partial.polygon([(2, 2), (8, 2), (14.5, 8.5), (8.5, 14.5), (2, 8)], GREY)
    partial.circle(5, 5, 1.2, WHITE)
    partial.line(3, 13, 13, 3, 2, RED)
    rule = Canvas(16)
    rule.line(2, 8, 10, 8, 2, BLUE)
    rule.polygon([(9.5, 4.5), (14.5, 8), (9.5, 11.5)], BLUE)
    return [full.px, partial.px], [rule.px]


def main():
    os.makedirs(OUT, exist_ok=True)
    write_bmp(os.path.join(OUT, "commands.bmp"), [render(c) for c in FRAME_STRIP], 20)
    base = [render(c) for c in TOOLBAR_STRIP]
    write_bmp(os.path.join(OUT, "account_toolbar.bmp"), base, 20)
    write_bmp(os.path.join(OUT, "account_toolbar_hot.bmp"), [variant(p, "hot") for p in base], 20)
    write_bmp(os.path.join(OUT, "account_toolbar_disabled.bmp"), [variant(p, "disabled") for p in base], 20)
    stock = [render(c) for c in STOCK_STRIP]
    write_bmp(os.path.join(OUT, "stock_toolbar.bmp"), stock, 20)
    write_bmp(os.path.join(OUT, "stock_toolbar_hot.bmp"), [variant(p, "hot") for p in stock], 20)
    write_bmp(os.path.join(OUT, "stock_toolbar_disabled.bmp"), [variant(p, "disabled") for p in stock], 20)
    for name, strip in SMALL_TOOLBARS.items():
        images = [render(c) for c in strip]
        write_bmp(os.path.join(OUT, name + ".bmp"), images, 20)
        write_bmp(os.path.join(OUT, name + "_hot.bmp"), [variant(p, "hot") for p in images], 20)
        write_bmp(os.path.join(OUT, name + "_disabled.bmp"), [variant(p, "disabled") for p in images], 20)
    categories, rules = small_rows()
    write_bmp(os.path.join(OUT, "category_rows.bmp"), categories, 16)
    write_bmp(os.path.join(OUT, "rule_rows.bmp"), rules, 16)
    trees = []
    for draw in TREE_STRIP:
        c = Canvas(20)
        draw(c)
        trees.append(c.px)
    write_bmp(os.path.join(OUT, "tree_items.bmp"), trees, 20)
    write_bmp(os.path.join(OUT, "tree_glyphs.bmp"), [tree_glyph(True), tree_glyph(False)], 9)
    write_ico(os.path.join(OUT, "ledgerine.ico"), [(32, app_icon(32)), (16, app_icon(16))])


if __name__ == "__main__":
    main()
