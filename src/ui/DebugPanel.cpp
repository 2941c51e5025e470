/*
 * Keeps a short tail of the log and writes it into one text together with the frame rate and the
 * open dialogs. The log sink is connected from Awake to OnDestroy, so lines logged while the panel
 * is disabled are there when it is shown again. Update counts frames and redraws at intervals of
 * real time, independent of the time scale.
 */
#include "ui/DebugPanel.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "ui/DialogManager.h"

void DebugPanel::Awake() {
  if (m_sink) return;
  engine::Ref<DebugPanel> self(this);
  m_sink = engine::Log::AddSink([self](const engine::LogEntry& entry) {
    DebugPanel* panel = self.Get();
    if (!panel) return;
    // The oldest lines drop out first, and one line stays even when m_maxLines is zero or
    // negative.
    panel->m_lines.push_back(std::string(engine::LogLevelName(entry.level)) + ": " + engine::Log::Neutralize(entry.message));
    while (static_cast<int>(panel->m_lines.size()) > std::max(1, panel->m_maxLines)) panel->m_lines.pop_front();
  });
}

void DebugPanel::OnDestroy() {
  if (m_sink) engine::Log::RemoveSink(m_sink);
  m_sink = 0;
}

void DebugPanel::OnEnable() {
  // Restarting the window keeps the time spent disabled out of the next average.
  m_fpsSince = engine::Time::realtimeSinceStartup();
  m_fpsFrames = 0;
  Redraw();
}

void DebugPanel::Update() {
  ++m_fpsFrames;
  double now = engine::Time::realtimeSinceStartup();
  if (now - m_fpsSince >= 1.0) {
    // Divides by the time really elapsed, not by one second: 90 frames in 1.5 s give 60.
    m_fps = static_cast<float>(m_fpsFrames / (now - m_fpsSince));
    m_fpsSince = now;
    m_fpsFrames = 0;
  }
  if (now >= m_nextRedraw) Redraw();
}

std::string DebugPanel::Compose() const {
  std::string out = fmt::format("{:.0f} fps   scene {}   time scale {:.2f}\n", m_fps, engine::SceneManager::ActiveName(),
                                engine::Time::timeScale());
  out += "dialogs:";
  bool any = false;
  if (DialogManager* manager = DialogManager::Instance()) {
    for (DialogBase* d : manager->OpenedDialogs()) {
      out += std::string(" ") + std::string(d->TypeName()) + (d->IsClosing() ? " (closing)" : "");
      any = true;
    }
  }
  if (!any) out += " none";
  for (const std::string& line : m_lines) out += "\n" + line;
  return out;
}

void DebugPanel::Redraw() {
  m_nextRedraw = engine::Time::realtimeSinceStartup() + m_refreshInterval;
  if (engine::Text* text = m_text.Get()) text->SetText(Compose());
}
