#pragma once
// Shared set-up of the text tests: a clean engine, an in-memory preference store, the
// fixture folder as the assets root, and small text displays standing in for the UI text
// and the 3D text mesh.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Graphic.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/PrefsStore.h"
#include "foundation/EventHub.h"
#include "text/LocalizationManager.h"
#include "text/TextTokenManager.h"

namespace text_test {

inline std::string FixturesDir() { return std::string(STARHIVE_TESTS_DIR) + "/text/fixtures"; }

// A text display that is not a text mesh (the UI text's role).
struct FakeUiText : engine::Component, engine::ITextDisplay {
  ENGINE_COMPONENT(FakeUiText)
  std::string text;
  int writes = 0;
  void SetText(const std::string& t) override {
    text = t;
    ++writes;
  }
  const std::string& GetText() const override { return text; }
};

// Registered under the text mesh's type name.
struct TextMesh : engine::Component, engine::ITextDisplay {
  ENGINE_COMPONENT(TextMesh)
  std::string text;
  void SetText(const std::string& t) override { text = t; }
  const std::string& GetText() const override { return text; }
};

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Isolate();
    previousRoot_ = engine::AssetDatabase::Root();
    engine::AssetDatabase::SetRoot(FixturesDir());
    engine::PrefsStore::Open(":memory:");
  }
  void TearDown() override {
    Isolate();
    engine::PrefsStore::Open(":memory:");
    engine::AssetDatabase::SetRoot(previousRoot_);
  }
  // A new run: the engine's reset takes the hub and the managers with it.
  static void Isolate() { engine::Engine::Reset(); }

  // A manager configured before it comes to life (its Awake loads the file).
  TextUtils::LocalizationManager* MakeManager(const std::string& file = "strings.xml",
                                              const std::function<void(TextUtils::LocalizationManager&)>& configure = {}) {
    auto tree = engine::GameObject::MakeDetached("Localization");
    auto* manager = tree->AddComponent<TextUtils::LocalizationManager>();
    manager->localizationFile = file;
    if (configure) configure(*manager);
    engine::SceneManager::Active().AddRoot(std::move(tree));
    return manager;
  }

  TextUtils::TextTokenManager* MakeTokens(bool global, const std::string& name = "Tokens",
                                          std::vector<TextUtils::TokenIdValueDescriptor> initial = {}) {
    auto tree = engine::GameObject::MakeDetached(name);
    auto* tokens = tree->AddComponent<TextUtils::TextTokenManager>();
    tokens->globalInstance = global;
    tokens->m_initialTokenValues = std::move(initial);
    engine::SceneManager::Active().AddRoot(std::move(tree));
    return tokens;
  }

 private:
  std::string previousRoot_;
};

}  // namespace text_test
