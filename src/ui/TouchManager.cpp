/*
 * Keeps the first finger's pressure as a fraction, refreshed each frame and read through the
 * singleton.
 */
#include "ui/TouchManager.h"


#include "engine/input/Input.h"

float TouchManager::CurrentPressure() {
  TouchManager* m = Instance();
  return m ? m->m_pressureCoef : 0.0f;
}

void TouchManager::Awake() {
  SingletonSimple<TouchManager>::Awake();
  m_isPressureSupported = engine::Input::touchPressureSupported();
}

void TouchManager::Update() {
  // A duplicate manager stops here, so only the registered one does the work.
  if (s_instance.Get() != this) return;
  // Desktop devices report pressure support only once a finger has pressed with it.
  if (!m_isPressureSupported) m_isPressureSupported = engine::Input::touchPressureSupported();
  if (!m_isPressureSupported) {
    m_pressureCoef = 0;
    return;
  }
  if (engine::Input::touchCount() == 0) {
    m_pressureCoef = 0;
    return;
  }
  engine::Touch t = engine::Input::GetTouch(0);
  // Pressure 1 of a maximum 4 gives 0.25; a zero maximum would otherwise divide by zero.
  m_pressureCoef = t.maximumPossiblePressure > 0 ? t.pressure / t.maximumPossiblePressure : 0.0f;
}
