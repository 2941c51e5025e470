#pragma once
// The base of interactive controls: interactable state (also switched off by a
// CanvasGroup above), and a colour-tint transition of the target graphic
// between normal, highlighted (pointer over), pressed and disabled.
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class Transition { None, ColorTint };

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

  bool m_interactable = true;
  Transition m_transition = Transition::ColorTint;
  Ref<Graphic> m_targetGraphic;  // default: the Graphic on this object
  Color m_normalColor{1, 1, 1, 1};
  Color m_highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color m_pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color m_disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float m_colorMultiplier = 1.0f;
  float m_fadeDuration = 0.1f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  bool interactable() const { return m_interactable; }
  void SetInteractable(bool value);
  // Interactable here and allowed by every CanvasGroup above.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  bool IsPointerInside() const { return pointerInside_; }
  bool IsPointerDown() const { return pointerDown_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect() override {}
  void OnDeselect() override {}

 protected:
  void DoStateTransition(SelectionState state, bool instant);

 private:
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  SelectionState shown_ = SelectionState::Normal;
  bool shownValid_ = false;
};

}  // namespace engine
