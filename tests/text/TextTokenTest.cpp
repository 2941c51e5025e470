// Text tokens: parsing a text into pieces, live updates, local tokens hiding global ones,
// tokens registered or removed after a text was parsed, providers, and weak ownership.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "engine/core/Log.h"

using namespace TextUtils;
using text_test::TextTest;

namespace {

// Records every announcement of a resolver.
struct Recorder {
  std::shared_ptr<TextTokenResolver> resolver;
  std::vector<std::string> heard;
  Recorder(TextTokenManager* manager, const std::string& text) : resolver(manager->ResolverForString(text)) {
    resolver->AddProcessedStringChangedListener([this](const std::string& s) { heard.push_back(s); });
  }
  const std::string& Text() const { return resolver->GetProcessedString(); }
};

struct Piece {
  int first, last;
  std::string text;
  bool token;
  bool operator==(const Piece&) const = default;
};

std::vector<Piece> Pieces(const std::shared_ptr<TextTokenResolver>& r) {
  std::vector<Piece> out;
  auto* impl = dynamic_cast<TextTokenManager::TextTokenResolverImpl*>(r.get());
  for (const auto& p : impl->ParsedList()) out.push_back({p.StartIndex(), p.EndIndex(), p.Substring(), p.Provider() != nullptr});
  return out;
}

// A designer-placed source of token values.
struct FakeProvider : TextTokenDataProvider {
  ENGINE_COMPONENT(FakeProvider)
  std::map<std::string, std::string> values;
  std::map<const void*, OnTokenChangedDelegate> listeners;
  std::string GetTokenValue(const std::string& tokenId) override { return values[tokenId]; }
  void SubscribeOnTokenChanged(const void* key, OnTokenChangedDelegate listener, const std::string&) override {
    listeners[key] = std::move(listener);
  }
  void UnsubscribeOnTokenChanged(const void* key, const std::string&) override { listeners.erase(key); }
  void Change(const std::string& id, const std::string& value) {
    values[id] = value;
    auto copy = listeners;
    for (auto& [key, fn] : copy) fn(id);
  }
};

using TextTokens = TextTest;

TEST_F(TextTokens, TextIsCutIntoPlainAndTokenPieces) {
  TextTokenManager* global = MakeTokens(true);
  global->SetToken("%A%", "1");
  global->SetToken("%B%", "22");
  struct Case {
    const char* text;
    const char* processed;
    std::vector<Piece> pieces;
  };
  const Case cases[] = {
      {"no tokens here", "no tokens here", {}},
      {"", "", {}},
      {"%A% mid %B%", "1 mid 22", {{0, 2, "%A%", true}, {3, 7, " mid ", false}, {8, 10, "%B%", true}}},
      {"x%A%%A%y", "x11y", {{0, 0, "x", false}, {1, 3, "%A%", true}, {4, 6, "%A%", true}, {7, 7, "y", false}}},
      {"%A%", "1", {{0, 2, "%A%", true}}},
      {"%a% is not %A", "%a% is not %A", {}},  // exact, case-sensitive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = global->ResolverForString(c.text);
    EXPECT_EQ(r->GetOriginalString(), c.text);
    EXPECT_EQ(r->GetProcessedString(), c.processed);
    EXPECT_EQ(Pieces(r), c.pieces);
  }
  EXPECT_EQ(global->ResolveString("%B%/%A%"), "22/1");
}

TEST_F(TextTokens, NewValueUpdatesEveryLiveTextThatHoldsTheToken) {
  TextTokenManager* global = MakeTokens(true);
  global->SetToken("%TOTAL_MONEY%", int64_t{5000000000});
  Recorder a(global, "You have %TOTAL_MONEY% credits");
  Recorder b(global, "%TOTAL_MONEY%");
  Recorder other(global, "no money here");
  EXPECT_EQ(a.Text(), "You have 5000000000 credits");
  EXPECT_TRUE(a.heard.empty());  // making a resolver announces nothing

  global->SetToken("%TOTAL_MONEY%", -12);
  EXPECT_EQ(a.heard, (std::vector<std::string>{"You have -12 credits"}));
  EXPECT_EQ(b.heard, (std::vector<std::string>{"-12"}));
  EXPECT_TRUE(other.heard.empty());
  // Setting the same value again is announced again.
  global->SetToken("%TOTAL_MONEY%", -12);
  EXPECT_EQ(a.heard.size(), 2u);
  // The piece list was not rebuilt for a value change.
  EXPECT_EQ(Pieces(a.resolver).size(), 3u);
}

TEST_F(TextTokens, SameTokenTwiceIsAnnouncedOncePerOccurrence) {
  TextTokenManager* global = MakeTokens(true);
  global->SetToken("%N%", 1);
  Recorder r(global, "%N% and %N%");
  global->SetToken("%N%", 2);
  EXPECT_EQ(r.heard, (std::vector<std::string>{"2 and 1", "2 and 2"}));
}

TEST_F(TextTokens, LocalTokenHidesGlobalOneUntilItIsRemoved) {
  TextTokenManager* global = MakeTokens(true, "Global");
  TextTokenManager* local = MakeTokens(false, "Local");
  EXPECT_EQ(TextTokenManager::GlobalInstance(), global);
  global->SetToken("%NAME%", "global");
  local->SetToken("%NAME%", "local");
  Recorder r(local, "[%NAME%]");
  EXPECT_EQ(r.Text(), "[local]");
  global->SetToken("%NAME%", "global 2");  // hidden: no change
  EXPECT_TRUE(r.heard.empty());

  local->RemoveToken("%NAME%");
  EXPECT_EQ(r.heard, (std::vector<std::string>{"[global 2]"}));
  // Now the global token drives the text.
  global->SetToken("%NAME%", "global 3");
  EXPECT_EQ(r.Text(), "[global 3]");
  // A local token added later hides the global one again.
  local->SetToken("%NAME%", "local again");
  EXPECT_EQ(r.Text(), "[local again]");
  global->SetToken("%NAME%", "ignored");
  EXPECT_EQ(r.Text(), "[local again]");
  EXPECT_EQ(r.heard.size(), 3u);
}

TEST_F(TextTokens, TokenRegisteredAfterParsingIsPickedUp) {
  TextTokenManager* global = MakeTokens(true);
  Recorder r(global, "Level %LEVEL_NUMBER%!");
  Recorder unrelated(global, "nothing");
  EXPECT_EQ(r.Text(), "Level %LEVEL_NUMBER%!");
  EXPECT_TRUE(Pieces(r.resolver).empty());
  global->SetToken("%LEVEL_NUMBER%", 7);
  EXPECT_EQ(r.heard, (std::vector<std::string>{"Level 7!"}));
  EXPECT_TRUE(unrelated.heard.empty());
  // Subscribed after the re-parse.
  global->SetToken("%LEVEL_NUMBER%", 8);
  EXPECT_EQ(r.Text(), "Level 8!");
}

TEST_F(TextTokens, EmptyOrRemovedValueShowsTheTokenId) {
  TextTokenManager* global = MakeTokens(true);
  global->SetToken("%X%", "value");
  Recorder r(global, "<%X%>");
  global->SetToken("%X%", "");
  EXPECT_EQ(r.Text(), "<%X%>");
  global->SetToken("%X%", TokenValue());
  EXPECT_EQ(r.Text(), "<%X%>");
  global->SetToken("%X%", "back");
  EXPECT_EQ(r.Text(), "<back>");

  global->RemoveToken("%X%");
  EXPECT_EQ(r.Text(), "<%X%>");
  EXPECT_FALSE(global->HasToken("%X%"));
  global->RemoveToken("%X%");  // not registered: nothing happens
  // Registered again: the text takes it and follows its later changes.
  global->SetToken("%X%", "again");
  EXPECT_EQ(r.Text(), "<again>");
  global->SetToken("%X%", "and again");
  EXPECT_EQ(r.Text(), "<and again>");
  EXPECT_EQ(r.heard, (std::vector<std::string>{"<%X%>", "<%X%>", "<back>", "<%X%>", "<again>", "<and again>"}));
}

TEST_F(TextTokens, ManagersHoldResolversOnlyWeakly) {
  TextTokenManager* global = MakeTokens(true);
  global->SetToken("%A%", 1);
  auto r = global->ResolverForString("%A%");
  std::weak_ptr<TextTokenResolver> watch = r;
  EXPECT_EQ(global->TokenListenerReferenceCount("%A%"), 1u);
  EXPECT_EQ(global->TokenAddedReferenceCount(), 1u);
  r.reset();
  EXPECT_TRUE(watch.expired());
  // Dead references are dropped on the next walk or subscription.
  global->SetToken("%A%", 2);
  EXPECT_EQ(global->TokenListenerReferenceCount("%A%"), 0u);
  auto next = global->ResolverForString("plain");
  EXPECT_EQ(global->TokenAddedReferenceCount(), 1u);
}

TEST_F(TextTokens, ListenerMayDropTheResolverWhileBeingTold) {
  TextTokenManager* global = MakeTokens(true);
  global->SetToken("%A%", 1);
  auto r = global->ResolverForString("%A% %A%");
  int calls = 0;
  r->AddProcessedStringChangedListener([&](const std::string&) {
    ++calls;
    r.reset();  // the owner lets go in the middle of the announcements
  });
  global->SetToken("%A%", 2);
  // The change in progress is still announced for both occurrences; after it the resolver is gone.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(r, nullptr);
  global->SetToken("%A%", 3);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(global->TokenListenerReferenceCount("%A%"), 0u);
}

TEST_F(TextTokens, OverlappingTokensShowEachCharacterOnce) {
  TextTokenManager* global = MakeTokens(true);
  // Values that tell the tokens apart: taking "%A" then "B%" would also cover "%AB%".
  global->SetToken("%AB%", "<long>");
  global->SetToken("B%", "<b>");
  global->SetToken("%A", "<short>");
  global->SetToken("%ABC", "<longest>");
  // "%AB%" starts first (together with "%A", but it is longer): "B%" inside it is no token.
  EXPECT_EQ(global->ResolveString("x%AB%y"), "x<long>y");
  EXPECT_EQ(global->ResolveString("%AB%B%"), "<long><b>");
  // Three ids at one start: the longest; a shorter one where the longer does not fit.
  EXPECT_EQ(global->ResolveString("%ABC%AB"), "<longest><short>B");
  auto r = global->ResolverForString("x%AB%y");
  EXPECT_EQ(Pieces(r), (std::vector<Piece>{{0, 0, "x", false}, {1, 4, "%AB%", true}, {5, 5, "y", false}}));
}

TEST_F(TextTokens, SecondGlobalManagerStaysLocal) {
  TextTokenManager* first = MakeTokens(true, "First");
  engine::LogCapture log;
  TextTokenManager* second = MakeTokens(true, "Second");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TextTokenProcessor global instance already set!"));
  EXPECT_EQ(TextTokenManager::GlobalInstance(), first);
  // The refused one works as a local manager.
  first->SetToken("%G%", "g");
  second->SetToken("%L%", "l");
  EXPECT_EQ(second->ResolveString("%G%%L%"), "gl");
  EXPECT_EQ(first->ResolveString("%G%%L%"), "g%L%");
}

TEST_F(TextTokens, GlobalTokensNeedAGlobalManager) {
  engine::LogCapture log;
  EXPECT_FALSE(TextTokenManager::SetGlobalToken("%A%", 1));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no global token manager"));
  TextTokenManager* global = MakeTokens(true);
  EXPECT_TRUE(TextTokenManager::SetGlobalToken("%A%", 1));
  EXPECT_EQ(std::get<int32_t>(global->GetTokenValue("%A%")), 1);
  // The global manager is kept across scene loads.
  EXPECT_EQ(global->gameObject()->GetScene(), &engine::SceneManager::Persistent());
  engine::DestroyImmediate(global->gameObject());
  EXPECT_EQ(TextTokenManager::GlobalInstance(), nullptr);
}

TEST_F(TextTokens, EmptyTokenIdIsRefused) {
  TextTokenManager* global = MakeTokens(true);
  engine::LogCapture log;
  global->SetToken("", "x");
  EXPECT_FALSE(global->HasToken(""));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "a token needs an id"));
  EXPECT_EQ(global->ResolveString("abc"), "abc");
}

