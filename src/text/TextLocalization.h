#pragma once
// The localized label: holds a string id, shows its text in the current language with live
// token values put in, and shows it again when a token or the language changes. The text is
// written into the object's text display: a 3D text mesh (the "TextMesh" component) if the
// object has one, else any other text display (the UI text).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Graphic.h"
#include "text/LocalizationEntry.h"

namespace TextUtils {

class TextTokenResolver;
class LocalizationManager;

// Adapter to the text display a label writes into.
class TextSetter {
 public:
  virtual ~TextSetter() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string GetText() const = 0;
  // False once the display's component is gone.
  virtual bool IsValid() const = 0;
};

// Shared part of the two adapters: a display component watched through a Ref.
class DisplaySetter : public TextSetter {
 public:
  DisplaySetter(engine::Component* component, engine::ITextDisplay* display) : component_(component), display_(display) {}
  void SetText(const std::string& text) override {
    if (IsValid()) display_->SetText(text);
  }
  std::string GetText() const override { return IsValid() ? display_->GetText() : std::string(); }
  bool IsValid() const override { return static_cast<bool>(component_); }
  engine::Component* Component() const { return component_.Get(); }

 private:
  engine::Ref<engine::Component> component_;
  engine::ITextDisplay* display_;
};

// Writes into a 3D text mesh.
class TextMeshSetter : public DisplaySetter {
 public:
  TextMeshSetter(engine::Component* textMesh, engine::ITextDisplay* display) : DisplaySetter(textMesh, display) {}
  engine::Component* textMesh() const { return Component(); }
};

// Writes into a user-interface text.
class UiTextSetter : public DisplaySetter {
 public:
  UiTextSetter(engine::Component* uiText, engine::ITextDisplay* display) : DisplaySetter(uiText, display) {}
  engine::Component* uiText() const { return Component(); }
};

class TextLocalization : public engine::Component {
 public:
  ENGINE_COMPONENT(TextLocalization)

  // The type name of the 3D text mesh component, preferred over other displays.
  static constexpr std::string_view kTextMeshTypeName = "TextMesh";

  // ---- designer settings ----
  // With no id assigned, the display's text at start is taken as the id.
  bool hasTextId = true;
  // Show the text without putting token values in.
  bool doNotResolveTokens = false;
  // The string id; unset is distinct from the empty id.
  std::optional<std::string> stringID;
  // Put between the texts of several ids.
  std::string m_multiLineDelimiter = "\n";

  void Start() override;
  void OnDestroy() override;

  // The id shown ("" when unset or when several ids are shown).
  std::string TextID() const { return stringID.value_or(std::string()); }
  // Trims the id of surrounding white space, stores it and shows its text.
  void SetTextID(std::string_view value);
  // Shows the texts of several ids joined by m_multiLineDelimiter.
  void SetMultipleTextIDs(const std::vector<std::string>& textIds);
  // The parts of a composite id "A+B+C", each trimmed.
  static std::vector<std::string> SplitCompositeId(std::string_view compositeId);
  // Shows a composite id: one id as SetTextID, several as SetMultipleTextIDs.
  void SetCompositeTextID(std::string_view compositeId);

  // The text shown now, tokens resolved.
  const std::string& stringValue() const { return m_finalStringValue; }
  // The display adapter, looked up when missing (nullptr and a warning when there is none).
  TextSetter* stringSetter();
  bool IsInitialized() const { return m_isInitialized; }

  void OnLanguageChanged(const std::string& newLangId);
  void OnTokenResolverStringChanged(const std::string& newStringValue);
  void CheckIfInitialized();
  void SetNewText(const std::vector<LocalizationEntryPtr>& strInfos);

 private:
  LocalizationEntryPtr Lookup(const std::string& id) const;
  void DropResolver();

  std::unique_ptr<TextSetter> m_stringSetter;
  std::shared_ptr<TextTokenResolver> m_tokenResolver;
  int m_resolverListener = 0;
  std::string m_finalStringValue;
  bool m_isInitialized = false;
  // The ids shown through SetMultipleTextIDs, re-read on a language change.
  std::vector<std::string> m_multipleIds;
  // The language listener and the manager it was registered with.
  int eventHandlerDelegate = 0;
  engine::Ref<LocalizationManager> m_languageSource;
};

}  // namespace TextUtils
