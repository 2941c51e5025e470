#pragma once
// Small interfaces that let tweens, text components and dialogs work with any
// drawable without knowing the UI classes.
#include <string>

#include "engine/core/Math.h"

namespace engine {

// Anything with a tint colour (images, texts, sprites).
class IColorTarget {
 public:
  virtual ~IColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color c) = 0;
};

// Anything with a group opacity (a CanvasGroup-style panel).
class IAlphaTarget {
 public:
  virtual ~IAlphaTarget() = default;
  virtual float GetAlpha() const = 0;
  virtual void SetAlpha(float a) = 0;
};

// A text display: a UI text or a 3D text mesh.
class ITextDisplay {
 public:
  virtual ~ITextDisplay() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual const std::string& GetText() const = 0;
};

}  // namespace engine
