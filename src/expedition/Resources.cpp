/*
 * Holds whole-number resource values within their limits and moves them by turn or by repair.
 * Changes to the current value pass through Clamp, and the value before the last change is kept
 * beside it. Fractional coefficients and penalties are turned into whole amounts by
 * RoundedFloatProduct. Repairs ask the host for energy and drones, change the value, charge the
 * host and only then announce the change.
 */
#include "expedition/Resources.h"

#include <algorithm>
#include <cmath>

#include "foundation/EventHub.h"
#include "foundation/GameServices.h"

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. NaN and infinity give 0, and the
// limit of 9.0e18 keeps the final cast within long long.
long long RoundHalfEven(double value) {
  if (!std::isfinite(value)) return 0;
  double r = std::nearbyint(value);  // default rounding mode: to nearest, ties to even
  if (r >= 9.0e18) return static_cast<long long>(9.0e18);
  if (r <= -9.0e18) return static_cast<long long>(-9.0e18);
  return static_cast<long long>(r);
}

long long RoundedFloatProduct(float coefficient, float amount) {
  const float product = coefficient * amount;  // stored as float: no wider intermediate
  return RoundHalfEven(static_cast<double>(product));
}

// ---- BasicResource ----

int BasicResource::Clamp(long long v) const {
  // Up to the minimum first, then down to the maximum (a maximum below the minimum wins).
  if (v < m_MinValue) v = m_MinValue;
  if (v > m_MaxValue) v = m_MaxValue;
  return static_cast<int>(v);
}

// Moves the alarm threshold along with the maximum but leaves the current value alone; a value
// above a lowered maximum is clamped at its next change.
void BasicResource::SetMaxValue(int v) {
  m_MaxValue = v;
  setMinAlarmValue();
}

void BasicResource::SetCurrentValue(int v) {
  m_PreviousValue = m_CurrentValue;
  m_CurrentValue = Clamp(v);
}

void BasicResource::setMinAlarmValue() {
  // One fifth of the range above the minimum, in whole numbers: 10 to 60 gives 20.
  m_MinAlarmValue = m_MinValue + (m_MaxValue - m_MinValue) / 5;
}

void BasicResource::ResetCurrentValue() {
  m_CurrentValue = Clamp(m_StartValue);
  // Equal values mean that a reset does not look like a gain or a loss.
  m_PreviousValue = m_CurrentValue;
}

int BasicResource::CurrentValueProgress() {
  m_PreviousValue = m_CurrentValue;
  // Widened before adding, so the sum cannot overflow before Clamp limits it.
  m_CurrentValue = Clamp(static_cast<long long>(m_CurrentValue) + m_Delta);
  return m_CurrentValue;
}

std::string BasicResource::ParameterText() const {
  return std::to_string(m_CurrentValue) + "/" + std::to_string(m_MaxValue);
}

void BasicResource::showParameter(engine::ITextDisplay& text) const { text.SetText(ParameterText()); }

void BasicResource::Awake() {
  ResetCurrentValue();
  // A threshold other than 0 that was set beforehand is kept; 0 means it is derived from the
  // range.
  if (m_MinAlarmValue == 0) setMinAlarmValue();
}

void BasicResource::PlaySound(const engine::AudioClipRef& clip) const { game_services::PlaySfx(clip); }

// ---- SecondaryResource ----

int SecondaryResource::ExpensesIndex() const {
  int i = static_cast<int>(m_ExpensesType);
  return std::clamp(i, 0, 2);
}

float SecondaryResource::Penalty() const { return m_Penalties[static_cast<size_t>(ExpensesIndex())]; }

// The expenses level picks the coefficient: 1.5 with a delta of -3 gives -4.5, which rounds to -4.
int SecondaryResource::TurnDelta() const {
  return static_cast<int>(
      RoundedFloatProduct(m_ExpencesCoeff[static_cast<size_t>(ExpensesIndex())], static_cast<float>(m_Delta)));
}

int SecondaryResource::CurrentValueProgress() {
  SetCurrentValue(m_CurrentValue + TurnDelta());
  return m_CurrentValue;
}

