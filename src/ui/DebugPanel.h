#pragma once
// The developer panel of debug builds (toggled by DialogManager::ToggleDebugPanel,
// F3 in a debug build): the frame rate, the scene, the open dialogs and the
// latest log lines.
#include <deque>
#include <string>

#include "engine/core/GameObject.h"

namespace engine {
class Text;
}

class DebugPanel : public engine::Component {
 public:
  ENGINE_COMPONENT(DebugPanel)

  engine::Ref<engine::Text> m_text;
  int m_maxLines = 12;
  float m_refreshInterval = 0.25f;  // seconds of real time between redraws

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  // The panel's text now (tests).
  std::string Compose() const;
  const std::deque<std::string>& Lines() const { return m_lines; }

 private:
  void Redraw();

  std::deque<std::string> m_lines;
  int m_sink = 0;
  double m_nextRedraw = 0;
  double m_fpsSince = 0;
  int m_fpsFrames = 0;
  float m_fps = 0;
};
