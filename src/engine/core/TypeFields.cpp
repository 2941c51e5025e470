/*
 * Reads a colour from designer data, either a hex string or an array of three or four numbers. A
 * malformed value is reported and leaves the target unchanged, while an array channel out of range
 * is reported, clamped and still accepted.
 */
#include "engine/core/TypeFields.h"

namespace engine {

bool FieldReader<Color>::Read(Color& out, const Json& j, FieldContext& ctx) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      unsigned v[4] = {0, 0, 0, 255};
      // Each pass takes two digits after the '#', so i / 2 is the channel: in "#FF8000", i = 2
      // reads "80" as 8 * 16 + 0 = 128 into v[1]. Without a fourth pair, alpha stays 255.
      for (size_t i = 0; i + 1 < s.size(); i += 2) {
        unsigned x = 0;
        for (size_t k = 1 + i; k < 3 + i; ++k) {
          char ch = s[k];
          int d = (ch >= '0' && ch <= '9') ? ch - '0'
                  : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                  : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
          if (d < 0) return ctx.Problem("bad colour \"" + s + "\""), false;
          x = x * 16 + static_cast<unsigned>(d);
        }
        v[i / 2] = x;
      }
      out = Color::FromRgba8(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                             static_cast<int>(v[3]));
      return true;
    }
    ctx.Problem("bad colour \"" + s + "\"");
    return false;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    int c[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return ctx.Problem("bad colour"), false;
      // 0..255 each; anything else (300, 1e308) is clamped and reported.
      Checked<int> v = CheckedNumber<int>(j[i].get<double>());
      // 300 fits an int, so only the comparison with the clamped value catches it.
      int clamped = v.value < 0 ? 0 : v.value > 255 ? 255 : v.value;
      if (!v.inRange || clamped != v.value)
        ctx.Problem("colour channel " + j[i].dump() + " is outside 0..255; " + std::to_string(clamped) + " is used");
      c[i] = clamped;
    }
    out = Color::FromRgba8(c[0], c[1], c[2], c[3]);
    return true;
  }
  ctx.Problem("expected a colour (\"#RRGGBB\" or [r, g, b, a])");
  return false;
}

}  // namespace engine
