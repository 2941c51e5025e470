#include "engine/data/Json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <type_traits>

#include "engine/core/Log.h"

namespace engine {

std::optional<OrderedJson> ParseJson(std::string_view text, std::string* error, int maxDepth, bool withoutText) {
  if (maxDepth < 1) maxDepth = 1;
  bool tooDeep = false;
  // The callback sees `depth` = number of enclosing containers of the value being started.
  // Refusing a container discards it and everything inside: nothing deep is ever built.
  auto callback = [&](int depth, nlohmann::ordered_json::parse_event_t event, OrderedJson&) {
    if (event == nlohmann::ordered_json::parse_event_t::object_start ||
        event == nlohmann::ordered_json::parse_event_t::array_start) {
      if (depth >= maxDepth) {
        tooDeep = true;
        return false;
      }
    }
    return true;
  };
  auto deepError = [&] {
    if (error) *error = "nesting deeper than " + std::to_string(maxDepth) + " levels";
  };
  try {
    OrderedJson value = OrderedJson::parse(text.begin(), text.end(), callback, true, false);
    if (tooDeep) {
      deepError();
      return std::nullopt;
    }
    if (value.is_discarded()) {
      if (error) *error = "the text is not valid JSON";
      return std::nullopt;
    }
    return value;
  } catch (const nlohmann::ordered_json::exception& e) {
    if (tooDeep) {
      deepError();
      return std::nullopt;
    }
    if (error) {
      // nlohmann's text is "[json.exception.parse_error.101] parse error at line 1, column 2:
      // syntax error ..."; keep the part from "line".
      std::string what = e.what();
      auto at = what.find("at line ");
      if (at != std::string::npos) what = what.substr(at + 3);
      else if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
      if (withoutText) {
        // nlohmann quotes the token it read ("; last read: '...'", possibly followed by what it
        // expected): everything from there on may hold the secret, so it is dropped.
        if (auto quoted = what.find("; last read:"); quoted != std::string::npos) what.resize(quoted);
        if (auto quoted = what.find("last read:"); quoted != std::string::npos) what.resize(quoted);
      }
      *error = what;
    }
  } catch (const std::exception& e) {
    if (error) *error = withoutText ? std::string("the text cannot be read") : std::string(e.what());
  }
  return std::nullopt;
}

std::string DumpJson(const OrderedJson& value, int indent) {
  try {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  } catch (const std::exception& e) {
    Log::Errorf("DumpJson: {}", e.what());
    return "null";
  }
}

namespace {
template <class F>
void AppendShortest(std::string& out, F value, const char* what) {
  if (!std::isfinite(value)) {
    Log::Warningf("JSON: a non-finite {} ({}) was written as 0", what,
                  std::isnan(value) ? "NaN" : (value > 0 ? "+inf" : "-inf"));
    out += '0';
    return;
  }
  if (value == 0 && std::signbit(value)) {
    out += "-0.0";
    return;
  }
  char buf[48];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  if constexpr (std::is_same_v<F, float>) {
    // Readers that parse a number into a double first (nlohmann, and so our record reader)
    // then narrow to float suffer double rounding on a very few shortest texts (of all 2^32
    // floats only +-7.038531e-26). Check that path; if it misses, use more digits.
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    if (static_cast<float>(d) != value) {
      for (int precision = 9; precision <= 12; ++precision) {
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
        std::from_chars(buf, res.ptr, d);
        if (static_cast<float>(d) == value) break;
      }
    }
  }
  out.append(buf, res.ptr);
}
}  // namespace

void AppendFloat(std::string& out, float value) { AppendShortest(out, value, "float"); }
void AppendDouble(std::string& out, double value) { AppendShortest(out, value, "double"); }

std::string FormatFloat(float value) {
  std::string s;
  AppendFloat(s, value);
  return s;
}

std::string FormatDouble(double value) {
  std::string s;
  AppendDouble(s, value);
  return s;
}

double JsonFloat(float value) {
  std::string s = FormatFloat(value);
  return std::strtod(s.c_str(), nullptr);
}

void AppendJsonString(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    // Well-formed UTF-8 sequences (Unicode table 3-7); anything else is replaced by U+FFFD,
    // one replacement per maximal ill-formed subpart.
    size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) { len = 3; lo = 0xA0; }
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) len = 3;
    else if (c == 0xED) { len = 3; hi = 0x9F; }
    else if (c == 0xF0) { len = 4; lo = 0x90; }
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else if (c == 0xF4) { len = 4; hi = 0x8F; }
    size_t good = len ? 1 : 0;
    if (len) {
      for (size_t k = 1; k < len; ++k) {
        if (i + k >= n) break;
        unsigned char d = p[i + k];
        unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        if (d < l || d > h) break;
        ++good;
      }
    }
    if (len && good == len) {
      out.append(reinterpret_cast<const char*>(p + i), len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      i += good ? good : 1;
    }
  }
  out += '"';
}

std::string QuoteJson(std::string_view text) {
  std::string s;
  AppendJsonString(s, text);
  return s;
}

const char* JsonTypeName(const OrderedJson& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::binary: return "binary data";
    case nlohmann::json::value_t::discarded: return "nothing";
  }
  return "?";
}

}  // namespace engine
