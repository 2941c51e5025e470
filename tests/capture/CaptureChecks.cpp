/*
 * Takes numbered screenshots of game states and checks the texts visible in each. ReadCommandLine
 * must come first, because it sets the screen size and output directory that the other functions
 * share. Shot then lets the game settle, confirms the expected dialog, calls CheckTexts and saves
 * the picture. Findings are collected in problems and do not stop the run, whereas Unreachable
 * ends the process.
 */
#include "CaptureChecks.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/SoftwareTarget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "expedition/ExpeditionDialogs.h"
#include "ui/DialogManager.h"

namespace capture {

int W = 0, H = 0;
std::string lang, outDir;
std::vector<std::string> problems;
int shotNumber = 0;
const char* programName = "capture";

namespace {

// The search starts at the object itself and climbs to the root. Disabled masks do not count,
// since they clip nothing.
bool Masked(engine::GameObject* o) {
  for (engine::GameObject* p = o; p; p = p->Parent())
    if (auto* m = p->GetComponent<engine::RectMask2D>(); m && m->isActiveAndEnabled()) return true;
  return false;
}

// Where a text's letters are on the screen: its laid-out block aligned in its box.
engine::Rect Ink(engine::Text* t, engine::RectTransform* rt) {
  const engine::Rect box = rt->rect();
  const engine::Rect screen = rt->ScreenRect();
  const engine::TextLayoutResult& layout = t->CurrentLayout();
  // Converts layout units to screen units; an empty box gets scale 1 to avoid dividing by zero.
  const float sx = box.w > 0 ? screen.w / box.w : 1, sy = box.h > 0 ? screen.h / box.h : 1;
  const float w = std::min(layout.width, box.w) * sx, h = std::min(layout.height, box.h) * sy;
  // Alignment values run row by row, three to a row: 5 gives column 2 and row 1, so right and
  // vertically centred.
  const int a = static_cast<int>(t->m_alignment);
  const float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;  // 0 left/top, 0.5 centre, 1 right/bottom
  // Screen y grows upwards, hence 1 - fy: in a box 100 high, a 20 high text aligned to the top
  // starts at y + 80.
  return {screen.x + (screen.w - w) * fx, screen.y + (screen.h - h) * (1 - fy), w, h};
}

// Boxes that are apart give a negative extent. Sharing up to one unit is tolerated, so touching
// edges are not reported.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 1 && h > 1;
}

}  // namespace

std::string Excerpt(const std::string& text, size_t bytes) {
  // The limit counts bytes, so the cut moves back off UTF-8 continuation bytes. With a limit of 2,
  // "aé" (three bytes) is cut to "a" plus the ellipsis, not in the middle of the é.
  size_t cut = std::min(text.size(), bytes);
  while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut < text.size() ? text.substr(0, cut) + "…" : text;
}

void Problem(const std::string& state, const std::string& what) { problems.push_back(state + ": " + what); }

void CheckTexts(const std::string& state) {
  static const std::regex token("%[A-Z0-9_]+%");
  static const std::regex textId("\\bID_[A-Z0-9_]+");
  // Sizes and positions read below must reflect the latest texts.
  engine::LayoutSystem::UpdateAll();
  struct Shown {
    engine::Text* text;
    engine::Rect ink;
  };
  std::vector<Shown> shown;
  for (engine::Text* t : engine::FindObjectsOfType<engine::Text>()) {
    if (!t->isActiveAndEnabled() || t->text().empty() || t->m_color.a <= 0) continue;
    engine::GameObject* o = t->gameObject();
    const std::string where = o->Path() + " ('" + Excerpt(t->text(), 40) + "')";
    if (std::regex_search(t->text(), token)) Problem(state, where + " shows a raw token");
    if (std::regex_search(t->text(), textId)) Problem(state, where + " shows a text id");
    auto* rt = o->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    engine::Rect s = rt->ScreenRect();
    // Masked texts may reach past the screen, as scrolled content does; others get one unit of
    // tolerance.
    if (!Masked(o) && (s.x < -1 || s.y < -1 || s.x + s.w > W + 1 || s.y + s.h > H + 1))
      Problem(state, where + " lies outside the screen");
    const engine::Rect box = rt->rect();
    const engine::TextLayoutResult& layout = t->CurrentLayout();
    if (layout.height > box.h + 2)
      Problem(state, where + " needs " + std::to_string(static_cast<int>(layout.height)) + " units of height, has " +
                         std::to_string(static_cast<int>(box.h)));
    // Width matters only in Overflow mode; wrapped text grows in height instead, which the
    // previous check covers.
    if (t->m_horizontalOverflow == engine::HorizontalWrapMode::Overflow && layout.width > box.w + 2)
      Problem(state, where + " needs " + std::to_string(static_cast<int>(layout.width)) + " units of width, has " +
                         std::to_string(static_cast<int>(box.w)));
    shown.push_back({t, Ink(t, rt)});
  }
  // Texts side by side in one control or panel (a button's label and its key hint) must not run into each other.
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      engine::GameObject* a = shown[i].text->gameObject();
      engine::GameObject* b = shown[j].text->gameObject();
      // Only siblings are compared, each pair once.
      if (a->Parent() == b->Parent() && Overlap(shown[i].ink, shown[j].ink))
        Problem(state, a->Path() + " ('" + Excerpt(shown[i].text->text(), 24) + "') runs into " + b->Path());
    }
}

void Frames(int n) { engine::Engine::RunFrames(n); }

void Shot(const std::string& state, const std::string& dialog) {
  Frames(90);
  if (!dialog.empty()) {
    // A dialog may be listed in either of two places, and one match is enough. If it is missing,
    // that is noted and the picture is still taken.
    bool open = false;
    for (const DialogModelBase* d : ExpeditionDialogs::OpenDialogs())
      if (d->TypeName() == dialog) open = true;
    if (DialogManager* m = DialogManager::Instance())
      for (const DialogBase* d : m->OpenedDialogs())
        if (d->TypeName() == dialog) open = true;
    if (!open) Problem(state, dialog + " is not open");
  }
  CheckTexts(state);
  engine::SoftwareTarget target(W, H);
  target.DrawScenes();
  char name[64];
  std::snprintf(name, sizeof name, "%02d_%s.png", ++shotNumber, state.c_str());
  const std::string path = outDir + "/" + name;
  // The surface is used only if the target is ok.
  if (!target.ok() || IMG_SavePNG(target.surface(), path.c_str()) != 0)
    Problem(state, "cannot write " + path + ": " + SDL_GetError());
}

[[noreturn]] void Unreachable(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", programName, why.c_str());
  std::exit(2);
}

bool ReadCommandLine(int argc, char** argv, const char* program) {
  programName = program;
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT LANGUAGE OUT_DIR\n", program);
    return false;
  }
  W = std::atoi(argv[1]);
  H = std::atoi(argv[2]);
  lang = argv[3];
  outDir = argv[4];
  // atoi turns non-numeric text into 0, so that is rejected here too, before any old picture is
  // deleted.
  if (W < 320 || H < 240) Unreachable("the screen must be at least 320x240");
  std::filesystem::create_directories(outDir);
  // Pictures of an earlier run would mix with this one's when the states change.
  for (const auto& f : std::filesystem::directory_iterator(outDir))
    if (f.path().extension() == ".png") std::filesystem::remove(f.path());
  return true;
}

}  // namespace capture
