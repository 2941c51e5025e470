#pragma once
// Small components and a field context shared by the tween, animation, audio
// and pool tests.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Graphic.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/AssetDatabase.h"

namespace engine::test {

// A tinted thing, like an image.
class ColorBox : public Component, public IColorTarget {
 public:
  ENGINE_COMPONENT(ColorBox)
  Color color{1, 1, 1, 1};
  int sets = 0;
  Color GetColor() const override { return color; }
  void SetColor(Color c) override {
    color = c;
    ++sets;
  }
};

// A panel with a group opacity.
class AlphaGroup : public Component, public IAlphaTarget {
 public:
  ENGINE_COMPONENT(AlphaGroup)
  float alpha = 1;
  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
};

// Counts its lifecycle calls.
class LifeCounter : public Component {
 public:
  ENGINE_COMPONENT(LifeCounter)
  int awakes = 0, enables = 0, disables = 0;
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

// Collects problems; asset paths resolve through the asset database.
class FakeFieldContext : public FieldContext {
 public:
  std::vector<std::string> problems;
  std::vector<std::pair<std::string, std::function<void(GameObject*)>>> pending;

  void ResolveLater(std::string path, std::function<void(GameObject*)> assign) override {
    pending.emplace_back(std::move(path), std::move(assign));
  }
  void Problem(std::string message) override { problems.push_back(std::move(message)); }
  std::string AssetPath(std::string_view path) override {
    auto norm = AssetDatabase::NormalizePath(path);
    if (!norm) {
      Problem("unsafe asset path \"" + std::string(path) + "\"");
      return {};
    }
    if (!AssetDatabase::Exists(*norm)) {
      Problem("missing asset \"" + std::string(path) + "\"");
      return {};
    }
    return *norm;
  }
  bool HasProblem(const std::string& part) const {
    for (auto& p : problems)
      if (p.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace engine::test
