#pragma once
// The widgets of the expedition cabin: one per quantity (value, bar, per-turn
// change, alarm), the expedition info panel, the power-ups panel and its buttons,
// the penalty sign and the two bars. They never poll: each redraws on the hub
// messages the expedition and the inventory send.
#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "expedition/Inventory.h"
#include "expedition/Resources.h"
#include "galaxy/Sector.h"

namespace engine {
class Image;
class Text;
class Button;
}  // namespace engine
class Expedition;

// A horizontal (or any fillable) bar; the value is a percentage.
class ProgressBar : public engine::Component {
 public:
  ENGINE_COMPONENT(ProgressBar)
  engine::Ref<engine::Image> foregroundImage;

  // The fill x 100, truncated.
  int Value() const;
  // Sets the fill to value / 100, taking the widget's own picture if none is set.
  void SetValue(int value);
  void Start() override;
};

// A round bar; the value is 0..1.
class ProgressBarCircle : public engine::Component {
 public:
  ENGINE_COMPONENT(ProgressBarCircle)
  engine::Ref<engine::Image> m_progressBarImage;
  float m_value = 0;

  float Value() const { return m_value; }
  void SetValue(float value);
  void Awake() override;
};

// The sector's penalty sign: hidden for other sectors.
class PenaltySign : public engine::Component {
 public:
  ENGINE_COMPONENT(PenaltySign)
  // One picture per penalty type: hard jump, dangerous radiation, unknown radiation, dark sector.
  std::vector<std::string> icons;
  engine::Ref<engine::Image> m_image;  // the picture shown (default: the sign's own)

  void Setup(const Sector& sector, bool animate);
  // Shows the sign for a penalty sector (hides it otherwise) and gives the tip
  // trigger on the sign's object (TipLongPressEventTrigger) the type's tip text.
  void Setup(Sector::Type type, bool animate);
  std::string GetSprite(Sector::Type type) const;
  static const char* TipId(Sector::Type type);

 private:
  engine::Image* Picture() const;
  engine::TweenHandle m_fade;
};

// Shows and pulses an alarm object while a quantity is at or below its alarm value.
class AlarmLight {
 public:
  void Update(engine::GameObject* alarm, bool on);
  bool IsOn() const { return m_on; }

 private:
  bool m_on = false;
  bool m_known = false;
};

// Writes the quantity's "value/max" and sets the bar to value x 100 / max.
void ShowResource(const BasicResource& resource, engine::Text* value, ProgressBar* bar);

class CabinEnergyResource : public engine::Component {
 public:
  ENGINE_COMPONENT(CabinEnergyResource)
  engine::Ref<PrimaryResource> m_resource;
  engine::Ref<engine::Text> m_Delta;
  engine::Ref<engine::Text> m_Value;
  engine::Ref<ProgressBar> m_ProgressBar;
  engine::Ref<engine::GameObject> m_Alarm;
  engine::AudioClipRef m_NotEnoughSound;

  void Awake() override;
  void OnDestroy() override;
  void Redraw();
  void Blink();

 private:
  AlarmLight m_alarm;
};

class CabinDrones : public engine::Component {
 public:
  ENGINE_COMPONENT(CabinDrones)
  engine::Ref<SpecialResource> m_resource;
  engine::Ref<engine::Text> m_Value;
  engine::Ref<ProgressBar> m_ProgressBar;
  engine::AudioClipRef m_NotEnoughSound;

  void Awake() override;
  void OnDestroy() override;
  void Redraw();
  void Blink();
};

class CabinSecondaryResource : public engine::Component {
 public:
  ENGINE_COMPONENT(CabinSecondaryResource)
  engine::Ref<SecondaryResource> m_resource;
  engine::Ref<engine::Text> m_Delta;
  engine::Ref<engine::Text> m_Value;
  engine::Ref<ProgressBar> m_ProgressBar;
  engine::Ref<engine::GameObject> m_Alarm;

  void Awake() override;
  void OnDestroy() override;
  void Redraw();
  void RedrawDelta();

 private:
  AlarmLight m_alarm;
};

// Health and strength: value, bar, predicted change, repair costs, alarm.
class CabinParameterWidget : public engine::Component {
 public:
  engine::Ref<Expedition> m_Expedition;
  engine::Ref<engine::Text> m_Delta;
  engine::Ref<engine::Text> m_Value;
  engine::Ref<engine::Text> m_Energy;
  engine::Ref<engine::Text> m_Drones;
  engine::Ref<ProgressBar> m_ProgressBar;
  engine::Ref<engine::GameObject> m_Alarm;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Redraw();
  void RedrawDelta();
  bool AlarmOn() const { return m_alarm.IsOn(); }

 protected:
  virtual GameParameter* Parameter() const = 0;
  virtual int PredictDelta() const = 0;

 private:
  AlarmLight m_alarm;
};

class CabinHealthParameter : public CabinParameterWidget {
 public:
  ENGINE_COMPONENT(CabinHealthParameter)

 protected:
  GameParameter* Parameter() const override;
  int PredictDelta() const override;
};

class CabinStrengthParameter : public CabinParameterWidget {
 public:
  ENGINE_COMPONENT(CabinStrengthParameter)

 protected:
  GameParameter* Parameter() const override;
  int PredictDelta() const override;
};

class CabinExpeditionInfo : public engine::Component {
 public:
  ENGINE_COMPONENT(CabinExpeditionInfo)
  engine::Ref<Expedition> m_Expedition;
  engine::Ref<engine::Text> m_Value;
  engine::Ref<engine::Text> m_EnergyLabel;
  engine::Ref<ProgressBar> m_ProgressBar;
  engine::Ref<engine::Button> m_LeaveButton;  // the panel's first button (the leave control)

  void Start() override;
  void OnDestroy() override;
  void OnTurnEnd();
  void OnExpensesChanged();
  void OnParameterChanged();
  void OnLeaveSector();
  bool LeaveButtonAnimating() const { return m_leaveAnimating; }

 private:
  engine::Button* LeaveButton() const;
  bool m_connected = false;
  bool m_leaveAnimating = false;
};

class PowerUpButton : public engine::Component {
 public:
  ENGINE_COMPONENT(PowerUpButton)
  std::string m_PowerButtonOn, m_PowerButtonOff, m_BackOn, m_BackOff;
  InventoryItemId m_InventoryItemId = InventoryItemId::Unknown;

  void Setup();
  void Setup(int count);
  int GetCount() const;
  void ApplyPowerUp();
};

class CabinPowerupsPanel : public engine::Component {
 public:
  ENGINE_COMPONENT(CabinPowerupsPanel)
  engine::Ref<engine::GameObject> m_shortPanel;
  engine::Ref<engine::GameObject> m_longPanel;
  engine::AudioClipRef m_itemsPanelOpenCloseClip;
  bool m_panelsShownState = false;

  void Awake() override;
  void OnDestroy() override;
  void UpdatePanel();
  void ShowLongPanel();
  void HideLongPanel();
  void TogglePanel();
};

// One expenses-level control of air, food or fuel: selects its level when pressed
// and shows whether its level is the selected one.
class ExpensesLevelButton : public engine::Component {
 public:
  ENGINE_COMPONENT(ExpensesLevelButton)
  engine::Ref<SecondaryResource> m_resource;
  int32_t m_level = 1;  // 0 Economy, 1 Basic, 2 Enhanced
  std::string m_selectedSprite, m_normalSprite;

  void Awake() override;
  void OnDestroy() override;
  void Select();
  void Redraw();
  bool Selected() const;
};

void RegisterCabinWidgetTypes();
