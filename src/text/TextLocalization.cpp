/*
 * Turns string ids into the text on an object's display and keeps that text current. A change of
 * id or language goes through Lookup, which fetches the entries, and then SetNewText, which joins
 * them, asks a token manager for a resolver and writes the result to the display. Later token
 * changes skip both steps and arrive as finished text in OnTokenResolverStringChanged. The methods
 * that take ids run CheckIfInitialized first, so an id may be assigned before Start.
 */
#include "text/TextLocalization.h"

#include "engine/core/Log.h"
#include "text/LocalizationManager.h"
#include "text/TextTokenManager.h"

namespace TextUtils {

namespace {
// Text of nothing but white space gives an empty string; inner spaces stay, so " a b " gives "a
// b".
std::string Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  size_t last = s.find_last_not_of(kSpace);
  return std::string(s.substr(first, last - first + 1));
}
}  // namespace

void TextLocalization::Start() { CheckIfInitialized(); }

void TextLocalization::OnDestroy() {
  DropResolver();
  // A listener id means something only to the manager that gave it, so the remembered manager is
  // asked, not Instance(), which may be another one by now. Ids start at 1, so 0 stands for not
  // registered.
  if (eventHandlerDelegate != 0 && !LocalizationManager::IsQuiting()) {
    if (LocalizationManager* manager = m_languageSource.Get()) manager->RemoveLanguageChangedListener(eventHandlerDelegate);
  }
  eventHandlerDelegate = 0;
  m_languageSource.Reset();
}

TextSetter* TextLocalization::stringSetter() {
  // The adapter is kept until its component is gone; after that, or after a failed search, the
  // next call searches again.
  if (m_stringSetter && m_stringSetter->IsValid()) return m_stringSetter.get();
  m_stringSetter.reset();
  engine::Component* meshComponent = nullptr;
  engine::ITextDisplay* meshDisplay = nullptr;
  engine::Component* uiComponent = nullptr;
  engine::ITextDisplay* uiDisplay = nullptr;
  for (engine::ITextDisplay* display : gameObject()->GetComponents<engine::ITextDisplay>()) {
    auto* component = dynamic_cast<engine::Component*>(display);
    // DisplaySetter watches a component to learn that its display is gone, so a display that is
    // not a component is passed over.
    if (!component) continue;
    if (component->TypeName() == kTextMeshTypeName) {
      // The first display of each kind wins. Both are kept until the loop ends because a mesh
      // found late still goes before a UI text found early.
      if (!meshDisplay) meshComponent = component, meshDisplay = display;
    } else if (!uiDisplay) {
      uiComponent = component, uiDisplay = display;
    }
  }
  if (meshDisplay) {
    m_stringSetter = std::make_unique<TextMeshSetter>(meshComponent, meshDisplay);
  } else if (uiDisplay) {
    m_stringSetter = std::make_unique<UiTextSetter>(uiComponent, uiDisplay);
  } else {
    engine::Log::Warning("TextLocalizatro failed! Can't find any text component for object " + gameObject()->Name());
  }
  return m_stringSetter.get();
}

void TextLocalization::CheckIfInitialized() {
  if (m_isInitialized) return;
  // Set before the work, so set-up is tried only once: a label without a display returns below and
  // registers no language listener.
  m_isInitialized = true;
  TextSetter* setter = stringSetter();
  if (!setter) return;
  // An id that is already set, even an empty one, is kept. With none, a display reading menu.play
  // makes menu.play the id.
  if (!stringID) stringID = hasTextId ? setter->GetText() : std::string();
  if (LocalizationManager* manager = LocalizationManager::Instance()) {
    // The manager keeps the handler and may call it after the label is gone, so it holds a Ref,
    // which then gives null, and not a bare pointer.
    engine::Ref<TextLocalization> self(this);
    eventHandlerDelegate = manager->AddLanguageChangedListener([self](const std::string& langId) {
      if (TextLocalization* label = self.Get()) label->OnLanguageChanged(langId);
    });
    m_languageSource = engine::Ref<LocalizationManager>(manager);
  }
  SetNewText({Lookup(*stringID)});
}

