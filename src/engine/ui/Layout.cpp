/*
 * Sizes and places UI rectangles in two steps, the width of the whole tree first and then the
 * height. In a step, ApplyAxis walks from parents to children: a fitter sizes its own rectangle,
 * then a layout group places its children. Compute gathers sizes the other way, from the children
 * up, and remembers them in a memo held in one static pass state. A group's totals must be
 * computed for an axis before SetLayout uses that axis. UpdateAll refreshes root canvases before
 * the pass, while Rebuild runs the pass alone.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct Props {
  float min = 0, pref = 0, flex = 0;
};

constexpr int kMaxLayoutDepth = 128;

// The memo, one map per axis, counts only while active, since sizes may change between passes.
struct Pass {
  bool active = false;
  std::unordered_map<const RectTransform*, Props> memo[2];
  int depth = 0;
};

Pass& P() {
  // No reset: it holds state only while a layout pass runs.
  static Pass p;
  return p;
}

// The first enabled component of a slotted type; objects without one answer from the slot.
template <typename T>
T* Enabled(const GameObject* o) {
  if (!o->HasAnyOfSlot<T>()) return nullptr;
  for (auto& c : o->Components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled()) return t;
  return nullptr;
}

// Returns one axis' sizes: a layout group's totals win over the graphics, and a LayoutElement then
// overrides single values. A picture with preferred 64, beside a LayoutElement asking for min 120
// and preferred 100, ends with preferred 120, because preferred is never below min.
Props Compute(RectTransform* rt, int axis) {
  Pass& pass = P();
  if (pass.active)
    if (auto it = pass.memo[axis].find(rt); it != pass.memo[axis].end()) return it->second;
  Props p;
  GameObject* o = rt->gameObject();
  if (pass.depth < kMaxLayoutDepth) {
    ++pass.depth;
    if (LayoutGroup* g = Enabled<LayoutGroup>(o)) {
      g->CalculateLayoutInput(axis);
      p = {g->totalMin(axis), g->totalPreferred(axis), g->totalFlexible(axis)};
    } else if (o->HasAnyOfSlot<Graphic>()) {
      for (auto& c : o->Components())
        if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->enabled()) {
          float v = axis == 0 ? gr->PreferredWidth() : gr->PreferredHeight();
          if (v >= 0) p.pref = std::max(p.pref, v);
        }
    }
    --pass.depth;
  }
  if (LayoutElement* le = Enabled<LayoutElement>(o)) {
    float mn = axis == 0 ? le->m_minWidth : le->m_minHeight;
    float pr = axis == 0 ? le->m_preferredWidth : le->m_preferredHeight;
    float fl = axis == 0 ? le->m_flexibleWidth : le->m_flexibleHeight;
    if (mn >= 0) p.min = mn;
    if (pr >= 0) p.pref = pr;
    if (fl >= 0) p.flex = fl;
  }
  p.pref = std::max(p.pref, p.min);
  if (pass.active) pass.memo[axis][rt] = p;
  return p;
}

float Get(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
void Set(Vec2& v, int axis, float x) { (axis == 0 ? v.x : v.y) = x; }

// Parents go before children because a group sets its children's sizes, and a nested group then
// divides the size it was given.
void ApplyAxis(GameObject* o, int axis, int depth) {
  if (!o->activeSelf() || o->IsDestroying() || depth > kMaxLayoutDepth) return;
  if (auto* rt = o->GetComponent<RectTransform>()) {
    if (auto* f = Enabled<ContentSizeFitter>(o)) {
      auto mode = axis == 0 ? f->m_horizontalFit : f->m_verticalFit;
      if (mode != ContentSizeFitter::FitMode::Unconstrained) {
        Props p = Compute(rt, axis);
        rt->SetSizeWithCurrentAnchors(axis, mode == ContentSizeFitter::FitMode::MinSize ? p.min : p.pref);
      }
    }
    if (auto* g = Enabled<LayoutGroup>(o)) {
      Compute(rt, axis);  // fresh totals for this axis
      g->SetLayout(axis);
    }
  }
  for (size_t i = 0; i < o->ChildCount(); ++i) ApplyAxis(o->Child(i), axis, depth + 1);
}

// The height step can depend on finished widths: a flexible grid counts its columns from the
// width. The memo is cleared for each axis so that sizes computed earlier are not reused.
void RunPass(const std::vector<GameObject*>& roots) {
  Pass& pass = P();
  for (int axis = 0; axis < 2; ++axis) {
    pass.active = true;
    pass.memo[0].clear();
    pass.memo[1].clear();
    for (GameObject* r : roots) ApplyAxis(r, axis, 0);
    pass.active = false;
  }
  pass.memo[0].clear();
  pass.memo[1].clear();
}

void UpdateCanvases(GameObject* o, int depth) {
  if (!o->activeSelf() || depth > kMaxLayoutDepth) return;
  if (auto* c = o->GetComponent<Canvas>(); c && c->enabled() && c->isRootCanvas()) c->UpdateRootRect();
  for (size_t i = 0; i < o->ChildCount(); ++i) UpdateCanvases(o->Child(i), depth + 1);
}

}  // namespace

std::vector<RectTransform*> LayoutGroup::RectChildren() const {
  std::vector<RectTransform*> out;
  GameObject* o = gameObject();
  for (size_t i = 0; i < o->ChildCount(); ++i) {
    GameObject* c = o->Child(i);
    if (!c->activeSelf() || c->IsDestroying()) continue;
    auto* rt = c->GetComponent<RectTransform>();
    if (!rt || !rt->enabled()) continue;
    if (auto* le = Enabled<LayoutElement>(c); le && le->m_ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

// Alignment values run row by row over a 3 by 3 grid: 5 gives 5 % 3 = 2, so 1.0 (right), and 5 / 3
// = 1, so 0.5 (middle).
float LayoutGroup::AlignmentOnAxis(int axis) const {
  int a = static_cast<int>(m_childAlignment);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Alignment decides how much of the free space goes before the content. In a size of 200 with
// padding 10 on both sides, content of 100 leaves 80, and centring starts it at 10 + 40 = 50.
// Content that is too big gives a negative surplus and can start before the padding.
float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
  auto* rt = GetComponent<RectTransform>();
  float required = requiredSpaceWithoutPadding + (axis == 0 ? m_padding.horizontal() : m_padding.vertical());
  float available = rt ? Get(rt->size(), axis) : 0.0f;
  float surplus = available - required;
  return (axis == 0 ? m_padding.left : m_padding.top) + surplus * AlignmentOnAxis(axis);
}

// pos runs right or down from the parent's top left corner, while local y points up. Both anchors
// sit in that corner, so sizeDelta is the size itself. With pos 10, size 40 and pivot 0.5 the
// local x is 30 and the local y is -30.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
  child->m_anchorMin = {0, 1};
  child->m_anchorMax = {0, 1};
  Set(child->m_sizeDelta, axis, size);
  Vec3& lp = child->transform().localPosition;
  if (axis == 0) lp.x = pos + size * child->m_pivot.x;
  else lp.y = -pos - size * (1.0f - child->m_pivot.y);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
  SetChildAlongAxis(child, axis, pos, Get(child->m_sizeDelta, axis));
}

// An uncontrolled child keeps its own size as min and preferred. Force expand still gives it a
// flexible share, which widens its cell but not the child.
void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                 float& min, float& pref, float& flex) const {
  if (!controlSize) {
    min = Get(child->m_sizeDelta, axis);
    pref = min;
    flex = 0;
  } else {
    Props p = Compute(child, axis);
    min = p.min;
    pref = p.pref;
    flex = p.flex;
  }
  if (forceExpand) flex = std::max(flex, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float padding = axis == 0 ? m_padding.horizontal() : m_padding.vertical();
  bool control = axis == 0 ? m_childControlWidth : m_childControlHeight;
  bool expand = axis == 0 ? m_childForceExpandWidth : m_childForceExpandHeight;
  float totalMin = padding, totalPref = padding, totalFlex = 0;
  // True on the axis across the stacking direction, where the largest child decides; along it the
  // children add up.
  bool alongOther = isVertical != (axis == 1);
  auto children = RectChildren();
  for (RectTransform* c : children) {
    float mn, pr, fl;
    ChildSizes(c, axis, control, expand, mn, pr, fl);
    if (alongOther) {
      totalMin = std::max(mn + padding, totalMin);
      totalPref = std::max(pr + padding, totalPref);
      totalFlex = std::max(fl, totalFlex);
    } else {
      totalMin += mn + m_spacing;
      totalPref += pr + m_spacing;
      totalFlex += fl;
    }
  }
  // The loop added one gap too many: three children of 50 with spacing 10 and padding 20 total 20
  // + 180 - 10 = 190.
  if (!alongOther && !children.empty()) {
    totalMin -= m_spacing;
    totalPref -= m_spacing;
  }
  totalPref = std::max(totalMin, totalPref);
  SetTotals(axis, totalMin, totalPref, totalFlex);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  auto* self = GetComponent<RectTransform>();
  if (!self) return;
  float size = Get(self->size(), axis);
  bool control = axis == 0 ? m_childControlWidth : m_childControlHeight;
  bool expand = axis == 0 ? m_childForceExpandWidth : m_childForceExpandHeight;
  float align = AlignmentOnAxis(axis);
  bool alongOther = isVertical != (axis == 1);
  auto children = RectChildren();
  if (m_reverseArrangement) std::reverse(children.begin(), children.end());
  if (alongOther) {
    float inner = size - (axis == 0 ? m_padding.horizontal() : m_padding.vertical());
    for (RectTransform* c : children) {
      float mn, pr, fl;
      ChildSizes(c, axis, control, expand, mn, pr, fl);
      // A flexible child fills the inner space, others stop at preferred: with size 200, inner
      // 180, min 30 and preferred 80 the results are 180 and 80. The inner max keeps the upper
      // bound from falling below min, which std::clamp requires.
      float required = std::clamp(inner, mn, std::max(mn, fl > 0 ? size : pr));
      float start = StartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(c, axis, start, required);
      } else {
        float offsetInCell = (required - Get(c->m_sizeDelta, axis)) * align;
        SetChildAlongAxis(c, axis, start + offsetInCell);
      }
    }
    return;
  }
  float padding = axis == 0 ? m_padding.horizontal() : m_padding.vertical();
  float pos = axis == 0 ? m_padding.left : m_padding.top;
  float flexMultiplier = 0;
  float surplus = size - totalPreferred(axis);
  if (surplus > 0) {
    // StartOffset adds the padding itself, so it is taken off here. With flexible children the
    // surplus is shared out instead: 60 over a total of 3 is 20 a unit, so a child with flexible 2
    // grows by 40.
    if (totalFlexible(axis) == 0) pos = StartOffset(axis, totalPreferred(axis) - padding);
    else if (totalFlexible(axis) > 0) flexMultiplier = surplus / totalFlexible(axis);
  }
  float minMaxLerp = 0;
  // Equal totals would divide by zero. Between them the children shrink together: totals 100 and
  // 200 in a size of 150 give 0.5, so a child with min 20 and preferred 60 gets 40.
  if (totalMin(axis) != totalPreferred(axis))
    minMaxLerp = std::clamp((size - totalMin(axis)) / (totalPreferred(axis) - totalMin(axis)), 0.0f, 1.0f);
  for (RectTransform* c : children) {
    float mn, pr, fl;
    ChildSizes(c, axis, control, expand, mn, pr, fl);
    float childSize = Lerp(mn, pr, minMaxLerp) + fl * flexMultiplier;
    if (control) {
      SetChildAlongAxis(c, axis, pos, childSize);
    } else {
      float offsetInCell = (childSize - Get(c->m_sizeDelta, axis)) * align;
      SetChildAlongAxis(c, axis, pos + offsetInCell);
    }
    pos += childSize + m_spacing;
  }
}

// ---- grid -----------------------------------------------------------------

namespace {
// Rounds up: 7 by 3 is (7 + 2) / 3 = 3.
int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }
}  // namespace

void GridLayoutGroup::CalculateLayoutInput(int axis) {
  int n = static_cast<int>(RectChildren().size());
  int cc = std::max(1, m_constraintCount);
  if (axis == 0) {
    int minCols = 1, prefCols = 1;
    if (m_constraint == Constraint::FixedColumnCount) {
      minCols = prefCols = cc;
    } else if (m_constraint == Constraint::FixedRowCount) {
      minCols = prefCols = CeilDiv(n, cc);
    } else {
      minCols = 1;
      // Prefers a nearly square grid: 7 children give 3 columns.
      prefCols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    }
    float minW = m_padding.horizontal() + (m_cellSize.x + m_spacing.x) * minCols - m_spacing.x;
    float prefW = m_padding.horizontal() + (m_cellSize.x + m_spacing.x) * prefCols - m_spacing.x;
    SetTotals(0, minW, std::max(minW, prefW), 0);
  } else {
    int minRows = 1;
    if (m_constraint == Constraint::FixedColumnCount) {
      minRows = CeilDiv(n, cc);
    } else if (m_constraint == Constraint::FixedRowCount) {
      minRows = cc;
    } else {
      auto* rt = GetComponent<RectTransform>();
      float width = rt ? rt->size().x : 0;
      // Uses the width set by the width step. A width of 320 without padding, with cells of 100
      // and spacing 10, gives 330 / 110 = 3 columns. The 0.001 keeps rounding from losing an exact
      // fit, and the max with 1e-3 prevents a division by zero.
      int cellCountX = std::max(
          1, static_cast<int>(std::floor((width - m_padding.horizontal() + m_spacing.x + 0.001f) /
                                         std::max(1e-3f, m_cellSize.x + m_spacing.x))));
      minRows = CeilDiv(n, cellCountX);
    }
    float h = m_padding.vertical() + (m_cellSize.y + m_spacing.y) * minRows - m_spacing.y;
    SetTotals(1, h, h, 0);
  }
}

void GridLayoutGroup::SetLayout(int axis) {
  auto children = RectChildren();
  if (axis == 0) {
    // Every cell has the cell size; positions follow in the vertical step.
    for (RectTransform* c : children) {
      c->m_anchorMin = {0, 1};
      c->m_anchorMax = {0, 1};
      c->m_sizeDelta = m_cellSize;
    }
    return;
  }
  auto* self = GetComponent<RectTransform>();
  if (!self || children.empty()) return;
  int n = static_cast<int>(children.size());
  Vec2 size = self->size();
  int cellCountX = 1, cellCountY = 1;
  int cc = std::max(1, m_constraintCount);
  if (m_constraint == Constraint::FixedColumnCount) {
    cellCountX = cc;
    cellCountY = n > cellCountX ? CeilDiv(n, cellCountX) : 1;
  } else if (m_constraint == Constraint::FixedRowCount) {
    cellCountY = cc;
    cellCountX = n > cellCountY ? CeilDiv(n, cellCountY) : 1;
  } else {
    float sx = m_cellSize.x + m_spacing.x, sy = m_cellSize.y + m_spacing.y;
    // A cell step of zero or less cannot be divided by, so the column count becomes the number of
    // children.
    cellCountX = sx <= 0 ? n
                         : std::max(1, static_cast<int>(std::floor((size.x - m_padding.horizontal() + m_spacing.x + 0.001f) / sx)));
    cellCountY = sy <= 0 ? n
                         : std::max(1, static_cast<int>(std::floor((size.y - m_padding.vertical() + m_spacing.y + 0.001f) / sy)));
  }
  // The corner value splits into two flips: odd values fill from the right, and 2 and 3 fill from
  // the bottom.
  int cornerX = static_cast<int>(m_startCorner) % 2;
  int cornerY = static_cast<int>(m_startCorner) / 2;
  int perMain, actualX, actualY;
  if (m_startAxis == Axis::Horizontal) {
    perMain = cellCountX;
    // Counts the columns in use, so 3 children in a grid 5 columns wide are aligned as 3 wide. n
    // is at least 1 here, which keeps the clamp bounds in order.
    actualX = std::clamp(cellCountX, 1, n);
    actualY = std::clamp(cellCountY, 1, CeilDiv(n, perMain));
  } else {
    perMain = cellCountY;
    actualY = std::clamp(cellCountY, 1, n);
    actualX = std::clamp(cellCountX, 1, CeilDiv(n, perMain));
  }
  Vec2 required{actualX * m_cellSize.x + (actualX - 1) * m_spacing.x, actualY * m_cellSize.y + (actualY - 1) * m_spacing.y};
  Vec2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (m_startAxis == Axis::Horizontal) {
      // With 3 cells to a line, child 5 lands in column 2 of row 1, counting from 0.
      px = i % perMain;
      py = i / perMain;
    } else {
      px = i / perMain;
      py = i % perMain;
    }
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    SetChildAlongAxis(children[i], 0, start.x + (m_cellSize.x + m_spacing.x) * px, m_cellSize.x);
    SetChildAlongAxis(children[i], 1, start.y + (m_cellSize.y + m_spacing.y) * py, m_cellSize.y);
  }
}

// ---- the pass ---------------------------------------------------------------

void LayoutSystem::UpdateAll() {
  std::vector<GameObject*> roots;
  for (Scene* s : {&SceneManager::Active(), &SceneManager::Persistent()})
    for (GameObject* r : s->Roots()) roots.push_back(r);
  for (GameObject* r : roots) UpdateCanvases(r, 0);
  RunPass(roots);
}

void LayoutSystem::Rebuild(GameObject* root) {
  if (!root) return;
  RunPass({root});
}

// Outside a pass this computes afresh without the memo, so repeated calls on a deep tree repeat
// the work. Null gives 0.
float LayoutSystem::MinSize(RectTransform* rt, int axis) { return rt ? Compute(rt, axis).min : 0; }
float LayoutSystem::PreferredSize(RectTransform* rt, int axis) { return rt ? Compute(rt, axis).pref : 0; }
float LayoutSystem::FlexibleSize(RectTransform* rt, int axis) { return rt ? Compute(rt, axis).flex : 0; }

}  // namespace engine
