"""Small SVG writer for the Starhive art set.

Everything here stays inside what SDL_image's built-in SVG rasterizer draws:
paths and basic shapes, solid and gradient fills and strokes, opacity,
transforms and groups. Gradients always use absolute user-space coordinates
or percentages of the bounding box (plain fractions are not scaled there).
"""

import math
import random

# ---------------------------------------------------------------- palette

SPACE = {
    "void": "#04061a", "deep": "#0a0f2e", "navy": "#121a45", "indigo": "#1d2463",
    "blue": "#2a3a8c", "violet": "#3a2780", "purple": "#5b3aa6", "lilac": "#8f6fe0",
    "haze": "#b9a6ff", "ice": "#cfe0ff",
}
AMBER = {"dark": "#5a3000", "deep": "#a65a00", "main": "#ffa62b", "light": "#ffc865",
         "pale": "#ffe7b8"}
HIVE = {"dark": "#05332f", "deep": "#0b6e61", "main": "#19d3a6", "light": "#6dffd2",
        "pale": "#c6ffee"}
STEEL = {"pale": "#e4eaf6", "light": "#c3cde2", "mid": "#8b98b8", "dark": "#56627f",
         "deep": "#333c58", "black": "#1a2036"}
ALARM = "#ff3b4e"
ALARM_DARK = "#8a0f22"
GOOD = "#6dfd99"
GOOD_DARK = "#167a43"
INK = "#0a0d24"          # outline colour of icons and signs
WHITE = "#ffffff"


def hex_to_rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgb_to_hex(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def mix(a, b, t):
    """Colour between a (t = 0) and b (t = 1)."""
    ra, ga, ba = hex_to_rgb(a)
    rb, gb, bb = hex_to_rgb(b)
    return rgb_to_hex(ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t)


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


# ---------------------------------------------------------------- numbers

def f(v, decimals=1):
    """A number written short: at most one decimal (coordinates), no trailing zeros."""
    if isinstance(v, int):
        return str(v)
    s = "%.*f" % (decimals, v)
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join("%s,%s" % (f(x), f(y)) for x, y in points)


def attrs(d):
    out = []
    for k, v in d.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = f(v, 2 if "opacity" in k else 1)
        out.append('%s="%s"' % (k, v))
    return " ".join(out)


# ---------------------------------------------------------------- geometry

def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return (cx + r * math.cos(a), cy + r * math.sin(a))


def regular(cx, cy, r, n, rot=-90.0):
    return [polar(cx, cy, r, rot + i * 360.0 / n) for i in range(n)]


def star_points(cx, cy, r1, r2, n, rot=-90.0):
    out = []
    for i in range(2 * n):
        out.append(polar(cx, cy, r1 if i % 2 == 0 else r2, rot + i * 180.0 / n))
    return out


def hex_flat(cx, cy, r):
    """Flat-topped hexagon (a vertex at the left and right)."""
    return regular(cx, cy, r, 6, rot=0.0)


def path_poly(points, close=True):
    d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in points)
    return d + (" Z" if close else "")


def rounded_poly(points, r):
    """Closed path through the points with every corner rounded by radius r."""
    n = len(points)
    segs = []
    for i in range(n):
        p0 = points[i - 1]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1 = math.hypot(*v1) or 1
        l2 = math.hypot(*v2) or 1
        rr = min(r, l1 / 2, l2 / 2)
        a = (p1[0] + v1[0] / l1 * rr, p1[1] + v1[1] / l1 * rr)
        b = (p1[0] + v2[0] / l2 * rr, p1[1] + v2[1] / l2 * rr)
        segs.append((a, p1, b))
    d = "M%s %s" % (f(segs[0][2][0]), f(segs[0][2][1]))
    for i in range(1, n + 1):
        a, c, b = segs[i % n]
        d += " L%s %s Q%s %s %s %s" % (f(a[0]), f(a[1]), f(c[0]), f(c[1]), f(b[0]), f(b[1]))
    return d + " Z"


def mirror_y(points, axis):
    """Points mirrored about the horizontal line y = axis, in reverse order."""
    return [(x, 2 * axis - y) for x, y in reversed(points)]


# ---------------------------------------------------------------- document