void SecondaryResource::setExpensesType(int index) {
  // The controls pass 0, 1 or 2; anything else would index past the arrays.
  m_ExpensesType = static_cast<ExpensesLevelType>(std::clamp(index, 0, 2));
  EventHub::SendSimpleEvent(SimpleEvents::ExpensesTypeChanged);
  PlaySound(m_ModeSwitchSound);
}

// Copies no more values than both sides hold; with a shorter input the remaining coefficients keep
// their old values.
void SecondaryResource::SetExpencesCoeff(const float* values, size_t count) {
  for (size_t i = 0; i < m_ExpencesCoeff.size() && i < count; ++i) m_ExpencesCoeff[i] = values[i];
}

void SecondaryResource::SetPenaltyCoeff(const float* values, size_t count) {
  for (size_t i = 0; i < m_Penalties.size() && i < count; ++i) m_Penalties[i] = values[i];
}

// Trades one energy for m_RepairBy1Energy points. Energy is checked before fullness, so a full
// resource still reports a shortage but is never charged. Close to the maximum the gain is cut
// short while the price stays one energy.
void SecondaryResource::Repair() {
  ResourceHost* host = Host();
  if (!host || host->Ended()) return;
  if (host->CurrentEnergy() <= 0) {
    EventHub::SendSimpleEvent(SimpleEvents::NotEnoughEnergy);
    return;
  }
  if (m_CurrentValue == m_MaxValue) return;
  SetCurrentValue(m_CurrentValue + m_RepairBy1Energy);
  host->ChangeEnergy(-1);
  host->OnParameterValueChanged();
  EventHub::SendSimpleEvent(SimpleEvents::ExpensesTypeChanged);
  PlaySound(m_ButtonSound);
}

// ---- GameParameter ----

int GameParameter::GetDelta(float penalty, int speedIndex, int step) const {
  if (step < m_StartStepForDecreasing) return 0;
  if (speedIndex >= 0 && speedIndex < static_cast<int>(m_SpeedPenalty.size()))
    penalty += m_SpeedPenalty[static_cast<size_t>(speedIndex)];
  long long lost = RoundedFloatProduct(penalty, static_cast<float>(m_MaxValue));
  return static_cast<int>(std::clamp<long long>(m_Delta - lost, INT32_MIN / 2, INT32_MAX / 2));
}

int GameParameter::CurrentValueProgress(float penalty, int speedIndex, int step) {
  SetCurrentValue(m_CurrentValue + GetDelta(penalty, speedIndex, step));
  return m_CurrentValue;
}

int GameParameter::CurrentValueProgress() {
  ResourceHost* host = Host();
  // Index -1 leaves out the speed penalty, and without a host the step counts as 0.
  return CurrentValueProgress(0.0f, -1, host ? host->Step() : 0);
}

void GameParameter::SetSpeedPenalty(const float* values, size_t count) {
  for (size_t i = 0; i < m_SpeedPenalty.size() && i < count; ++i) m_SpeedPenalty[i] = values[i];
}

void GameParameter::Repair() {
  ResourceHost* host = Host();
  if (!host || host->Ended()) return;
  int energy = host->CurrentEnergy();
  int drones = host->DronesAvailable();
  // Both shortages are announced before the joint check, so a player short of energy and drones
  // gets both events, even when the parameter is already full.
  if (energy < m_EnergyForRepairing) EventHub::SendSimpleEvent(SimpleEvents::NotEnoughEnergy);
  if (drones < m_DronesForRepairing) EventHub::SendSimpleEvent(SimpleEvents::NotEnoughDrones);
  if (energy < m_EnergyForRepairing || m_CurrentValue == m_MaxValue || drones < m_DronesForRepairing) return;
  EventHub::SendSimpleEvent(SimpleEvents::Tutorial1);
  SetCurrentValue(m_CurrentValue + m_ParameterRepairQty);
  host->ChangeEnergy(-m_EnergyForRepairing);
  host->ChangeDrones(-m_DronesForRepairing);
  host->OnParameterValueChanged();
  PlaySound(m_ButtonSound);
}
