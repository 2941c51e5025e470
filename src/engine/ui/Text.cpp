/*
 * Measures text and turns it into one draw command, with drawing and the preferred sizes sharing
 * the same effective font size. That size is either the fixed one or the result of a best-fit
 * search over trial layouts. Layouts and the fitted size are kept in mutable caches, so the const
 * methods can be called repeatedly without measuring again.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Wrapped and unwrapped layouts have separate slots, so PreferredWidth (wrap 0) and a wrapping
// CurrentLayout do not evict each other. The returned reference is to the slot, whose contents
// change when that slot is next laid out.
const TextLayoutResult& Text::LayoutFor(int size, float wrap) const {
  LayoutCache& c = cache_[wrap > 0 ? 0 : 1];
  bool bold = m_fontStyle == FontStyle::Bold;
  if (c.size != size || c.wrap != wrap || c.spacing != m_lineSpacing || c.bold != bold || c.text != m_text ||
      c.font != m_font) {
    c.text = m_text;
    c.font = m_font;
    c.bold = bold;
    c.size = size;
    c.wrap = wrap;
    c.spacing = m_lineSpacing;
    c.result = Fonts::Layout(m_text, m_font, bold, size, wrap, m_lineSpacing);
  }
  return c.result;
}

namespace {
// The player's "larger text" setting; an engine reset puts it back to 1.
float& BestFitScaleValue() {
  static float scale = 1.0f;
  return scale;
}
}  // namespace

void Text::SetBestFitScale(float scale) {
  // Registered on first use: the setting belongs to one run.
  static const int listener = Engine::AddResetListener([] { BestFitScaleValue() = 1.0f; });
  (void)listener;
  BestFitScaleValue() = std::clamp(scale, 1.0f, 2.0f);
}

float Text::BestFitScale() { return BestFitScaleValue(); }

int Text::EffectiveFontSize() const {
  if (!m_bestFit) return std::max(1, m_fontSize);
  auto* rt = rectTransform();
  if (!rt) return std::max(1, m_fontSize);
  Vec2 s = rt->size();
  const int top = static_cast<int>(std::lround(m_maxSize * BestFitScaleValue()));
  // Swapped limits are tolerated, and only the upper one is scaled: a maximum of 40 at scale 1.5
  // searches up to 60.
  int lo = std::max(1, std::min(m_minSize, m_maxSize)), hi = std::max(lo, top);
  if (fit_.text == m_text && fit_.w == s.x && fit_.h == s.y && fit_.min == lo && fit_.max == hi) return fit_.size;
  bool wrap = m_horizontalOverflow == HorizontalWrapMode::Wrap;
  auto fits = [&](int size) {
    TextLayoutResult r = Fonts::Layout(m_text, m_font, m_fontStyle == FontStyle::Bold, size, wrap ? s.x : 0,
                                       m_lineSpacing);
    return r.height <= s.y + 0.5f && (wrap || r.width <= s.x + 0.5f) && (!wrap || r.width <= s.x + 0.5f);
  };
  // Binary search, assuming larger sizes need more room: for 10..64 it tries 37, then 51 if 37
  // fits. When nothing fits, the smallest size stays.
  int best = lo;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (fits(mid)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  fit_.text = m_text;
  fit_.w = s.x;
  fit_.h = s.y;
  // The search has moved lo and hi, so the limits are worked out again for the cache key.
  fit_.min = std::max(1, std::min(m_minSize, m_maxSize));
  fit_.max = std::max(fit_.min, top);
  fit_.size = best;
  return best;
}

const TextLayoutResult& Text::CurrentLayout() const {
  auto* rt = rectTransform();
  // A width of 0 means no wrapping, so a collapsed rectangle is raised to 1 to stay in wrap mode.
  float wrap = (m_horizontalOverflow == HorizontalWrapMode::Wrap && rt) ? std::max(1.0f, rt->size().x) : 0.0f;
  return LayoutFor(EffectiveFontSize(), wrap);
}

void Text::Emit(DrawList& out, const EmitContext& ctx) const {
  if (m_text.empty()) return;
  auto* rt = rectTransform();
  if (!rt) return;
  Rect r = ctx.hasLocalRect ? ctx.localRect : rt->rect();
  DrawCmd cmd;
  cmd.kind = DrawCmd::Kind::Text;
  PlaceRect(cmd, ctx.screenFromLocal, r);
  cmd.color = DrawColor(ctx.alpha);
  if (cmd.color.a <= 0) return;
  cmd.clipped = ctx.clipped;
  cmd.clip = ctx.clip;
  cmd.text = m_text;
  cmd.font = m_font;
  cmd.bold = m_fontStyle == FontStyle::Bold;
  cmd.fontSize = EffectiveFontSize();
  cmd.pixelScale = ctx.screenFromLocal.ScaleY();
  cmd.wrapWidth = m_horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(1.0f, r.w) : 0.0f;
  cmd.lineSpacing = m_lineSpacing;
  cmd.alignment = m_alignment;
  if (m_verticalOverflow == VerticalWrapMode::Truncate) {
    const TextLayoutResult& l = CurrentLayout();
    // Only whole lines count, with half a unit of tolerance: height 59.6 and line height 20 give
    // 3.
    cmd.maxLines = l.lineHeight > 0 ? static_cast<int>(std::floor((r.h + 0.5f) / l.lineHeight)) : 0;
    if (cmd.maxLines <= 0) return;
  }
  out.push_back(std::move(cmd));
}

float Text::PreferredWidth() const { return std::ceil(LayoutFor(EffectiveFontSize(), 0).width); }

float Text::PreferredHeight() const { return std::ceil(CurrentLayout().height); }

}  // namespace engine
