#pragma once
// Numbers that come from outside the program (stored profile keys and records, designer data,
// settings, map files) are checked before they are converted: a C++ conversion of a floating
// value that the target type cannot hold is undefined behaviour, and an integer that wraps
// silently turns a damaged value into a different one.
//
//   engine::CheckedNumber<int32_t>(1e38)          -> {INT32_MAX, clamped}
//   engine::CheckedNumber<int64_t>(-1e308)        -> {INT64_MIN, clamped}
//   engine::CheckedNumber<int32_t>(NaN, 7)        -> {7, clamped}       (NaN gives the fallback)
//   engine::CheckedNumber<int32_t>(2.7)           -> {2, in range}      (truncated toward zero)
//   engine::ClampedNumber<int32_t>(v, "file:12 m_Count")  logs "... is out of range ..." once per place
//
// Counters saturate instead of wrapping: engine::SaturatingAdd(INT32_MAX, 1) == INT32_MAX.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace engine {

template <class T>
struct Checked {
  T value{};
  bool inRange = true;  // false: the value was clamped (or NaN replaced by the fallback)
};

// `value` converted to the arithmetic type T: truncated toward zero for integers; values
// beyond T's range become its nearest limit; NaN becomes `fallback`.
template <class T, class From>
inline Checked<T> CheckedNumber(From value, T fallback = T{}) {
  static_assert(std::is_arithmetic_v<T> && std::is_arithmetic_v<From>);
  using L = std::numeric_limits<T>;
  if constexpr (std::is_floating_point_v<From>) {
    if (std::isnan(value)) return {fallback, false};
    if constexpr (std::is_floating_point_v<T>) {
      const long double v = static_cast<long double>(value);
      if (v > static_cast<long double>(L::max())) return {L::max(), false};
      if (v < static_cast<long double>(L::lowest())) return {L::lowest(), false};
      return {static_cast<T>(value), true};
    } else {
      // 2^N as a floating value is exact; the largest T converts to it (or just above it), so
      // the comparison is made against the power of two, which never rounds.
      const long double v = static_cast<long double>(value);
      const long double top = std::ldexp(1.0L, L::digits);  // one past max
      const long double bottom = std::is_signed_v<T> ? -top : 0.0L;
      if (!(v < top)) return {L::max(), false};
      if (!(v > bottom - 1.0L)) return {L::min(), false};  // truncation toward zero
      return {static_cast<T>(v), true};
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    return {static_cast<T>(value), true};
  } else if constexpr (std::is_signed_v<From> == std::is_signed_v<T>) {
    if (value > L::max()) return {L::max(), false};
    if (value < L::min()) return {L::min(), false};
    return {static_cast<T>(value), true};
  } else if constexpr (std::is_signed_v<From>) {  // signed -> unsigned
    if (value < 0) return {0, false};
    if (static_cast<std::make_unsigned_t<From>>(value) > L::max()) return {L::max(), false};
    return {static_cast<T>(value), true};
  } else {  // unsigned -> signed
    if (value > static_cast<std::make_unsigned_t<T>>(L::max())) return {L::max(), false};
    return {static_cast<T>(value), true};
  }
}

// Logs "<where>: the value V is out of range; L is used" the first time a place reports one
// (the places are forgotten at the engine's reset). `where` is a key or file:line and member.
void ReportClamped(std::string_view where, double value, double used);

// CheckedNumber, logging a clamped value once with its place.
template <class T, class From>
T ClampedNumber(From value, std::string_view where, T fallback = T{}) {
  Checked<T> c = CheckedNumber<T>(value, fallback);
  if (!c.inRange) ReportClamped(where, static_cast<double>(value), static_cast<double>(c.value));
  return c.value;
}

// a + b for integer counters, held at the limits of T instead of wrapping.
template <class T, class U>
constexpr T SaturatingAdd(T a, U b) {
  static_assert(std::is_integral_v<T> && std::is_integral_v<U>);
  T out{};
  if (!__builtin_add_overflow(a, b, &out)) return out;
  // Overflow: the sign of b says which way.
  if constexpr (std::is_signed_v<U>) return b < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  else return std::numeric_limits<T>::max();
}

// a * b for integer counters, held at the limits of T.
template <class T, class U>
constexpr T SaturatingMul(T a, U b) {
  static_assert(std::is_integral_v<T> && std::is_integral_v<U>);
  T out{};
  if (!__builtin_mul_overflow(a, b, &out)) return out;
  const bool negative = (a < 0) != (b < 0);
  return negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

}  // namespace engine
