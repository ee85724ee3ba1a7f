#!/usr/bin/env python3
"""Draws the program's own pictures and writes them into src/res/:
tool bar strips (normal and disabled, 32 px), the menu strip (16 px), the
disk state strip, the About logo, the busy picture, the tray icon and the
program icon.

Every shape is a signed distance function, rendered 4 x 4 supersampled and
averaged down, so edges are anti-aliased and outlines can be drawn as a band
just inside a shape. Run again only to change the artwork; the build uses
the committed files.

    python3 scripts/make-pictures.py [--preview]

--preview also writes build/pictures-preview.png: every picture at 1x and
4x on white, light grey and dark backgrounds.
"""
import math
import os
import struct
import sys
import zlib

SS = 4  # supersampling per axis
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, 'src', 'res')

# ---------------------------------------------------------------- shapes


class Shape:
    """A signed distance (negative inside, in pixels) and a bounding box."""

    def __init__(self, d, bb):
        self.d = d
        self.bb = bb

    def __or__(self, o):
        a, b = self.d, o.d
        return Shape(lambda x, y: min(a(x, y), b(x, y)), _bb_union(self.bb, o.bb))

    def __and__(self, o):
        a, b = self.d, o.d
        return Shape(lambda x, y: max(a(x, y), b(x, y)), _bb_inter(self.bb, o.bb))

    def __sub__(self, o):
        a, b = self.d, o.d
        return Shape(lambda x, y: max(a(x, y), -b(x, y)), self.bb)

    def grow(self, r):
        a = self.d
        x0, y0, x1, y1 = self.bb
        return Shape(lambda x, y: a(x, y) - r, (x0 - r, y0 - r, x1 + r, y1 + r))

    def move(self, dx, dy):
        a = self.d
        x0, y0, x1, y1 = self.bb
        return Shape(lambda x, y: a(x - dx, y - dy), (x0 + dx, y0 + dy, x1 + dx, y1 + dy))


