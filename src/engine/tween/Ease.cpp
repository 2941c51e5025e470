/*
 * Computes easing curves and translates between them and their designer names. Evaluation clamps t
 * and pins both ends before a curve's formula runs, so the formulas see only values strictly
 * between 0 and 1. One table of names drives the list of curves, the lookup in both directions and
 * the number-name pairs of EnumNames, so a new curve needs both a formula and a table row.
 */
#include "engine/tween/Ease.h"

#include <cctype>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;          // the classic 10 % pull-back
// Each half of the in-out curve is halved in height. The larger constant, about 2.595, dips by 20
// % before that, which leaves the same 10 %.
constexpr double kBackInOut = kBack * 1.525;
constexpr double kElastic = 2 * kPi / 3;   // period 0.3 of the unit interval
constexpr double kElasticInOut = 2 * kPi / 4.5;

// Four parabolas that each reach 1 where they meet the next. Since n is d squared, the first gives
// n / (d * d) = 1 at t = 1 / d. The later ones bottom out at 0.75, 0.9375 and 0.984375. For t =
// 0.5 the second applies: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
double OutBounce(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

double Curve(Ease e, double t) {
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3);
    case Ease::InOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    // At t = 0 this formula gives about -0.0005, not 0, because its envelope is still 2^-10 there;
    // EvaluateD does not pass 0 in.
    case Ease::InElastic: return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * kElastic);
    case Ease::OutElastic: return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * kElastic) + 1;
    case Ease::InOutElastic:
      return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * kElasticInOut)) / 2
                     : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * kElasticInOut)) / 2 + 1;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: return 1 + (kBack + 1) * std::pow(t - 1, 3) + kBack * std::pow(t - 1, 2);
    case Ease::InOutBack:
      return t < 0.5 ? (std::pow(2 * t, 2) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                     : (std::pow(2 * t - 2, 2) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
    // The other bounces mirror OutBounce: for t = 0.5 this is 1 - 0.765625 = 0.234375.
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  return t;
}

struct NameEntry {
  Ease ease;
  const char* name;
};
constexpr NameEntry kEaseNames[] = {
    {Ease::Linear, "linear"},
    {Ease::InSine, "easeInSine"},         {Ease::OutSine, "easeOutSine"},
    {Ease::InOutSine, "easeInOutSine"},   {Ease::InQuad, "easeInQuad"},
    {Ease::OutQuad, "easeOutQuad"},       {Ease::InOutQuad, "easeInOutQuad"},
    {Ease::InCubic, "easeInCubic"},       {Ease::OutCubic, "easeOutCubic"},
    {Ease::InOutCubic, "easeInOutCubic"}, {Ease::InElastic, "easeInElastic"},
    {Ease::OutElastic, "easeOutElastic"}, {Ease::InOutElastic, "easeInOutElastic"},
    {Ease::InBack, "easeInBack"},         {Ease::OutBack, "easeOutBack"},
    {Ease::InOutBack, "easeInOutBack"},   {Ease::InBounce, "easeInBounce"},
    {Ease::OutBounce, "easeOutBounce"},   {Ease::InOutBounce, "easeInOutBounce"},
};

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // std::tolower is undefined for negative values other than EOF, hence the casts to unsigned
  // char.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

const std::vector<Ease>& AllEases() {
  static const std::vector<Ease> all = [] {
    std::vector<Ease> v;
    for (auto& e : kEaseNames) v.push_back(e.ease);
    return v;
  }();
  return all;
}

// Not-a-number also gives 0, because the first test is written as !(t > 0).
double EvaluateD(Ease ease, double t) {
  // The ends are pinned: the formulas reach 0 and 1 only up to rounding.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  return Curve(ease, t);
}

float Evaluate(Ease ease, float t) { return static_cast<float>(EvaluateD(ease, t)); }

std::string_view EaseName(Ease ease) {
  for (auto& e : kEaseNames)
    if (e.ease == ease) return e.name;
  return "linear";
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (auto& e : kEaseNames) {
    std::string_view full = e.name;
    if (EqualNoCase(name, full)) return e.ease;
    // Lets "outSine" match "easeOutSine"; "linear" has no prefix and matches only in full.
    if (full.starts_with("ease") && EqualNoCase(name, full.substr(4))) return e.ease;
  }
  return std::nullopt;
}

const std::vector<std::pair<int, std::string>>* EnumNames<Ease>::Get() {
  // Built once on first use and kept until the program ends, so the returned pointer stays valid.
  static const std::vector<std::pair<int, std::string>> names = [] {
    std::vector<std::pair<int, std::string>> v;
    for (auto& e : kEaseNames) v.emplace_back(static_cast<int>(e.ease), e.name);
    return v;
  }();
  return &names;
}

}  // namespace engine
