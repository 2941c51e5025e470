#pragma once
// Touch pressure of the first finger, as a fraction of the most the device can
// report. Read by the long-press triggers' pressure levels.
#include "foundation/Singleton.h"

class TouchManager : public SingletonSimple<TouchManager> {
 public:
  ENGINE_COMPONENT(TouchManager)

  static TouchManager* Instance() { return s_instance.Get(); }

  bool IsPressureSupported() const { return m_isPressureSupported; }
  // 0 when nothing touches the screen or pressure is not supported.
  float PressureCoef() const { return m_pressureCoef; }
  // The current pressure of the manager, 0 without one.
  static float CurrentPressure();

  void Awake() override;
  void Update() override;

 private:
  bool m_isPressureSupported = false;
  float m_pressureCoef = 0;
};