def _bb_union(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def _bb_inter(a, b):
    return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


def rrect(x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx = abs(x - cx) - hx
        qy = abs(y - cy) - hy
        if qx > 0 and qy > 0:
            return math.hypot(qx, qy) - r
        return max(qx, qy) - r

    return Shape(d, (x0, y0, x1, y1))


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry):
    m = min(rx, ry)
    return Shape(lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * m,
                 (cx - rx, cy - ry, cx + rx, cy + ry))


def polyline(pts, w):
    """A stroke of width w with round caps and joins along the points."""
    segs = list(zip(pts, pts[1:]))
    h = w / 2

    def d(x, y):
        best = 1e9
        for (ax, ay), (bx, by) in segs:
            dx, dy = bx - ax, by - ay
            ll = dx * dx + dy * dy
            t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
            e = math.hypot(x - ax - t * dx, y - ay - t * dy)
            if e < best:
                best = e
        return best - h

    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(d, (min(xs) - h, min(ys) - h, max(xs) + h, max(ys) + h))


def polygon(pts):
    n = len(pts)

    def d(x, y):
        best = 1e18
        inside = False
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            dx, dy = bx - ax, by - ay
            ll = dx * dx + dy * dy
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
            ex, ey = x - ax - t * dx, y - ay - t * dy
            e = ex * ex + ey * ey
            if e < best:
                best = e
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / dy:
                inside = not inside
        s = math.sqrt(best)
        return -s if inside else s

    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(d, (min(xs), min(ys), max(xs), max(ys)))


def arc_points(cx, cy, r, a0, a1, steps=16):
    """Points along a circle from angle a0 to a1 (degrees, clockwise on
    screen since y runs down)."""
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


# ---------------------------------------------------------------- paints


def vgrad(y0, y1, c0, c1):
    """Top-to-bottom gradient between two RGBA colours."""
    span = (y1 - y0) or 1

    def p(x, y):
        t = max(0.0, min(1.0, (y - y0) / span))
        return tuple(a + (b - a) * t for a, b in zip(c0, c1))

    return p


def grad(x0, y0, x1, y1, c0, c1):
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy

    def p(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
        return tuple(a + (b - a) * t for a, b in zip(c0, c1))

    return p


def rgba(c, a=255):
    return (c[0], c[1], c[2], a)


def shade(c, f):
    """Darker (f < 1) or lighter (f > 1) version of a colour."""
    if f <= 1:
        return tuple(v * f for v in c[:3]) + tuple(c[3:])
    return tuple(v + (255 - v) * (f - 1) for v in c[:3]) + tuple(c[3:])


# ---------------------------------------------------------------- canvas


class Canvas:
    """A square or oblong picture, w x h pixels, kept supersampled as
    premultiplied RGBA floats."""

    def __init__(self, w, h=None, ss=SS):
        h = w if h is None else h
        self.w, self.h, self.ss = w, h, ss
        self.W, self.H = w * ss, h * ss
        size = self.W * self.H
        self.px = [[0.0] * size for _ in range(4)]  # r, g, b, a premultiplied
        self.xf = None

    def place(self, cx, cy, deg, scale):
        """Draws what follows turned by deg degrees and scaled about the
        origin of its own coordinates, which lands on (cx, cy)."""
        self.xf = (cx, cy, math.cos(math.radians(deg)), math.sin(math.radians(deg)), scale)

    def _inverse(self, x, y):
        cx, cy, c, s, k = self.xf
        dx, dy = x - cx, y - cy
        return (c * dx + s * dy) / k, (-s * dx + c * dy) / k

    def _placed(self, shape):
        cx, cy, c, s, k = self.xf
        d = shape.d
        inv = self._inverse
        x0, y0, x1, y1 = shape.bb
        xs, ys = [], []
        for px, py in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
            xs.append(cx + k * (c * px - s * py))
            ys.append(cy + k * (s * px + c * py))
        return Shape(lambda x, y: d(*inv(x, y)) * k, (min(xs), min(ys), max(xs), max(ys)))

    def _placed_paint(self, paint):
        inv = self._inverse
        return lambda x, y: paint(*inv(x, y))

    def fill(self, shape, paint, outline=None, width=1.0, alpha=1.0, soft=0.0):
        """Paints the shape; with an outline colour, a band `width` pixels
        wide just inside the edge takes that colour. `soft` fades the
        coverage over that many pixels from the edge inwards (shadows)."""
        ss = self.ss
        if self.xf:
            shape = self._placed(shape)
            if callable(paint):
                paint = self._placed_paint(paint)
            if callable(outline):
                outline = self._placed_paint(outline)
        x0, y0, x1, y1 = shape.bb
        sx0 = max(0, int(math.floor((x0 - 1) * ss)))
        sy0 = max(0, int(math.floor((y0 - 1) * ss)))
        sx1 = min(self.W, int(math.ceil((x1 + 1) * ss)))
        sy1 = min(self.H, int(math.ceil((y1 + 1) * ss)))
        d = shape.d
        R, G, B, A = self.px
        solid = None if callable(paint) else paint
        osolid = None if (outline is None or callable(outline)) else outline
        for sy in range(sy0, sy1):
            y = (sy + 0.5) / ss
            row = sy * self.W
            for sx in range(sx0, sx1):
                x = (sx + 0.5) / ss
                dist = d(x, y)
                if dist > 0:
                    continue
                if outline is not None and dist > -width:
                    c = osolid or outline(x, y)
                else:
                    c = solid or paint(x, y)
                a = c[3] / 255.0 * alpha
                if soft:
                    a *= min(1.0, -dist / soft)
                if a <= 0:
                    continue
                i = row + sx
                k = 1 - a
                R[i] = c[0] * a + R[i] * k
                G[i] = c[1] * a + G[i] * k
                B[i] = c[2] * a + B[i] * k
                A[i] = a + A[i] * k

    def erase(self, shape):
        """Clears what lies under the shape (keeps badges apart from what
        they overlap, on any background)."""
        ss = self.ss
        if self.xf:
            shape = self._placed(shape)
        x0, y0, x1, y1 = shape.bb
        d = shape.d
        for sy in range(max(0, int((y0 - 1) * ss)), min(self.H, int(math.ceil((y1 + 1) * ss)))):
            y = (sy + 0.5) / ss
            for sx in range(max(0, int((x0 - 1) * ss)), min(self.W, int(math.ceil((x1 + 1) * ss)))):
                if d((sx + 0.5) / ss, y) <= 0:
                    i = sy * self.W + sx
                    for ch in self.px:
                        ch[i] = 0.0

    def pixels(self):
        """Averaged down: rows of straight (not premultiplied) RGBA ints."""
        ss, W = self.ss, self.W
        R, G, B, A = self.px
        n = ss * ss
        out = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                r = g = b = a = 0.0
                for sy in range(y * ss, y * ss + ss):
                    base = sy * W + x * ss
                    for i in range(base, base + ss):
                        r += R[i]
                        g += G[i]
                        b += B[i]
                        a += A[i]
                a /= n
                if a < 0.5 / 255:
                    row.append((0, 0, 0, 0))
                    continue
                f = 1.0 / (a * n)
                row.append((_c8(r * f), _c8(g * f), _c8(b * f), _c8(a * 255)))
            out.append(row)
        return out


def _c8(v):
    return max(0, min(255, int(round(v))))


# ---------------------------------------------------------------- palette

PCB = ((96, 178, 104, 255), (36, 118, 62, 255), (22, 78, 44, 255))  # light, dark, edge
CHIP = ((70, 72, 82, 255), (30, 31, 37, 255), (14, 14, 18, 255))
GOLD = ((246, 204, 86, 255), (196, 138, 28, 255), (132, 90, 16, 255))
GREEN = ((140, 214, 80, 255), (46, 148, 34, 255), (26, 96, 20, 255))
RED = ((250, 120, 104, 255), (200, 36, 30, 255), (128, 18, 16, 255))
BLUE = ((118, 180, 245, 255), (36, 104, 196, 255), (22, 62, 130, 255))
STEEL = ((214, 222, 232, 255), (138, 150, 166, 255), (76, 86, 100, 255))
GREY = ((226, 226, 226, 255), (166, 166, 166, 255), (112, 112, 112, 255))
WHITE = (255, 255, 255, 255)


def body(c, shape, pal, width=1.0, y0=None, y1=None):
    """A shape in one of the palette's colour ramps: gradient top to bottom
    and a darker soft outline."""
    bx0, by0, bx1, by1 = shape.bb
    y0 = by0 if y0 is None else y0
    y1 = by1 if y1 is None else y1
    edge = pal[2][:3] + (225,)
    c.fill(shape, vgrad(y0, y1, pal[0], pal[1]), outline=edge, width=width)


def gloss(c, shape, alpha=0.35):
    """A light sheen over the upper half of a shape."""
    x0, y0, x1, y1 = shape.bb
    top = shape & rrect(x0 - 1, y0 - 1, x1 + 1, (y0 + y1) / 2)
    c.fill(top, vgrad(y0, (y0 + y1) / 2, (255, 255, 255, 255), (255, 255, 255, 40)), alpha=alpha)


# ---------------------------------------------------------------- motifs


def module(c, x0, y0, x1, y1, chips=3, pins=None, detail=False):
    """A memory module: green board with black chips and a row of gold
    contacts along its lower edge, broken by the keying notch."""
    h = y1 - y0
    pin_h = max(2.0, round(h * 0.27))
    board_y1 = y1 - pin_h
    w = x1 - x0
    notch = x0 + w * 0.58
    if pins is None:
        pins = max(4, int(w // 2.6))
    pitch = w / pins
    # fingers on whole pixels where the pitch allows, so they stay crisp
    fw = round(pitch * 0.64) if pitch == int(pitch) else pitch * 0.64
    fingers = None
    for i in range(pins):
        fx = x0 + i * pitch + (pitch - fw) / 2
        if pitch == int(pitch):
            fx = math.floor(fx)
        if abs((fx + fw / 2) - notch) < pitch * 0.6:
            continue
        f = rrect(fx, board_y1 - 1, fx + fw, y1, 0.4)
        fingers = f if fingers is None else fingers | f
    c.fill(fingers, vgrad(board_y1, y1, GOLD[0], GOLD[1]), outline=GOLD[2][:3] + (150,), width=0.5)
    board = rrect(x0, y0, x1, board_y1, 1.6)
    body(c, board, PCB)
    gloss(c, board, 0.25)
    gap = w * (0.07 if chips > 2 else 0.1)
    cw = (w - gap * (chips + 1)) / chips
    cy0 = y0 + (board_y1 - y0) * 0.22
    cy1 = board_y1 - (board_y1 - y0) * 0.24
    for i in range(chips):
        cx0 = x0 + gap + i * (cw + gap)
        chip = rrect(cx0, cy0, cx0 + cw, cy1, 0.7)
        c.fill(chip, vgrad(cy0, cy1, CHIP[0], CHIP[1]), outline=CHIP[2][:3] + (230,), width=0.8)
        c.fill(rrect(cx0 + 0.8, cy0 + 0.8, cx0 + cw - 0.8, cy0 + 1.6), WHITE, alpha=0.22)
        if detail:
            # the maker's mark on each chip and a small part beside it
            c.fill(circle(cx0 + 1.8, cy0 + 2.6, 0.7), WHITE, alpha=0.25)
            c.fill(rrect(cx0 + cw * 0.3, cy1 - 2.6, cx0 + cw * 0.75, cy1 - 1.9), WHITE, alpha=0.2)
            if i < chips - 1:
                px = cx0 + cw + gap / 2
                c.fill(rrect(px - 0.8, cy1 - 1.4, px + 0.8, cy1 + 0.2, 0.2), (226, 214, 180, 255))
    if detail:
        c.fill(rrect(x0 + 2.5, y0 + 1.2, x0 + w * 0.3, y0 + 2.4, 0.5), WHITE, alpha=0.5)


def module_px(c, x0, y0, x1, y1, chips):
    """The module drawn on whole pixels for 16-pixel pictures: board with
    a one-pixel edge, chips a pixel inside it, one-pixel gold fingers."""
    pin_h = 3
    by1 = y1 - pin_h
    # gold fingers: every other pixel, none at the notch
    notch = x0 + round((x1 - x0) * 0.58)
    for x in range(x0 + 1, x1 - 1, 2):
        if x in (notch - 1, notch):
            continue
        c.fill(rrect(x, by1, x + 1, y1 - 0.4), vgrad(by1, y1, (236, 186, 60, 255), GOLD[1]))
    board = rrect(x0, y0, x1, by1, 1.0)
    c.fill(board, vgrad(y0, by1, PCB[0], PCB[1]), outline=PCB[2], width=1.0)
    inner = (x1 - x0) - 2
    gap = 1
    cw = (inner - gap * (chips + 1)) // chips
    left = x0 + 1 + (inner - (cw * chips + gap * (chips - 1))) // 2
    for i in range(chips):
        cx0 = left + i * (cw + gap)
        c.fill(rrect(cx0, y0 + 2, cx0 + cw, by1 - 2), vgrad(y0 + 2, by1 - 2, CHIP[0], CHIP[1]))


def badge_area(c, shape, gap=1.0):
    c.erase(shape.grow(gap))


def plus(cx, cy, r, t):
    return rrect(cx - r, cy - t / 2, cx + r, cy + t / 2, t * 0.22) | rrect(cx - t / 2, cy - r, cx + t / 2, cy + r, t * 0.22)


def cross(cx, cy, r, t):
    a = polyline([(cx - r, cy - r), (cx + r, cy + r)], t)
    b = polyline([(cx + r, cy - r), (cx - r, cy + r)], t)
    return a | b


def arrow(cx, cy, h, w, head, shaft, down=False):
    """A block arrow pointing up (or down) centred on (cx, cy), h tall,
    head w wide and `head` tall, shaft `shaft` wide."""
    s = -1 if down else 1
    top = cy - s * h / 2
    bot = cy + s * h / 2
    neck = top + s * head
    pts = [(cx, top), (cx + w / 2, neck), (cx + shaft / 2, neck), (cx + shaft / 2, bot),
           (cx - shaft / 2, bot), (cx - shaft / 2, neck), (cx - w / 2, neck)]
    return polygon(pts)


def symbol(c, shape, pal, width=1.0):
    badge_area(c, shape)
    body(c, shape, pal, width)
    if c.w >= 32:
        gloss(c, shape, 0.3)


# ---------------------------------------------------------------- tool bar


def tool_module(c, n):
    if n >= 32:
        module(c, 1, 5, 28, 21, chips=3, pins=9)
    else:
        module_px(c, 0, 2, 15, 12, chips=3)


def draw_add(c, n):
    tool_module(c, n)
    if n >= 32:
        symbol(c, plus(24, 24, 7.5, 5.2), GREEN)
    else:
        symbol(c, plus(12, 12, 4, 4), GREEN, 0.9)


def draw_delete(c, n):
    tool_module(c, n)
    if n >= 32:
        symbol(c, cross(24, 24, 5, 5.2), RED)
    else:
        symbol(c, cross(12.5, 12.5, 2.5, 3.0), RED, 0.7)


def draw_mount(c, n):
    tool_module(c, n)
    if n >= 32:
        symbol(c, arrow(24, 23.5, 15, 14, 7, 5.5), GREEN)
    else:
        symbol(c, arrow(12.5, 12, 8, 7, 4, 3), GREEN, 0.9)


def draw_unmount(c, n):
    tool_module(c, n)
    if n >= 32:
        symbol(c, arrow(24, 23.5, 15, 14, 7, 5.5, down=True), RED)
    else:
        symbol(c, arrow(12.5, 12, 8, 7, 4, 3, down=True), RED, 0.9)


def draw_refresh(c, n):
    k = n / 32
    cx = cy = n / 2
    r = 10.2 * k if n >= 32 else 5.2
    t = 4.6 * k if n >= 32 else 2.7
    shapes = []
    for a0 in (200, 20):
        a1 = a0 + 118
        s = polyline(arc_points(cx, cy, r, a0, a1), t)
        # arrowhead at the clockwise end, pointing along the circle
        ex, ey = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
        ux, uy = math.cos(math.radians(a1)), math.sin(math.radians(a1))  # radial
        tx, ty = -uy, ux  # tangent, clockwise
        hw = t * (1.25 if n >= 32 else 1.45)
        hl = t * (1.35 if n >= 32 else 1.5)
        head = polygon([(ex + ux * hw, ey + uy * hw), (ex + tx * hl, ey + ty * hl), (ex - ux * hw, ey - uy * hw),
                        (ex - tx * 0.3, ey - ty * 0.3)])
        shapes.append(s | head)
    for s in shapes:
        body(c, s, BLUE, 1.0, 0, n)
        gloss(c, s, 0.25)


def question(cx, cy, s, t):
    """A question mark, s tall at its centre (cx, cy), stroke t."""
    r = s * 0.24
    top = cy - s / 2 + r + t / 2
    pts = arc_points(cx, top, r, 190, 410, 14)
    pts.append((cx, top + r + s * 0.14))
    pts.append((cx, cy + s * 0.2))
    stroke = polyline(pts, t)
    dot = circle(cx, cy + s / 2 - t * 0.55, t * 0.62)
    return stroke | dot


def draw_manual(c, n):
    if n >= 32:
        pages = rrect(8, 4, 27, 29.5, 1.5)
        c.fill(pages, vgrad(4, 29, (255, 253, 244, 255), (226, 220, 200, 255)), outline=(120, 110, 90, 220))
        for i in range(5):
            c.fill(rrect(24.2 - i * 0.1, 8 + i * 4.2, 25.6, 8.6 + i * 4.2), (170, 160, 130, 255), alpha=0.6)
        cover = rrect(4, 2, 24, 27.5, 1.6)
        body(c, cover, BLUE)
        gloss(c, cover, 0.3)
        c.fill(rrect(5, 2.8, 8, 26.7, 0.6), (255, 255, 255, 255), alpha=0.18)  # spine sheen
        c.fill(rrect(8, 2.8, 8.8, 26.7), BLUE[2], alpha=0.6)  # spine fold
        c.fill(question(16.5, 14.8, 15, 3.2), (255, 255, 255, 255))
    else:
        pages = rrect(4, 2, 14.5, 15, 0.8)
        c.fill(pages, vgrad(2, 15, (255, 253, 244, 255), (226, 220, 200, 255)), outline=(120, 110, 90, 220))
        cover = rrect(1.5, 1, 12.5, 14, 1.0)
        body(c, cover, BLUE)
        c.fill(rrect(3.5, 1.6, 4.1, 13.4), BLUE[2], alpha=0.6)
        c.fill(question(8.2, 7.5, 8.6, 2.0), (255, 255, 255, 255))


def draw_save(c, n):
    """A disk image: a floppy whose label carries a memory module."""
    if n >= 32:
        x0, y0, x1, y1, ch = 3, 3, 29, 29, 4.5
        shell = polygon([(x0, y0), (x1 - ch, y0), (x1, y0 + ch), (x1, y1), (x0, y1)]).grow(0.0)
        shell = shell & rrect(x0, y0, x1, y1, 1.6)
        body(c, shell, BLUE)
        shutter = rrect(9, 3, 23, 12, 0.8)
        c.fill(shutter, vgrad(3, 12, STEEL[0], STEEL[1]), outline=STEEL[2][:3] + (220,))
        c.fill(rrect(17.5, 5, 20.5, 10.5, 0.5), vgrad(5, 10.5, (60, 70, 84, 255), (30, 36, 44, 255)))
        label = rrect(6.5, 15.5, 25.5, 29.2, 1.0)
        c.fill(label, vgrad(15.5, 29, (255, 255, 255, 255), (226, 232, 238, 255)), outline=(120, 140, 160, 200))
        module(c, 8.5, 18, 23.5, 27, chips=3, pins=6)
    else:
        x0, y0, x1, y1, ch = 1.5, 1.5, 14.5, 14.5, 2.5
        shell = polygon([(x0, y0), (x1 - ch, y0), (x1, y0 + ch), (x1, y1), (x0, y1)]) & rrect(x0, y0, x1, y1, 0.8)
        body(c, shell, BLUE)
        c.fill(rrect(4.5, 1.5, 11, 6, 0.4), vgrad(1.5, 6, STEEL[0], STEEL[1]), outline=STEEL[2][:3] + (220,))
        c.fill(rrect(8.5, 2.5, 10, 5.2), (40, 48, 58, 255))
        c.fill(rrect(3.5, 8, 12.5, 14.5, 0.5), (250, 252, 255, 255))
        c.fill(rrect(4.5, 9, 11.5, 12), PCB[1])
        c.fill(rrect(4.5, 12, 11.5, 13.5), GOLD[1])


TOOLS = [draw_add, draw_delete, draw_mount, draw_unmount, draw_refresh, draw_manual, draw_save]

# ---------------------------------------------------------------- other pictures


def draw_drive(c, n, mounted):
    """A drive seen a little from above: lit top face, front with a slot
    and, when mounted, a green light."""
    pal = STEEL if mounted else GREY
    case = rrect(1, 3, 15, 13, 1.5)
    body(c, case, pal)
    c.fill(rrect(2, 4, 14, 7, 0.6), vgrad(4, 7, (255, 255, 255, 255), (255, 255, 255, 120)), alpha=0.6)  # top face
    c.fill(rrect(2, 7, 14, 8), pal[2], alpha=0.45)  # edge between top and front
    c.fill(rrect(3, 10, 9, 11), pal[2], alpha=0.75)  # slot
    if mounted:
        c.fill(circle(12, 10.5, 2.7), (110, 255, 90, 255), alpha=0.35)  # glow
        c.fill(circle(12, 10.5, 1.6), vgrad(9, 12, (190, 255, 150, 255), (40, 190, 40, 255)), outline=(20, 110, 20, 230),
               width=0.6)
    else:
        c.fill(circle(12, 10.5, 1.4), (156, 156, 156, 255), outline=(112, 112, 112, 255), width=0.5)


def draw_logo(c, n):
    """The module, large, tilted, with chip markings and a soft shadow."""
    c.fill(ellipse(24.5, 39.5, 19, 3.6), (0, 0, 0, 255), alpha=0.3, soft=3.5)
    c.place(24, 23, -24, 0.76)
    module(c, -28, -13, 28, 13, chips=4, pins=16, detail=True)
    c.xf = None


def draw_busy(c, n):
    """An hourglass."""
    glass = polygon([(5, 3.5), (19, 3.5), (19, 6), (13.4, 12), (19, 18), (19, 20.5), (5, 20.5), (5, 18),
                     (10.6, 12), (5, 6)])
    glass = glass.grow(0.0)
    c.fill(glass, (220, 236, 250, 255), outline=(90, 120, 150, 230), width=0.9, alpha=0.9)
    sand = (236, 180, 64, 255)
    top_sand = polygon([(7.8, 7.6), (16.2, 7.6), (12.6, 11.4), (11.4, 11.4)])
    c.fill(top_sand, vgrad(7.6, 11.4, (250, 206, 100, 255), sand))
    c.fill(rrect(11.55, 11, 12.45, 19), sand)
    pile = polygon([(6.2, 19.6), (17.8, 19.6), (14.6, 16.6), (12, 15.8), (9.4, 16.6)])
    c.fill(pile, vgrad(15.8, 19.6, (250, 206, 100, 255), (214, 150, 40, 255)))
    c.fill(polygon([(6.6, 4.6), (8.4, 4.6), (8.4, 5.6), (11.4, 9.6), (10.6, 10.3), (6.6, 6)]), WHITE, alpha=0.55)
    wood = ((196, 136, 78, 255), (130, 78, 36, 255), (84, 48, 20, 255))
    for y in (1, 19.6):
        cap = rrect(2.5, y, 21.5, y + 3.4, 1.2)
        body(c, cap, wood, 0.9)
        gloss(c, cap, 0.3)


def draw_tray(c, n):
    if n >= 32:
        module(c, 1, 5, 31, 27, chips=2, pins=8)
    else:
        module_px(c, 0, 1, 16, 15, chips=2)


# ---------------------------------------------------------------- assembly


def render(n, draw, *args, w=None):
    c = Canvas(n if w is None else w, n)
    draw(c, n, *args)
    return c.pixels()


def strip(cells):
    rows = []
    for y in range(len(cells[0])):
        row = []
        for cell in cells:
            row.extend(cell[y])
        rows.append(row)
    return rows


def disabled(px):
    """Greyed: grey by luminance, lifted towards white, half as opaque."""
    out = []
    for row in px:
        o = []
        for r, g, b, a in row:
            if a == 0:
                o.append((0, 0, 0, 0))
                continue
            v = 0.3 * r + 0.59 * g + 0.11 * b
            v = v * 0.55 + 255 * 0.34
            o.append((_c8(v), _c8(v), _c8(v), _c8(a * 0.7)))
        out.append(o)
    return out


def bmp(px):
    """A 32-bit BI_RGB bitmap, bottom-up, alpha in the fourth byte.
    Straight alpha, not premultiplied: an ILC_COLOR32 image list takes
    straight alpha and premultiplies itself before it blends (comctl32 on
    Windows 7 and later; Wine 8 draws these strips through ImageList_Draw
    within one level of a straight-alpha blend), and LR_CREATEDIBSECTION
    keeps the fourth byte as it is. Transparent pixels are all zero."""
    h, w = len(px), len(px[0])
    data = b''.join(bytes(v for (r, g, b, a) in px[y] for v in (b, g, r, a)) for y in reversed(range(h)))
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 32, 0, len(data), 2835, 2835, 0, 0)
    head = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return head + info + data


def ico(images):
    """An icon file of 32-bit images with alpha (and a matching mask for
    readers that want one)."""
    blobs = []
    for px in images:
        n = len(px)
        header = struct.pack('<IiiHHIIiiII', 40, n, n * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        rows = b''.join(bytes(v for (r, g, b, a) in px[y] for v in (b, g, r, a)) for y in reversed(range(n)))
        stride = ((n + 31) // 32) * 4
        mask = bytearray()
        for y in reversed(range(n)):
            bits = bytearray(stride)
            for x in range(n):
                if px[y][x][3] == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        blobs.append((n, header + rows + bytes(mask)))
    out = struct.pack('<HHH', 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    for n, data in blobs:
        out += struct.pack('<BBBBHHII', n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b''.join(d for _, d in blobs)


def png(px):
    h, w = len(px), len(px[0])
    raw = b''.join(b'\0' + bytes(v for p in row for v in p[:3]) for row in px)

    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def preview(rows, path):
    """A contact sheet: each row's pictures at 1x and 4x, the whole set on
    white, light grey and dark panels stacked."""
    backs = [(255, 255, 255), (240, 240, 240), (36, 40, 48)]
    pad = 8

    def row_w(row):
        return pad + sum(len(p[0]) * 5 + pad * 2 for p in row)

    W = max(row_w(r) for r in rows)
    panel_h = pad + sum(max(len(p) for p in r) * 4 + pad for r in rows)
    sheet = []
    for bg in backs:
        panel = [[bg] * W for _ in range(panel_h)]
        y0 = pad
        for row in rows:
            x0 = pad
            for p in row:
                h, w = len(p), len(p[0])
                for scale in (1, 4):
                    for y in range(h * scale):
                        line = panel[y0 + y]
                        src = p[y // scale]
                        for x in range(w * scale):
                            r, g, b, a = src[x // scale]
                            k = a / 255
                            line[x0 + x] = (int(round(r * k + bg[0] * (1 - k))), int(round(g * k + bg[1] * (1 - k))),
                                            int(round(b * k + bg[2] * (1 - k))))
                    x0 += w * scale + pad
                x0 += pad
            y0 += max(len(p) for p in row) * 4 + pad
        sheet.extend(panel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(png(sheet))


def main(argv):
    tool32 = [render(32, d) for d in TOOLS]
    pictures = {
        'Toolbar.bmp': strip(tool32),
        'ToolbarDisabled.bmp': disabled(strip(tool32)),
        'Menu.bmp': strip([render(16, d) for d in TOOLS]),
        'Status.bmp': strip([render(16, draw_drive, True), render(16, draw_drive, False)]),
        'Logo.bmp': render(48, draw_logo),
        'Busy.bmp': render(24, draw_busy),
    }
    tray = [render(16, draw_tray), render(32, draw_tray)]
    # The tray menu's pictures in one strip, so that start-up makes no icons:
    # help, the program, a RAM disk, mounted, unmounted.
    menu16 = [render(16, d) for d in TOOLS]
    pictures['TrayMenu.bmp'] = strip([menu16[5], tray[0], tray[0], render(16, draw_drive, True),
                                      render(16, draw_drive, False)])
    for name, px in pictures.items():
        with open(os.path.join(RES, name), 'wb') as f:
            f.write(bmp(px))
    with open(os.path.join(RES, 'Tray.ico'), 'wb') as f:
        f.write(ico(tray))
    # the program icon: the tray's module at 16 and 32, the logo at 48
    with open(os.path.join(RES, 'NorvaxaRamDisk.ico'), 'wb') as f:
        f.write(ico(tray + [pictures['Logo.bmp']]))
    if '--preview' in argv:
        p = pictures
        rows = [[p['Toolbar.bmp']], [p['ToolbarDisabled.bmp']], [p['Menu.bmp'], p['Status.bmp']],
                [p['Logo.bmp'], p['Busy.bmp'], tray[0], tray[1]]]
        preview(rows, os.path.join(ROOT, 'build', 'pictures-preview.png'))


if __name__ == '__main__':
    main(sys.argv[1:])