class Svg:
    def __init__(self, w, h, title=None):
        self.w = w
        self.h = h
        self.defs = []
        self.body = []
        self._ids = 0
        self._grads = {}

    # -- gradients (returned as "url(#id)")
    def _gid(self, key, make):
        if key in self._grads:
            return self._grads[key]
        self._ids += 1
        gid = "g%d" % self._ids
        self.defs.append(make(gid))
        self._grads[key] = "url(#%s)" % gid
        return self._grads[key]

    @staticmethod
    def _stops(stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1
            o = '<stop offset="%s" stop-color="%s"' % (f(float(off), 3), col)
            if op != 1:
                o += ' stop-opacity="%s"' % f(float(op), 3)
            out.append(o + "/>")
        return "".join(out)

    def linear(self, x1, y1, x2, y2, stops, units="user"):
        key = ("L", x1, y1, x2, y2, tuple(map(tuple, stops)), units)

        def make(gid):
            if units == "box":
                co = 'x1="%s%%" y1="%s%%" x2="%s%%" y2="%s%%"' % tuple(f(v * 100.0) for v in (x1, y1, x2, y2))
                u = ""
            else:
                co = 'x1="%s" y1="%s" x2="%s" y2="%s"' % tuple(f(v) for v in (x1, y1, x2, y2))
                u = ' gradientUnits="userSpaceOnUse"'
            return '<linearGradient id="%s"%s %s>%s</linearGradient>' % (gid, u, co, self._stops(stops))
        return self._gid(key, make)

    def radial(self, cx, cy, r, stops, fx=None, fy=None, units="user"):
        key = ("R", cx, cy, r, fx, fy, tuple(map(tuple, stops)), units)

        def make(gid):
            if units == "box":
                p = lambda v: f(v * 100.0) + "%"
                co = 'cx="%s" cy="%s" r="%s"' % (p(cx), p(cy), p(r))
                if fx is not None:
                    co += ' fx="%s" fy="%s"' % (p(fx), p(fy))
                u = ""
            else:
                co = 'cx="%s" cy="%s" r="%s"' % (f(cx), f(cy), f(r))
                if fx is not None:
                    co += ' fx="%s" fy="%s"' % (f(fx), f(fy))
                u = ' gradientUnits="userSpaceOnUse"'
            return '<radialGradient id="%s"%s %s>%s</radialGradient>' % (gid, u, co, self._stops(stops))
        return self._gid(key, make)

    def vgrad(self, top, bottom, y1=0, y2=None, units="box"):
        """Vertical two-colour gradient (over the shape's box by default)."""
        if units == "box":
            return self.linear(0, 0, 0, 1, [(0, top), (1, bottom)], units="box")
        return self.linear(0, y1, 0, y2, [(0, top), (1, bottom)])

    # -- elements
    def add(self, text):
        self.body.append(text)

    def el(self, tag, **a):
        self.body.append("<%s %s/>" % (tag, attrs(a)))

    def rect(self, x, y, w, h, **a):
        self.el("rect", x=float(x), y=float(y), width=float(w), height=float(h), **a)

    def circle(self, cx, cy, r, **a):
        self.el("circle", cx=float(cx), cy=float(cy), r=float(r), **a)

    def ellipse(self, cx, cy, rx, ry, **a):
        self.el("ellipse", cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), **a)

    def line(self, x1, y1, x2, y2, **a):
        self.el("line", x1=float(x1), y1=float(y1), x2=float(x2), y2=float(y2), **a)

    def path(self, d, **a):
        self.el("path", d=d, **a)

    def poly(self, points, **a):
        self.el("polygon", points=pts(points), **a)

    def polyline(self, points, **a):
        self.el("polyline", points=pts(points), **a)

    def g(self, **a):
        self.body.append("<g %s>" % attrs(a) if a else "<g>")

    def end(self):
        self.body.append("</g>")

    # -- composite helpers
    def glow(self, cx, cy, r, color, strength=0.8, ry=None):
        """A soft round glow: a radial gradient fading to nothing."""
        strength = round(strength, 2)
        grad = self.radial(0.5, 0.5, 0.5, [(0, color, strength), (0.35, color, round(strength * 0.45, 3)),
                                           (1, color, 0)], units="box")
        if ry is None:
            self.circle(cx, cy, r, fill=grad)
        else:
            self.g(transform="translate(%s %s) scale(1 %s) translate(%s %s)" % (
                f(cx), f(cy), f(ry / r), f(-cx), f(-cy)))
            self.circle(cx, cy, r, fill=grad)
            self.end()

    def stars(self, seed, n, x0, y0, x1, y1, rmin=0.6, rmax=1.8, colors=None, bright=0.08):
        rnd = random.Random(seed)
        colors = colors or ["#ffffff", "#cfe0ff", "#b9a6ff", "#ffe7b8"]
        for _ in range(n):
            x = rnd.uniform(x0, x1)
            y = rnd.uniform(y0, y1)
            r = rmin + (rmax - rmin) * rnd.random() ** 3
            op = 0.35 + 0.65 * rnd.random()
            c = rnd.choice(colors)
            self.circle(x, y, r, fill=c, opacity=op)
            if rnd.random() < bright:
                s = r * 4.5
                self.path("M%s %s L%s %s M%s %s L%s %s" % (
                    f(x - s), f(y), f(x + s), f(y), f(x), f(y - s), f(x), f(y + s)),
                    stroke=c, stroke_width=max(0.6, r * 0.5), stroke_linecap="round", opacity=op * 0.7)

    def nebula(self, seed, cx, cy, w, h, colors, blobs=7, strength=0.35):
        rnd = random.Random(seed)
        for i in range(blobs):
            c = colors[i % len(colors)]
            x = cx + rnd.uniform(-w / 2, w / 2)
            y = cy + rnd.uniform(-h / 2, h / 2)
            r = rnd.uniform(0.25, 0.55) * max(w, h) / 2
            self.glow(x, y, r, c, strength * rnd.uniform(0.6, 1.0), ry=r * rnd.uniform(0.45, 0.9))

    def planet(self, cx, cy, r, light, dark, lit_from=(-0.5, -0.5), atmosphere=None, bands=None, seed=0):
        """A sphere lit from one side (lit_from points from the centre to the light),
        with optional cloud bands and a rim of atmosphere on the lit side."""
        n = math.hypot(*lit_from) or 1.0
        ux, uy = lit_from[0] / n, lit_from[1] / n
        if atmosphere:
            self.glow(cx + ux * r * 0.2, cy + uy * r * 0.2, r * 1.3, atmosphere, 0.4)
        lx, ly = cx + ux * r * 0.55, cy + uy * r * 0.55
        self.circle(cx, cy, r, fill=self.radial(lx, ly, r * 1.6, [(0, light), (0.45, mix(light, dark, 0.45)), (1, dark)]))
        if bands:
            rnd = random.Random(seed)
            for t, col, op in bands:
                y = cy + t * r
                half = math.sqrt(max(0.0, r * r - (y - cy) ** 2))
                if half < 2:
                    continue
                hh = r * rnd.uniform(0.05, 0.11)
                self.ellipse(cx, y, half * 0.97, min(hh, half * 0.5), fill=col, opacity=op)
        self.circle(cx, cy, r, fill=self.radial(lx, ly, r * 1.75, [(0, "#000000", 0), (0.45, "#000000", 0.1),
                                                                  (0.8, "#000000", 0.7), (1, "#000000", 0.9)]))
        if atmosphere:
            self.circle(cx, cy, r - max(1.0, r * 0.02), fill="none",
                        stroke=self.linear(cx + ux * r, cy + uy * r, cx - ux * r * 0.3, cy - uy * r * 0.3,
                                           [(0, lighten(atmosphere, 0.3), 1), (0.5, atmosphere, 0.6), (1, atmosphere, 0)]),
                        stroke_width=max(1.5, r * 0.04))

    # -- output
    def text(self):
        head = '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">' % (
            f(self.w), f(self.h), f(self.w), f(self.h))
        parts = [head]
        if self.defs:
            parts.append("<defs>" + "".join(self.defs) + "</defs>")
        parts.extend(self.body)
        parts.append("</svg>")
        return "\n".join(parts) + "\n"
