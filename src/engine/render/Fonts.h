#pragma once
// Fonts through SDL_ttf: loaded once per (file, size, weight) from the assets
// folder, and the text layout (line breaking, measuring) that UI texts, their
// preferred sizes and the drawer share. Works without a window.
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

inline constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";

struct TextLayoutResult {
  std::vector<std::string> lines;
  std::vector<float> widths;  // per line
  float width = 0;            // widest line
  float height = 0;           // lines * lineHeight
  float lineHeight = 0;       // line skip * spacing
  bool ok = false;            // false when the font could not be loaded (sizes are estimates)
};

class Fonts {
 public:
  // The font at `pixelSize` (nullptr when it cannot be loaded; logged once per file).
  static TTF_Font* Get(const std::string& font, bool bold, int pixelSize);
  // Breaks `text` into lines at explicit line feeds and, when wrapWidth > 0, at
  // spaces so that no line is wider than wrapWidth (a word that alone is wider
  // is broken between characters).
  static TextLayoutResult Layout(std::string_view text, const std::string& font, bool bold, int pixelSize,
                                 float wrapWidth, float lineSpacing = 1.0f);
  static float LineSkip(const std::string& font, bool bold, int pixelSize);
  // Closes every font (the process shuts down, or a test resets).
  static void Shutdown();
};

}  // namespace engine
