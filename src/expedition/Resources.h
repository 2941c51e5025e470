#pragma once
// The seven bounded quantities of a running expedition: energy (PrimaryResource),
// air, food and fuel (SecondaryResource), drones (SpecialResource), health and
// strength (GameParameter). Every assignment clamps into [min, max].
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Graphic.h"

// What the resources need of the expedition controller. The controller
// implements it; tests can supply a small stand-in.
class ResourceHost : public engine::Component {
 public:
  virtual int CurrentEnergy() const = 0;
  virtual int DronesAvailable() const = 0;
  // Change the value and count the amount in the statistics.
  virtual void ChangeEnergy(int delta) = 0;
  virtual void ChangeDrones(int delta) = 0;
  // Sends ParameterValueChanged and re-evaluates the total alarm.
  virtual void OnParameterValueChanged() = 0;
  // Turns made so far in the sector.
  virtual int Step() const = 0;
  // The flight is over: repairs change nothing any more.
  virtual bool Ended() const { return false; }
};

class BasicResource : public engine::Component {
 public:
  ENGINE_COMPONENT(BasicResource)
  std::string m_Icon;  // picture asset path
  int32_t m_StartValue = 0;
  int32_t m_CurrentValue = 0;
  int32_t m_MinValue = 0;
  int32_t m_MaxValue = 0;
  int32_t m_Delta = 0;
  engine::Ref<ResourceHost> m_Expedition;
  int32_t m_MinAlarmValue = 0;
  engine::AudioClipRef m_ButtonSound;  // may be empty
  int32_t m_PreviousValue = 0;

  // Per-turn change as the widgets show it: the negated m_Delta here.
  virtual int Delta() const { return -m_Delta; }
  int StartValue() const { return m_StartValue; }
  void SetStartValue(int v) { m_StartValue = v; }
  int MaxValue() const { return m_MaxValue; }
  // Also recomputes the alarm threshold; the current value is not re-clamped.
  void SetMaxValue(int v);
  int CurrentValue() const { return m_CurrentValue; }
  // Records the old value as previous (even when unchanged) and stores the clamped value.
  void SetCurrentValue(int v);
  int PrevValue() const { return m_PreviousValue; }
  int MinValue() const { return m_MinValue; }
  int MinAlarmValue() const { return m_MinAlarmValue; }

  // min + (max - min) / 5, truncated.
  void setMinAlarmValue();
  void ResetCurrentValue();
  // One turn: current += m_Delta (clamped); returns the new value.
  virtual int CurrentValueProgress();
  // "35/120"
  std::string ParameterText() const;
  void showParameter(engine::ITextDisplay& text) const;

  void Awake() override;

  int Clamp(long long v) const;

 protected:
  ResourceHost* Host() const { return m_Expedition.Get(); }
  void PlaySound(const engine::AudioClipRef& clip) const;
};

class PrimaryResource : public BasicResource {
 public:
  ENGINE_COMPONENT(PrimaryResource)
  // Energy produced per turn.
  int Delta() const override { return m_Delta; }
};

// Marks the drone counter.
class SpecialResource : public BasicResource {
 public:
  ENGINE_COMPONENT(SpecialResource)
};

class SecondaryResource : public BasicResource {
 public:
  ENGINE_COMPONENT(SecondaryResource)
  enum class ExpensesLevelType : int32_t { Economy = 0, Basic = 1, Enhanced = 2 };

  int32_t m_RepairBy1Energy = 0;
  engine::AudioClipRef m_ModeSwitchSound;
  ExpensesLevelType m_ExpensesType = ExpensesLevelType::Basic;
  std::array<float, 3> m_ExpencesCoeff{0.7f, 1.0f, 1.5f};
  std::array<float, 3> m_Penalties{0.6f, 0.2f, 0.0f};

  ExpensesLevelType ExpensesType() const { return m_ExpensesType; }
  int ExpensesIndex() const;
  float Penalty() const;
  // Signed change of one turn at the selected level: coefficient x m_Delta, rounded half to even.
  int TurnDelta() const;
  int CurrentValueProgress() override;
  // The action of the level controls (0, 1, 2): stores, sends ExpensesTypeChanged, plays the switch sound.
  void setExpensesType(int index);
  // The three level controls, bindable without an argument.
  void setExpensesEconomy() { setExpensesType(0); }
  void setExpensesBasic() { setExpensesType(1); }
  void setExpensesEnhanced() { setExpensesType(2); }
  void SetExpencesCoeff(const float* values, size_t count);
  void SetPenaltyCoeff(const float* values, size_t count);
  template <size_t N>
  void SetExpencesCoeff(const std::array<float, N>& v) { SetExpencesCoeff(v.data(), N); }
  template <size_t N>
  void SetPenaltyCoeff(const std::array<float, N>& v) { SetPenaltyCoeff(v.data(), N); }
  // One unit of energy restores m_RepairBy1Energy.
  void Repair();
};

class GameParameter : public BasicResource {
 public:
  ENGINE_COMPONENT(GameParameter)
  int32_t m_ParameterRepairQty = 0;
  int32_t m_DronesForRepairing = 0;
  int32_t m_EnergyForRepairing = 0;
  int32_t m_StartStepForDecreasing = 0;
  // Extra fraction of the maximum lost per turn, by fuel level 0..2, or 3 when standing still.
  std::array<float, 4> m_SpeedPenalty{0, 0, 0, 0};

  int DronesForRepairing() const { return m_DronesForRepairing; }
  int EnergyForRepairing() const { return m_EnergyForRepairing; }
  int RepairQty() const { return m_ParameterRepairQty; }

  // Change of one turn: 0 before m_StartStepForDecreasing; otherwise
  // m_Delta - round((penalty + speed penalty) x max).
  int GetDelta(float penalty, int speedIndex, int step) const;
  int CurrentValueProgress(float penalty, int speedIndex, int step);
  // Penalty 0, speed index -1, the expedition's current step.
  int CurrentValueProgress() override;
  void SetSpeedPenalty(const float* values, size_t count);
  template <size_t N>
  void SetSpeedPenalty(const std::array<float, N>& v) { SetSpeedPenalty(v.data(), N); }
  // Drones and energy restore m_ParameterRepairQty.
  void Repair();
};

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, -4.5 -> -4).
long long RoundHalfEven(double value);
// A designer coefficient times an amount, multiplied in 32-bit floats (the type the
// coefficients are stored in), then rounded half to even. In float 0.7 x -5 is exactly
// -3.5 and rounds to -4; the same product in double is -3.4999999 and would give -3.
long long RoundedFloatProduct(float coefficient, float amount);
