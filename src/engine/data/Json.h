#pragma once
// Safe JSON helpers over nlohmann-json. Include this header from .cpp files only:
// it pulls in <nlohmann/json.hpp>, which must stay out of other headers (build time).
//
// Rules: parsing never throws and limits nesting depth through the
// parser callback, so a deeply nested input never builds a deep tree (whose copy, dump and
// destruction recurse); dumping replaces invalid UTF-8 instead of throwing.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/data/Record.h"

namespace engine {

using OrderedJson = nlohmann::ordered_json;

inline constexpr int kDefaultJsonMaxDepth = 64;

// Parses `text`. On failure returns nothing and, when `error` is given, stores a description
// with line and column ("line 1, column 7: syntax error ..."). Nesting (arrays and objects)
// deeper than `maxDepth` levels is rejected: `[1]` is depth 1, `[[1]]` depth 2.
// Never throws.
// `withoutText`: for files that hold secrets (settings.json and its analytics key), the error
// says where (line, column) and what, but never echoes the text read there.
std::optional<OrderedJson> ParseJson(std::string_view text, std::string* error = nullptr,
                                     int maxDepth = kDefaultJsonMaxDepth, bool withoutText = false);

// Dumps `value` (compact when indent < 0). Invalid UTF-8 in strings is replaced by U+FFFD.
// Never throws. Note: nlohmann writes a double that holds a whole number as "100.0".
std::string DumpJson(const OrderedJson& value, int indent = -1);

// The shortest text that reads back to the same 32-bit float (std::to_chars on the float),
// as a valid JSON number. Choices, binding for everything we write:
//  - whole values have no fraction: 100.0f -> "100", 1.0f -> "1" (the shortest form; our
//    readers accept an integer JSON number for a float member);
//  - 0.1f -> "0.1", -0.5f -> "-0.5", 1e-7f -> "1e-07", 3.4028235e38f -> "3.4028235e+38"
//    (to_chars picks fixed or scientific, whichever is shorter; both are valid JSON);
//  - negative zero is "-0.0" (JSON readers such as nlohmann read "-0" as the integer 0 and
//    would lose the sign);
//  - NaN and infinities are not representable in JSON: they are written as "0" and a
//    warning is logged;
//  - the text also reads back exactly through a double (as nlohmann reads numbers): for the
//    one pair of floats where the shortest text would not (+-7.038531e-26, double rounding,
//    found by checking all 2^32 floats) more digits are written.
std::string FormatFloat(float value);
// The same for a 64-bit double (shortest round trip of the double).
std::string FormatDouble(double value);
// Appends FormatFloat / FormatDouble to `out` without a temporary string.
void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);

// A JSON number for nlohmann that dumps with the digits of FormatFloat: the double nearest to
// the float's shortest decimal form (0.1f becomes the double 0.1, dumped as "0.1", instead of
// 0.10000000149011612). Whole values dump as "100.0" through nlohmann. NaN/inf give 0 (logged).
double JsonFloat(float value);

// Appends `text` as a quoted JSON string: '"' and '\\' escaped, control characters as \n, \t,
// ... or \u00XX, invalid UTF-8 sequences replaced by U+FFFD (written as UTF-8 bytes). Other
// characters, including non-ASCII, are written as they are.
void AppendJsonString(std::string& out, std::string_view text);
std::string QuoteJson(std::string_view text);

// A short description of a JSON value's type for log lines: "a number", "a string", ...
const char* JsonTypeName(const OrderedJson& value);

// Reads an already parsed JSON value into a record (or any value Record.h supports), with the
// rules of engine::FromJson. Returns false, untouched, when the top-level type does not match.
namespace record_detail {
bool ReadJsonValue(const OrderedJson& json, std::string_view context, ReadFn fn, void* object);
}  // namespace record_detail
template <class T>
bool FromJsonValue(const OrderedJson& json, T& value, std::string_view context) {
  return record_detail::ReadJsonValue(
      json, context, [](RecordVisitor& v, void* p) { return VisitValue(v, *static_cast<T*>(p)); }, &value);
}

}  // namespace engine
