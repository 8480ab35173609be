#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws Tolvane's pictures: twelve 16 x 16 action pictures and the program icon.

Every picture is built here from simple shapes (rectangles, circles, polygons,
strokes), sampled 4 x 4 times per pixel for smooth edges and written as a PNG
with the standard library alone. Run it again after changing a drawing:

    python3 resources/icons/draw-icons.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(size)] for _ in range(size)]

    def paint(self, inside, colour):
        """Composites colour over every pixel, weighted by the share of its
        samples for which inside(x, y) holds."""
        r, g, b = (c / 255.0 for c in colour[:3])
        a = colour[3] / 255.0 if len(colour) > 3 else 1.0
        step = 1.0 / SAMPLES
        for py in range(self.size):
            for px in range(self.size):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(px + (sx + 0.5) * step, py + (sy + 0.5) * step):
                            hits += 1
                if not hits:
                    continue
                sa = a * hits / (SAMPLES * SAMPLES)
                dr, dg, db, da = self.px[py][px]
                oa = sa + da * (1 - sa)
                if oa <= 0:
                    continue
                blend = lambda s, d: (s * sa + d * da * (1 - sa)) / oa
                self.px[py][px] = (blend(r, dr), blend(g, dg), blend(b, db), oa)

    def save(self, path):
        raw = bytearray()
        for row in self.px:
            raw.append(0)
            for r, g, b, a in row:
                raw += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in (r, g, b, a))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


# Shapes: each returns a test inside(x, y).
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    return lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    return inside


