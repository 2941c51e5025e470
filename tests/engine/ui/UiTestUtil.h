#pragma once
// Fixture pieces for headless UI tests: a clean engine with the UI types and the
// per-frame UI work installed, and helpers to build small canvases in code.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRuntime.h"
#include "engine/ui/UiTypes.h"

namespace uitest {

class UiFixture : public ::testing::Test {
 public:
  void SetUp() override {
    engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
    engine::Screen::SetSize(1920, 1080);
    engine::RegisterUiTypes();
    engine::InstallUiRuntime();
  }
  void TearDown() override {
    engine::Engine::Reset();  // the scenes go while the runtime is installed
    engine::RemoveUiRuntime();
  }

  // A root overlay canvas (no scaler: one canvas unit is one pixel).
  engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
    engine::GameObject* c = engine::CreateObject(name);
    auto* canvas = c->AddComponent<engine::Canvas>();
    canvas->m_sortingOrder = order;
    return c;
  }

  // A child with a RectTransform placed by centre and size, measured from the parent's centre.
  static engine::GameObject* MakeRect(engine::GameObject* parent, const std::string& name, engine::Vec2 centre,
                                      engine::Vec2 size) {
    engine::GameObject* o = parent->CreateChild(name);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->m_sizeDelta = size;
    rt->SetAnchoredPosition(centre);
    return o;
  }

  static engine::Image* AddImage(engine::GameObject* o) { return o->AddComponent<engine::Image>(); }

  static void Tap(engine::Vec2 p) {
    engine::Input::InjectPointerMove(p);
    engine::Input::InjectPointerDown(p);
    engine::Engine::RunFrames(1);
    engine::Input::InjectPointerUp(p);
    engine::Engine::RunFrames(1);
  }

  // Screen point of an object's rectangle centre.
  static engine::Vec2 Centre(engine::GameObject* o) { return o->GetComponent<engine::RectTransform>()->ScreenCenter(); }
};

}  // namespace uitest
