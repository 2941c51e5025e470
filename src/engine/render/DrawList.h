#pragma once
// One frame as a list of draw commands in screen pixels (origin bottom-left,
// y up), in painter's order. Built from the scenes without SDL (so tests can
// inspect it) and executed by the SDL drawer.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Affine.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

// Border widths of a sliced picture, in its own units: left, bottom, right, top.
struct Insets {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool Empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
  bool operator==(const Insets&) const = default;
};

struct DrawCmd {
  enum class Kind : uint8_t { Clear, Image, Text };
  Kind kind = Kind::Image;

  // The rectangle before rotation: its centre and size in pixels; rotation in
  // degrees counter-clockwise around the centre; mirrored axes.
  Vec2 center{};
  Vec2 size{};
  float angle = 0;
  bool flipX = false, flipY = false;
  Color color{};  // final tint, opacity included
  bool clipped = false;
  Rect clip{};  // pixels, y up

  // Image (an empty sprite draws a solid rectangle).
  std::string sprite;
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1;
  bool preserveAspect = false;
  Insets border;            // sliced: in picture units
  float borderScale = 1;    // sliced: pixels per picture unit

  // Text: laid out at `fontSize` layout units per em (line breaks at `wrapWidth`
  // layout units, 0 = none) and drawn at fontSize * pixelScale pixels, aligned
  // in the rectangle.
  std::string text;
  std::string font;
  bool bold = false;
  int fontSize = 0;
  float pixelScale = 1;
  float wrapWidth = 0;
  float lineSpacing = 1;
  int maxLines = 0;  // 0: every line
  TextAnchor alignment = TextAnchor::UpperLeft;

  // Every field: a window skips drawing a frame equal to the one on screen.
  bool operator==(const DrawCmd&) const = default;
};

using DrawList = std::vector<DrawCmd>;

// The visible part of a radially filled rectangle as a polygon in unit
// coordinates (0..1, y up), starting at the centre: fillOrigin 0 starts at the
// bottom edge, 1 right, 2 top, 3 left; `amount` is the fraction of the turn.
// Empty for amount <= 0; the four corners for amount >= 1.
std::vector<Vec2> RadialFillPolygon(float amount, int fillOrigin, bool clockwise);

// Sets centre, size, angle and mirroring of `cmd` from a local rectangle and its
// local-to-screen matrix.
void PlaceRect(DrawCmd& cmd, const Affine2& m, const Rect& local);

}  // namespace engine