void TextLocalization::SetTextID(std::string_view value) {
  CheckIfInitialized();
  // OnLanguageChanged prefers this list, so ids left in it would come back at the next language
  // change.
  m_multipleIds.clear();
  stringID = Trim(value);
  SetNewText({Lookup(*stringID)});
}

void TextLocalization::SetMultipleTextIDs(const std::vector<std::string>& textIds) {
  CheckIfInitialized();
  stringID = std::string();
  m_multipleIds.clear();
  std::vector<LocalizationEntryPtr> entries;
  entries.reserve(textIds.size());
  for (const std::string& id : textIds) {
    m_multipleIds.push_back(Trim(id));
    entries.push_back(Lookup(m_multipleIds.back()));
  }
  SetNewText(entries);
}

// There is at least one part, which SetCompositeTextID relies on when it takes front(): "A + B"
// gives "A" and "B", "A+" gives "A" and an empty id, and an empty string gives one empty id.
std::vector<std::string> TextLocalization::SplitCompositeId(std::string_view compositeId) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t plus = compositeId.find('+', start);
    parts.push_back(Trim(compositeId.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start)));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  return parts;
}

void TextLocalization::SetCompositeTextID(std::string_view compositeId) {
  std::vector<std::string> parts = SplitCompositeId(compositeId);
  if (parts.size() == 1) SetTextID(parts.front());
  else SetMultipleTextIDs(parts);
}

void TextLocalization::OnLanguageChanged(const std::string& /*newLangId*/) {
  // Several ids are remembered and re-read as well, so a joined label follows the language too.
  if (!m_multipleIds.empty()) {
    std::vector<LocalizationEntryPtr> entries;
    entries.reserve(m_multipleIds.size());
    for (const std::string& id : m_multipleIds) entries.push_back(Lookup(id));
    SetNewText(entries);
    return;
  }
  SetNewText({Lookup(TextID())});
}

void TextLocalization::OnTokenResolverStringChanged(const std::string& newStringValue) {
  // Tokens are already put in here. Going through SetNewText instead would drop the very resolver
  // that is calling.
  m_finalStringValue = newStringValue;
  if (TextSetter* setter = stringSetter()) setter->SetText(m_finalStringValue);
}

LocalizationEntryPtr TextLocalization::Lookup(const std::string& id) const {
  if (LocalizationManager* manager = LocalizationManager::Instance()) return manager->GetString(id);
  // No manager (the game is shutting down): show the id itself.
  if (id.empty()) return std::make_shared<const LocalizationEntry>(LocalizationEntry::Borrowing("", "empty string", ""));
  return std::make_shared<const LocalizationEntry>("error", "ID Not found", id, 1.0f);
}

void TextLocalization::DropResolver() {
  // The listener goes first because the resolver can outlive this pointer while it is announcing;
  // without its listener it can no longer overwrite newer text.
  if (m_tokenResolver) {
    m_tokenResolver->RemoveProcessedStringChangedListener(m_resolverListener);
    m_tokenResolver.reset();
  }
  m_resolverListener = 0;
}

void TextLocalization::SetNewText(const std::vector<LocalizationEntryPtr>& strInfos) {
  DropResolver();
  std::string text;
  for (size_t i = 0; i < strInfos.size(); ++i) {
    // The delimiter depends on position, not content: an empty text between two others still
    // leaves its own empty line with the default delimiter.
    if (i > 0) text += m_multiLineDelimiter;
    if (strInfos[i]) text += strInfos[i]->stringValue();
  }
  if (!doNotResolveTokens) {
    TextTokenManager* tokens = gameObject()->GetComponent<TextTokenManager>();
    // A manager on the label's own object comes first. Its resolvers know the global tokens too,
    // so nothing is lost by not asking the global one.
    if (!tokens) tokens = TextTokenManager::GlobalInstance();
    if (tokens) {
      m_tokenResolver = tokens->ResolverForString(text);
      text = m_tokenResolver->GetProcessedString();
      engine::Ref<TextLocalization> self(this);
      m_resolverListener = m_tokenResolver->AddProcessedStringChangedListener([self](const std::string& value) {
        if (TextLocalization* label = self.Get()) label->OnTokenResolverStringChanged(value);
      });
    }
  }
  m_finalStringValue = std::move(text);
  if (TextSetter* setter = stringSetter()) setter->SetText(m_finalStringValue);
}

}  // namespace TextUtils
