#pragma once
// A 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty. UI rectangles,
// world objects and orthographic cameras all compose into one of these, so a
// rectangle's corners on screen are one multiplication away.
#include <cmath>
#include <numbers>

#include "engine/core/Math.h"

namespace engine {

struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // (this * o)(p) == this(o(p))
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float Determinant() const { return a * d - b * c; }
  bool Invert(Affine2& out) const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
  }
  // Length of the mapped unit vectors: the scale along local x and y.
  float ScaleX() const { return std::sqrt(a * a + b * b); }
  float ScaleY() const { return std::sqrt(c * c + d * d); }
  // Rotation of the local x axis, degrees counter-clockwise.
  float RotationDegrees() const { return std::atan2(b, a) * 180.0f / std::numbers::pi_v<float>; }

  static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine2 Rotate(float degrees) {
    if (degrees == 0) return {};
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // Translate * Rotate * Scale.
  static Affine2 TRS(Vec2 t, float degrees, Vec2 s) {
    Affine2 m = Rotate(degrees) * Scale(s);
    m.tx = t.x;
    m.ty = t.y;
    return m;
  }
};

// Axis-aligned bounds of a rectangle mapped by m.
inline Rect MapRectBounds(const Affine2& m, const Rect& r) {
  Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.h}), m.Apply({r.x + r.w, r.y + r.h}),
               m.Apply({r.x + r.w, r.y})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::fmin(x0, q.x);
    x1 = std::fmax(x1, q.x);
    y0 = std::fmin(y0, q.y);
    y1 = std::fmax(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

inline bool RectsOverlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

inline Rect IntersectRects(const Rect& a, const Rect& b) {
  float x0 = std::fmax(a.x, b.x), y0 = std::fmax(a.y, b.y);
  float x1 = std::fmin(a.x + a.w, b.x + b.w), y1 = std::fmin(a.y + a.h, b.y + b.h);
  return {x0, y0, std::fmax(0.0f, x1 - x0), std::fmax(0.0f, y1 - y0)};
}

}  // namespace engine
