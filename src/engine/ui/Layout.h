#pragma once
// Automatic layout: horizontal, vertical and grid layout groups place their
// children; LayoutElement gives a child min/preferred/flexible sizes (otherwise
// an Image offers its picture's size and a Text its text's size); a
// ContentSizeFitter sizes its own rectangle to its content.
//
// The layout pass runs every frame before pointer processing and before drawing
// (LayoutSystem::UpdateAll): first the widths top-down, then the heights (a
// wrapped text's height depends on its width). A group positions a child by
// anchoring it to its top-left corner.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"

namespace engine {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

class LayoutElement : public Component {
 public:
  ENGINE_COMPONENT(LayoutElement)
  ENGINE_COMPONENT_SLOT(LayoutElement, 7)
  bool m_ignoreLayout = false;
  float m_minWidth = -1, m_minHeight = -1;
  float m_preferredWidth = -1, m_preferredHeight = -1;
  float m_flexibleWidth = -1, m_flexibleHeight = -1;
};

class LayoutGroup : public Component {
 public:
  ENGINE_COMPONENT_SLOT(LayoutGroup, 6)
  RectOffset m_padding;
  TextAnchor m_childAlignment = TextAnchor::UpperLeft;

  // Computes min/preferred/flexible totals along the axis (0 = x) from the children.
  virtual void CalculateLayoutInput(int axis) = 0;
  // Places the children along the axis (the totals of the axis are current).
  virtual void SetLayout(int axis) = 0;

  float totalMin(int axis) const { return min_[axis]; }
  float totalPreferred(int axis) const { return pref_[axis]; }
  float totalFlexible(int axis) const { return flex_[axis]; }

  // Active children with a RectTransform that take part in layout.
  std::vector<RectTransform*> RectChildren() const;

 protected:
  void SetTotals(int axis, float min, float pref, float flex) {
    min_[axis] = min;
    pref_[axis] = pref;
    flex_[axis] = flex;
  }
  float AlignmentOnAxis(int axis) const;
  float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos);

 private:
  float min_[2] = {0, 0}, pref_[2] = {0, 0}, flex_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float m_spacing = 0;
  bool m_childForceExpandWidth = true;
  bool m_childForceExpandHeight = true;
  bool m_childControlWidth = false;
  bool m_childControlHeight = false;
  bool m_reverseArrangement = false;

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void ChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& pref,
                  float& flex) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  ENGINE_COMPONENT(HorizontalLayoutGroup)
  void CalculateLayoutInput(int axis) override { CalcAlongAxis(axis, false); }
  void SetLayout(int axis) override { SetChildrenAlongAxis(axis, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  ENGINE_COMPONENT(VerticalLayoutGroup)
  void CalculateLayoutInput(int axis) override { CalcAlongAxis(axis, true); }
  void SetLayout(int axis) override { SetChildrenAlongAxis(axis, true); }
};

class GridLayoutGroup : public LayoutGroup {
 public:
  ENGINE_COMPONENT(GridLayoutGroup)
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vec2 m_cellSize{100, 100};
  Vec2 m_spacing{0, 0};
  Corner m_startCorner = Corner::UpperLeft;
  Axis m_startAxis = Axis::Horizontal;
  Constraint m_constraint = Constraint::Flexible;
  int m_constraintCount = 2;

  void CalculateLayoutInput(int axis) override;
  void SetLayout(int axis) override;
};

class ContentSizeFitter : public Component {
 public:
  ENGINE_COMPONENT(ContentSizeFitter)
  ENGINE_COMPONENT_SLOT(ContentSizeFitter, 8)
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode m_horizontalFit = FitMode::Unconstrained;
  FitMode m_verticalFit = FitMode::Unconstrained;
};

class LayoutSystem {
 public:
  // Sizes root canvases to the screen and runs every layout group and fitter.
  static void UpdateAll();
  // Runs the layout of one subtree (its root's own size is not changed by a parent group).
  static void Rebuild(GameObject* root);
  // Layout properties of an element in canvas units (during or outside a pass).
  static float MinSize(RectTransform* rt, int axis);
  static float PreferredSize(RectTransform* rt, int axis);
  static float FlexibleSize(RectTransform* rt, int axis);
};

}  // namespace engine
