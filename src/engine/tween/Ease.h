#pragma once
// Easing curves for tweens and animations. Every curve maps 0 to 0 and 1 to 1
// exactly; in between, elastic curves overshoot and back curves pull back.
//
// Designer data names them as "linear", "easeInSine", "easeOutSine",
// "easeInOutSine", ... (see kEaseNames); EaseFromName also accepts the names
// without the "ease" prefix and ignores case ("outSine", "EASEOUTSINE").
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// Every curve, in declaration order (tests and tools walk it).
const std::vector<Ease>& AllEases();

// The eased progress for t in [0, 1]; t is clamped, so f(t <= 0) = 0 and f(t >= 1) = 1.
float Evaluate(Ease ease, float t);
double EvaluateD(Ease ease, double t);

// The designer name of a curve ("easeOutSine"; "linear" for Linear).
std::string_view EaseName(Ease ease);
// The curve of a designer name; nothing for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

// Declared here (defined in engine/core/TypeFields.h) so that every reader of an
// Ease field sees the names below.
template <typename E>
struct EnumNames;

template <>
struct EnumNames<Ease> {
  static const std::vector<std::pair<int, std::string>>* Get();
};

}  // namespace engine