def stroke(points, width):
    """A polyline of the given width with round joints."""
    half = width / 2.0

    def inside(x, y):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            dx, dy = x1 - x0, y1 - y0
            length = dx * dx + dy * dy
            t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length))
            if (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= half * half:
                return True
        return False
    return inside


def arc(cx, cy, r, width, start, end):
    """Part of a ring between two angles in degrees (0 = right, counter-clockwise)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not (r - width / 2 <= d <= r + width / 2):
            return False
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (angle - start) % 360 <= (end - start) % 360
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


INK = (40, 44, 52)
PAPER = (255, 255, 255)
EDGE = (110, 118, 130)
BLUE = (44, 110, 200)
GREEN = (46, 150, 70)
RED = (205, 52, 48)
AMBER = (232, 168, 36)
SELECT = (70, 130, 220)


def page(c, x0, y0, x1, y1, fold=3):
    outline = polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)])
    inner = polygon([(x0 + 1, y0 + 1), (x1 - fold - 0.4, y0 + 1), (x1 - 1, y0 + fold + 0.4),
                     (x1 - 1, y1 - 1), (x0 + 1, y1 - 1)])
    c.paint(outline, EDGE)
    c.paint(inner, PAPER)
    c.paint(polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)]), (200, 205, 212))


def text_lines(c, x0, x1, ys, colour=(150, 158, 170)):
    for y in ys:
        c.paint(rect(x0, y, x1, y + 1), colour)


def export_picture(c):
    page(c, 1, 1, 11, 15)
    text_lines(c, 3, 8, [5, 7, 9, 11])
    c.paint(polygon([(7, 8), (11, 8), (11, 5.5), (15.5, 10), (11, 14.5), (11, 12), (7, 12)]), GREEN)


def exit_picture(c):
    c.paint(rect(2, 1, 10, 15), (120, 80, 45))
    c.paint(rect(3, 2, 9, 15), (176, 122, 70))
    c.paint(circle(7.5, 8.5, 0.9), AMBER)
    c.paint(polygon([(8, 7), (12, 7), (12, 4.5), (15.5, 8.5), (12, 12.5), (12, 10), (8, 10)]), RED)


def get_picture(c):
    # One object fetched: an arrow coming down onto a single row.
    c.paint(rect(1, 12, 15, 15), EDGE)
    c.paint(rect(2, 13, 14, 14), SELECT)
    c.paint(polygon([(6, 1), (10, 1), (10, 6), (13, 6), (8, 11), (3, 6), (6, 6)]), BLUE)


def walk_picture(c):
    # A subtree read row after row: a trunk with three branches.
    c.paint(rect(2, 1, 4, 14), EDGE)
    for y in (2, 7, 12):
        c.paint(rect(4, y, 7, y + 1.6), EDGE)
        c.paint(rect(7, y - 1, 15, y + 2.6), BLUE)
        c.paint(rect(8, y, 14, y + 1.6), (170, 200, 240))


def about_picture(c):
    c.paint(circle(8, 8, 7.3), BLUE)
    c.paint(circle(8, 4.5, 1.3), PAPER)
    c.paint(rect(7, 7, 9.2, 13), PAPER)
    c.paint(rect(6, 7, 9.2, 8.2), PAPER)
    c.paint(rect(6, 11.8, 10.4, 13), PAPER)


def web_picture(c):
    c.paint(circle(8, 8, 7.3), (60, 140, 210))
    land = union(polygon([(4, 3), (8, 2.5), (9, 5), (7, 7), (8, 10), (6, 13), (4, 9), (2.5, 7)]),
                 polygon([(10, 7), (14, 6), (14.5, 10), (11, 13), (10, 10)]))
    c.paint(lambda x, y: land(x, y) and circle(8, 8, 7.3)(x, y), (90, 175, 80))
    c.paint(ring(8, 8, 7.3, 1.0), (30, 80, 150))


def help_picture(c):
    c.paint(circle(8, 8, 7.3), AMBER)
    c.paint(arc(8, 6, 2.8, 2.0, -90, 180), INK)
    c.paint(stroke([(8, 8.8), (8, 10.2)], 2.0), INK)
    c.paint(circle(8, 12.8, 1.2), INK)


def copy_picture(c):
    page(c, 1, 1, 10, 12)
    text_lines(c, 3, 7, [4, 6, 8])
    page(c, 6, 4, 15, 15)
    text_lines(c, 8, 13, [8, 10, 12])


def select_all_picture(c):
    for x in range(1, 15, 2):
        c.paint(rect(x, 1, x + 1, 2), INK)
        c.paint(rect(x + 1, 14, x + 2, 15), INK)
    for y in range(1, 15, 2):
        c.paint(rect(1, y + 1, 2, y + 2), INK)
        c.paint(rect(14, y, 15, y + 1), INK)
    for y in (4, 7, 10):
        c.paint(rect(3.5, y, 12.5, y + 2), SELECT)


def check_version_picture(c):
    page(c, 1, 1, 12, 15)
    text_lines(c, 3, 9, [4, 6, 8])
    c.paint(stroke([(6, 10.5), (9, 13.5), (15, 6)], 2.4), GREEN)


def stop_picture(c):
    # A command halted: a red octagon with a white bar across it.
    points = [(8 + 7.2 * math.cos(math.radians(22.5 + 45 * i)),
               8 + 7.2 * math.sin(math.radians(22.5 + 45 * i))) for i in range(8)]
    c.paint(polygon(points), (150, 30, 28))
    inner = [(8 + 6.1 * math.cos(math.radians(22.5 + 45 * i)),
              8 + 6.1 * math.sin(math.radians(22.5 + 45 * i))) for i in range(8)]
    c.paint(polygon(inner), RED)
    c.paint(rect(3.5, 6.8, 12.5, 9.2), PAPER)


def watch_picture(c):
    # Values followed over time: a framed plot with a rising, jagged line.
    c.paint(rect(1, 2, 15, 14), (96, 104, 116))
    c.paint(rect(2, 3, 14, 13), PAPER)
    c.paint(stroke([(3, 11), (6, 8), (8, 10), (11, 5), (13, 6)], 1.6), (40, 110, 200))


def table_view_picture(c):
    # A table as a grid: a header band over rows and columns of cells.
    c.paint(rect(1, 2, 15, 14), INK)
    c.paint(rect(2, 3, 14, 13), PAPER)
    c.paint(rect(2, 3, 14, 5.5), SELECT)
    for x in (5.5, 9.75):
        c.paint(rect(x, 3, x + 1, 13), INK)
    for y in (5.5, 8.0, 10.5):
        c.paint(rect(2, y, 14, y + 1), INK)


PICTURES = [
    ("export", export_picture),               # 0 acExport
    ("exit", exit_picture),                   # 1 acExit
    ("get", get_picture),                     # 2 acGet
    ("walk", walk_picture),                   # 3 acWalk
    ("about", about_picture),                 # 4 acAbout
    ("web-site", web_picture),                # 5 acQuenmark
    ("help", help_picture),                   # 6 acHelp
    ("copy", copy_picture),                   # 7 acCopy
    ("select-all", select_all_picture),       # 8 acSelectAll
    ("check-version", check_version_picture), # 9 acCheckVersion
    ("stop", stop_picture),                   # 10 acStop
    ("watch", watch_picture),                 # 11 acWatch
    ("table-view", table_view_picture),       # 12 acTableView
]


def program_icon(size):
    """An agent answering: a dark tile with a tree of rows and radio arcs."""
    c = Canvas(size)
    s = size / 64.0
    tile = union(rect(6 * s, 2 * s, 58 * s, 62 * s), rect(2 * s, 6 * s, 62 * s, 58 * s),
                 circle(6 * s, 6 * s, 4 * s), circle(58 * s, 6 * s, 4 * s),
                 circle(6 * s, 58 * s, 4 * s), circle(58 * s, 58 * s, 4 * s))
    c.paint(tile, (28, 52, 92))
    c.paint(rect(12 * s, 14 * s, 17 * s, 52 * s), (200, 214, 232))
    for i, y in enumerate((14, 28, 42)):
        c.paint(rect(17 * s, (y + 3) * s, 24 * s, (y + 7) * s), (200, 214, 232))
        c.paint(rect(24 * s, y * s, (44 - 6 * i) * s, (y + 10) * s), (96, 170, 240))
    for r in (8, 14, 20):
        c.paint(arc(44 * s, 52 * s, r * s, 3.2 * s, 15, 75), AMBER)
    c.paint(circle(44 * s, 52 * s, 3.5 * s), AMBER)
    return c


# The MIB tree's pictures, one for each kind of object.
def mib_node_picture(c):
    c.paint(rect(2, 4, 14, 13), (176, 122, 70))
    c.paint(rect(2, 3, 7, 5), (176, 122, 70))
    c.paint(rect(3, 6, 13, 12), AMBER)


def mib_scalar_picture(c):
    c.paint(circle(8, 8, 5.5), EDGE)
    c.paint(circle(8, 8, 4.3), (90, 175, 80))


def mib_table_picture(c):
    c.paint(rect(1, 2, 15, 14), EDGE)
    c.paint(rect(2, 3, 14, 13), PAPER)
    c.paint(rect(2, 3, 14, 5.5), BLUE)
    for y in (8, 10.5):
        c.paint(rect(2, y, 14, y + 0.8), EDGE)
    c.paint(rect(7.6, 3, 8.4, 13), EDGE)


def mib_row_picture(c):
    c.paint(rect(1, 5, 15, 11), EDGE)
    c.paint(rect(2, 6, 14, 10), BLUE)
    for x in (5.6, 10.1):
        c.paint(rect(x, 6, x + 0.8, 10), PAPER)


def mib_column_picture(c):
    c.paint(rect(5, 1, 11, 15), EDGE)
    c.paint(rect(6, 2, 10, 14), (170, 200, 240))
    for y in (5.6, 10.1):
        c.paint(rect(6, y, 10, y + 0.8), EDGE)


def mib_notification_picture(c):
    c.paint(polygon([(8, 1), (15, 14), (1, 14)]), EDGE)
    c.paint(polygon([(8, 3.2), (13.4, 13), (2.6, 13)]), AMBER)
    c.paint(rect(7.3, 6, 8.7, 10), INK)
    c.paint(circle(8, 11.6, 0.8), INK)


MIB_PICTURES = [
    ("node", mib_node_picture),
    ("scalar", mib_scalar_picture),
    ("table", mib_table_picture),
    ("row", mib_row_picture),
    ("column", mib_column_picture),
    ("notification", mib_notification_picture),
]


def main():
    for index, (name, draw) in enumerate(PICTURES):
        c = Canvas(16)
        draw(c)
        c.save(os.path.join(HERE, "%d-%s.png" % (index, name)))
    for name, draw in MIB_PICTURES:
        c = Canvas(16)
        draw(c)
        c.save(os.path.join(HERE, "mib-%s.png" % name))
    for size in (16, 32, 48, 64, 128):
        program_icon(size).save(os.path.join(HERE, "tolvane-%d.png" % size))


if __name__ == "__main__":
    main()
