#pragma once
// Designer-data readers for the field types of the UI and 2D components:
// pictures (Sprite), sliced borders (Insets), paddings (RectOffset), rectangles
// (Rect) and control callbacks (Signal). Include only from registration .cpp
// files: this header brings in the full JSON library through TypeFields.h.
#include <string>

#include "engine/core/TypeFields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Signal.h"
#include "engine/ui/Sprite.h"

namespace engine {

// "art/ui/panel.svg": a safe, existing .svg or .png path under the assets folder.
template <>
struct FieldReader<Sprite> {
  static constexpr const char* kKind = "sprite";
  static bool Read(Sprite& out, const Json& j, FieldContext& ctx);
};

// [left, bottom, right, top] or {"left": .., "bottom": .., "right": .., "top": ..}
template <>
struct FieldReader<Insets> {
  static constexpr const char* kKind = "insets";
  static bool Read(Insets& out, const Json& j, FieldContext& ctx);
};

// [left, right, top, bottom] or {"left": .., "right": .., "top": .., "bottom": ..}
template <>
struct FieldReader<RectOffset> {
  static constexpr const char* kKind = "padding";
  static bool Read(RectOffset& out, const Json& j, FieldContext& ctx);
};

// [x, y, w, h]
template <>
struct FieldReader<Rect> {
  static constexpr const char* kKind = "rect";
  static bool Read(Rect& out, const Json& j, FieldContext& ctx);
};

// One designer call: {"object": PATH, "component": TYPE, "method": NAME} or {"message": ID}.
bool ReadPersistentCall(PersistentCall& out, const Json& j, FieldContext& ctx);

// A list of designer calls.
template <typename... Args>
struct FieldReader<Signal<Args...>> {
  static constexpr const char* kKind = "callbacks";
  static bool Read(Signal<Args...>& out, const Json& j, FieldContext& ctx) {
    if (!j.is_array()) return ctx.Problem("expected a list of calls"), false;
    out.persistent.clear();
    out.persistent.resize(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) ok = ReadPersistentCall(out.persistent[i], j[i], ctx) && ok;
    return ok;
  }
};

}  // namespace engine

// ---- enumerations written by name in designer data ----
#include "engine/scene2d/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

#define ENGINE_UI_ENUM_NAMES(E, ...)                                   \
  template <>                                                          \
  struct EnumNames<E> {                                                \
    static const std::vector<std::pair<int, std::string>>* Get() {     \
      static const std::vector<std::pair<int, std::string>> n{__VA_ARGS__}; \
      return &n;                                                       \
    }                                                                  \
  };

ENGINE_UI_ENUM_NAMES(RenderMode, {0, "ScreenSpaceOverlay"}, {1, "ScreenSpaceCamera"}, {2, "WorldSpace"})
ENGINE_UI_ENUM_NAMES(ScaleMode, {0, "ConstantPixelSize"}, {1, "ScaleWithScreenSize"})
ENGINE_UI_ENUM_NAMES(ScreenMatchMode, {0, "MatchWidthOrHeight"}, {1, "Expand"}, {2, "Shrink"})
ENGINE_UI_ENUM_NAMES(ImageType, {0, "Simple"}, {1, "Sliced"}, {2, "Filled"})
ENGINE_UI_ENUM_NAMES(FillMethod, {0, "Horizontal"}, {1, "Vertical"}, {2, "Radial360"})
ENGINE_UI_ENUM_NAMES(TextAnchor, {0, "UpperLeft"}, {1, "UpperCenter"}, {2, "UpperRight"}, {3, "MiddleLeft"},
                     {4, "MiddleCenter"}, {5, "MiddleRight"}, {6, "LowerLeft"}, {7, "LowerCenter"},
                     {8, "LowerRight"})
ENGINE_UI_ENUM_NAMES(FontStyle, {0, "Normal"}, {1, "Bold"})
ENGINE_UI_ENUM_NAMES(HorizontalWrapMode, {0, "Wrap"}, {1, "Overflow"})
ENGINE_UI_ENUM_NAMES(VerticalWrapMode, {0, "Truncate"}, {1, "Overflow"})
ENGINE_UI_ENUM_NAMES(Transition, {0, "None"}, {1, "ColorTint"})
ENGINE_UI_ENUM_NAMES(ScrollRect::MovementType, {0, "Unrestricted"}, {1, "Elastic"}, {2, "Clamped"})
ENGINE_UI_ENUM_NAMES(GridLayoutGroup::Corner, {0, "UpperLeft"}, {1, "UpperRight"}, {2, "LowerLeft"}, {3, "LowerRight"})
ENGINE_UI_ENUM_NAMES(GridLayoutGroup::Axis, {0, "Horizontal"}, {1, "Vertical"})
ENGINE_UI_ENUM_NAMES(GridLayoutGroup::Constraint, {0, "Flexible"}, {1, "FixedColumnCount"}, {2, "FixedRowCount"})
ENGINE_UI_ENUM_NAMES(ContentSizeFitter::FitMode, {0, "Unconstrained"}, {1, "MinSize"}, {2, "PreferredSize"})
ENGINE_UI_ENUM_NAMES(CameraClearFlags, {0, "SolidColor"}, {1, "Depth"}, {2, "Nothing"})

#undef ENGINE_UI_ENUM_NAMES

}  // namespace engine