TEST_F(TextTokens, InitialTokensAndProviders) {
  auto providerTree = engine::GameObject::MakeDetached("Provider");
  auto* provider = providerTree->AddComponent<FakeProvider>();
  provider->values["%P%"] = "p1";
  engine::SceneManager::Active().AddRoot(std::move(providerTree));

  TextTokenManager* global = MakeTokens(
      true, "Global",
      {TokenIdValueDescriptor("%S%", TokenIdValueDescriptor::DataType::DataTypeString, "s"),
       TokenIdValueDescriptor("%P%", provider)});
  EXPECT_EQ(global->TokensCollection(), (std::vector<std::string>{"%P%", "%S%"}));
  EXPECT_EQ(provider->listeners.size(), 1u);
  Recorder r(global, "%S%-%P%");
  EXPECT_EQ(r.Text(), "s-p1");

  // The provider reports a change; the text asks it for the new text.
  provider->Change("%P%", "p2");
  EXPECT_EQ(r.heard, (std::vector<std::string>{"s-p2"}));

  // Replacing the binding by a plain value stops listening to the provider.
  global->SetToken("%P%", "plain");
  EXPECT_TRUE(provider->listeners.empty());
  EXPECT_EQ(r.Text(), "s-plain");
  provider->Change("%P%", "p3");
  EXPECT_EQ(r.Text(), "s-plain");
}

TEST_F(TextTokens, DestroyedManagerReleasesItsBindings) {
  auto providerTree = engine::GameObject::MakeDetached("Provider");
  auto* provider = providerTree->AddComponent<FakeProvider>();
  engine::SceneManager::Active().AddRoot(std::move(providerTree));
  TextTokenManager* local = MakeTokens(false, "Local", {TokenIdValueDescriptor("%P%", provider)});
  EXPECT_EQ(provider->listeners.size(), 1u);
  engine::DestroyImmediate(local->gameObject());
  EXPECT_TRUE(provider->listeners.empty());
}

TEST_F(TextTokens, ResolverOutlivingItsManagerKeepsItsLastText) {
  TextTokenManager* local = MakeTokens(false, "Local");
  local->SetToken("%A%", "kept");
  Recorder r(local, "%A%!");
  engine::DestroyImmediate(local->gameObject());
  EXPECT_EQ(r.Text(), "kept!");
  TextTokenManager* global = MakeTokens(true, "Global");
  global->SetToken("%A%", "other");  // the resolver had no global manager when it was made
  EXPECT_EQ(r.Text(), "kept!");
}

}  // namespace
