#pragma once
// UI text drawn with SDL_ttf (the bundled DejaVu Sans by default: Latin and
// Cyrillic). Lines break at the rectangle's width (Wrap) or only at line feeds
// (Overflow); the block is aligned in the rectangle. Line breaks are computed at
// the font size in canvas units, so they do not change with the screen size;
// the glyphs are rendered at the drawn pixel size.
#include <string>

#include "engine/render/Fonts.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class FontStyle { Normal, Bold };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic, public ITextDisplay {
 public:
  ENGINE_COMPONENT(Text)

  std::string m_text;
  std::string m_font = kDefaultFont;
  int m_fontSize = 32;
  FontStyle m_fontStyle = FontStyle::Normal;
  TextAnchor m_alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode m_horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode m_verticalOverflow = VerticalWrapMode::Overflow;
  float m_lineSpacing = 1.0f;
  bool m_bestFit = false;  // largest size in [m_minSize, m_maxSize] that fits the rectangle
  int m_minSize = 10;
  int m_maxSize = 64;

  void SetText(const std::string& text) override { m_text = text; }
  const std::string& GetText() const override { return m_text; }
  const std::string& text() const { return m_text; }

  // The font size used for drawing (m_fontSize, or the best fit).
  int EffectiveFontSize() const;
  // Larger text for people who need it: texts that fit themselves to their box (best
  // fit) may grow up to this many times their largest size, still only as far as they
  // fit (1..2; 1 by default and after an engine reset).
  static void SetBestFitScale(float scale);
  static float BestFitScale();
  // The layout at the effective size and the rectangle's width.
  const TextLayoutResult& CurrentLayout() const;

  void Emit(DrawList& out, const EmitContext& ctx) const override;
  float PreferredWidth() const override;
  float PreferredHeight() const override;

 private:
  struct LayoutCache {
    std::string text, font;
    bool bold = false;
    int size = -1;
    float wrap = -1, spacing = -1;
    TextLayoutResult result;
  };
  const TextLayoutResult& LayoutFor(int size, float wrap) const;
  mutable LayoutCache cache_[2];  // the wrapped and the unwrapped layout
  mutable struct {
    std::string text;
    float w = -1, h = -1;
    int min = 0, max = 0, size = 0;
  } fit_;
};

}  // namespace engine
