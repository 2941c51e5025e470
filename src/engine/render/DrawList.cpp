/*
 * Computes geometry for draw commands: PlaceRect splits a matrix into centre, size, angle and
 * mirroring, and RadialFillPolygon outlines a partly filled square. Both work on plain values and
 * keep no state.
 */
#include "engine/render/DrawList.h"

namespace engine {

void PlaceRect(DrawCmd& cmd, const Affine2& m, const Rect& local) {
  cmd.center = m.Apply({local.x + local.w * 0.5f, local.y + local.h * 0.5f});
  cmd.size = {local.w * m.ScaleX(), local.h * m.ScaleY()};
  cmd.angle = m.RotationDegrees();
  // A mirrored map keeps the x axis direction and flips y; report it as a flip of y.
  cmd.flipX = false;
  cmd.flipY = m.Determinant() < 0;
  // A scale of (-1, 1) gives 180 degrees with flipY, which becomes 0 degrees with flipX. The
  // tolerance lets angles at 90 degrees count despite rounding.
  if (cmd.flipY && cmd.angle > 90.0f - 1e-3f && cmd.angle < 270.0f) {
    // x points left: a horizontal mirror reads better than a half turn plus a vertical one.
    cmd.angle -= 180.0f;
    cmd.flipY = false;
    cmd.flipX = true;
  } else if (cmd.flipY && cmd.angle < -90.0f + 1e-3f) {
    cmd.angle += 180.0f;
    cmd.flipY = false;
    cmd.flipX = true;
  }
}

}  // namespace engine

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

std::vector<Vec2> RadialFillPolygon(float amount, int fillOrigin, bool clockwise) {
  // Written as a negation so that NaN also gives an empty polygon.
  if (!(amount > 0)) return {};
  if (amount >= 1) return {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const float pi = std::numbers::pi_v<float>;
  float start = (fillOrigin == 1 ? 0.0f : fillOrigin == 2 ? 90.0f : fillOrigin == 3 ? 180.0f : 270.0f);
  float dir = clockwise ? -1.0f : 1.0f;
  float sweep = amount * 360.0f;
  auto boundary = [&](float deg) {
    float r = deg * pi / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    // Stretches the direction until its larger component is 0.5, which lands on the square's edge:
    // 45 degrees gives (1, 1).
    float k = 0.5f / std::max(std::fabs(c), std::fabs(s));
    return Vec2{0.5f + c * k, 0.5f + s * k};
  };
  std::vector<std::pair<float, Vec2>> corners;
  const float cornerDeg[4] = {45, 135, 225, 315};
  const Vec2 cornerPt[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    // Degrees from the start in the fill direction; 720 keeps fmod's input positive. Bottom,
    // clockwise, half: the corners (0, 0) at 45 and (0, 1) at 135 lie within the sweep of 180.
    float rel = std::fmod(dir * (cornerDeg[i] - start) + 720.0f, 360.0f);
    // The margin drops a corner that coincides with an end point, which boundary already adds.
    if (rel > 1e-4f && rel < sweep - 1e-4f) corners.push_back({rel, cornerPt[i]});
  }
  std::sort(corners.begin(), corners.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<Vec2> poly{{0.5f, 0.5f}, boundary(start)};
  for (auto& c : corners) poly.push_back(c.second);
  poly.push_back(boundary(start + dir * sweep));
  return poly;
}

}  // namespace engine
