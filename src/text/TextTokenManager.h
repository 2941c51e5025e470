#pragma once
// Live text tokens. A TextTokenManager is a registry of tokens ("%TOTAL_MONEY%") and their
// values; a resolver made for one text finds every registered token in it, builds the text
// with the values put in and, while it lives, rebuilds and announces the text whenever one
// of its tokens changes, is added or is removed. A token is any registered string: an exact,
// case-sensitive occurrence of it in a text is replaced.
//
// Ownership: whoever asks for a resolver owns it (std::shared_ptr). Managers and token
// entries hold resolvers only weakly and forget them once they are gone. A resolver refers to
// its managers through engine::Ref, so a destroyed manager reads as absent.
//
// The game's texts use the one global manager (globalInstance set); a manager placed on an
// object is local to the labels of that object, and its tokens hide global ones of the same id.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/GameObject.h"

namespace TextUtils {

class TextTokenManager;
class TokenProviderBinding;

// A token's value: nothing, a text, a 32- or 64-bit integer, or a binding to a provider.
using TokenValue = std::variant<std::monostate, std::string, int32_t, int64_t, std::shared_ptr<TokenProviderBinding>>;

// The text a value shows: a string as it is, an integer in decimal, a binding as its
// provider's current text, nothing as "".
std::string TokenValueText(const TokenValue& value);

// A source of token values supplied by a scene object. It calls its listeners for a token
// whenever that token's value changes.
class TextTokenDataProvider : public engine::Component {
 public:
  using OnTokenChangedDelegate = std::function<void(const std::string& tokenId)>;
  virtual std::string GetTokenValue(const std::string& tokenId) = 0;
  // `listenerKey` identifies the listener for the matching unsubscribe.
  virtual void SubscribeOnTokenChanged(const void* listenerKey, OnTokenChangedDelegate listener,
                                       const std::string& tokenId) = 0;
  virtual void UnsubscribeOnTokenChanged(const void* listenerKey, const std::string& tokenId) = 0;
};

// One initial token as the designers configure it on a manager.
struct TokenIdValueDescriptor {
  enum class DataType { DataTypeString = 0, DataTypeProvider = 1 };

  std::string tokenId;
  DataType dataType = DataType::DataTypeString;
  std::string tokenValue;                              // the value, for DataTypeString
  engine::Ref<TextTokenDataProvider> tokenProvider;    // the source, for DataTypeProvider

  TokenIdValueDescriptor() = default;
  TokenIdValueDescriptor(std::string id, DataType type, std::string value)
      : tokenId(std::move(id)), dataType(type), tokenValue(std::move(value)) {}
  TokenIdValueDescriptor(std::string id, TextTokenDataProvider* provider)
      : tokenId(std::move(id)), dataType(DataType::DataTypeProvider), tokenProvider(provider) {}
};

// The value of a provider token: its text is asked from the provider each time a text is
// built, and a change reported by the provider is passed on to the manager's listeners.
class TokenProviderBinding {
 public:
  TokenProviderBinding(TextTokenManager* manager, const TokenIdValueDescriptor& valueDescriptor);
  ~TokenProviderBinding();
  TokenProviderBinding(const TokenProviderBinding&) = delete;
  TokenProviderBinding& operator=(const TokenProviderBinding&) = delete;

  // Unsubscribes from the provider and forgets manager, descriptor and provider.
  void Destroy();
  void OnTokenChanged(const std::string& tokenId);
  std::string Text() const;
  bool IsBound() const { return static_cast<bool>(m_tokenDataProvider); }

 private:
  engine::Ref<TextTokenManager> m_managerWeak;
  TokenIdValueDescriptor m_valueDescriptor;
  engine::Ref<TextTokenDataProvider> m_tokenDataProvider;
};

// The announced text of one input text.
class TextTokenResolver {
 public:
  using ProcessedStringChanged = std::function<void(const std::string& newProcessedValue)>;
  virtual ~TextTokenResolver() = default;

  // The onProcessedStringChanged event.
  int AddProcessedStringChangedListener(ProcessedStringChanged listener);
  void RemoveProcessedStringChangedListener(int listenerId);
  bool HasProcessedStringChangedListeners() const { return !listeners_.empty(); }

  virtual const std::string& GetProcessedString() const = 0;
  virtual const std::string& GetOriginalString() const = 0;
  // Raises the event with `newValue`.
  void CallStringEvent(const std::string& newValue);

 private:
  std::map<int, ProcessedStringChanged> listeners_;
  int nextListenerId_ = 1;
};

class TokenEntry;

class TextTokenManager : public engine::Component {
 public:
  ENGINE_COMPONENT(TextTokenManager)
  class TextTokenResolverImpl;

  // ---- designer settings ----
  bool globalInstance = false;
  std::vector<TokenIdValueDescriptor> m_initialTokenValues;

  // The global manager, or nullptr.
  static TextTokenManager* GlobalInstance() { return s_instance.Get(); }
  // Sets a token on the global manager; false (and a warning) when there is none.
  static bool SetGlobalToken(const std::string& tokenId, TokenValue tokenValue);

  void Awake() override;
  void OnDestroy() override;

  // Registers a token or gives it a new value; listeners hear of it even when the value is
  // the same as before.
  void SetToken(const std::string& tokenId, TokenValue tokenValue);
  void SetToken(const std::string& tokenId, const char* text) { SetToken(tokenId, TokenValue(std::string(text))); }
  void SetToken(const std::string& tokenId, std::string text) { SetToken(tokenId, TokenValue(std::move(text))); }
  template <typename I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
  void SetToken(const std::string& tokenId, I number) {
    if constexpr (sizeof(I) < 4 || (sizeof(I) == 4 && std::is_signed_v<I>))
      SetToken(tokenId, TokenValue(static_cast<int32_t>(number)));
    else
      SetToken(tokenId, TokenValue(static_cast<int64_t>(number)));
  }
  // Unregisters a token; its texts fall back to a global token of the same id or show the id.
  void RemoveToken(const std::string& tokenId);
  // Tells the token's listeners that its value's text has changed.
  void TokenValueChanged(const std::string& tokenId);
  bool HasToken(std::string_view tokenId) const;
  // The stored value (an empty value when the token does not exist).
  const TokenValue& GetTokenValue(std::string_view tokenId) const;
  // The ids of all tokens, sorted.
  std::vector<std::string> TokensCollection() const;

  // A resolver for `inStr`; it lives as long as the caller keeps it.
  std::shared_ptr<TextTokenResolver> ResolverForString(const std::string& inStr);
  // The processed text of a one-off resolver.
  std::string ResolveString(const std::string& inStr);

  // ---- used by resolvers ----
  void SubcribeOnTokenChange(const std::shared_ptr<TextTokenResolverImpl>& resolverImpl, std::string_view tokenId);
  void UnsubcribeOnTokenChange(const TextTokenResolverImpl* resolverImpl, std::string_view tokenId);
  void SubcribeOnTokenAdded(const std::shared_ptr<TextTokenResolverImpl>& resolverImpl);
  void UnsubcribeOnTokenAdded(const TextTokenResolverImpl* resolverImpl);
  int FindListenerIndex(const TextTokenResolverImpl* tokenResolver) const;
  void RemoveDeadListeners();
  // Weak references in the token-added list, dead ones included.
  size_t TokenAddedReferenceCount() const;
  // Weak references of one token's entry, dead ones included (0 when there is no such token).
  size_t TokenListenerReferenceCount(std::string_view tokenId) const;

 private:
  void OnTokenAdded(const TokenEntry& tokenHandle);
  static void CheckAndDestroyWrapper(TokenValue& tokenStorage);
  std::shared_ptr<TokenEntry> FindEntry(std::string_view tokenId) const;

  std::map<std::string, std::shared_ptr<TokenEntry>, std::less<>> m_tokens;
  std::vector<std::weak_ptr<TextTokenResolverImpl>> m_TokensAddedListeners;
  mutable std::recursive_mutex m_lock;
  // No reset: a Ref reads as empty once its object is gone.
  static inline engine::Ref<TextTokenManager> s_instance;
};

// One registered token inside a manager, with the resolvers that show it.
class TokenEntry {
 public:
  TokenEntry(std::string tokenId, TokenValue value) : m_tokenId(std::move(tokenId)), m_value(std::move(value)) {}
  const std::string& TokenId() const { return m_tokenId; }
  const TokenValue& GetValue() const { return m_value; }
  TokenValue& MutableValue() { return m_value; }
  // Stores the value and tells the listeners, even when it did not change.
  void SetValue(TextTokenManager* provider, TokenValue value);
  // Tells the listeners that the stored value's text changed (a provider reported it).
  void ValueResultUpdated(TextTokenManager* provider);

  void AddListener(const std::shared_ptr<TextTokenManager::TextTokenResolverImpl>& resolver);
  void RemoveListener(const TextTokenManager::TextTokenResolverImpl* resolver);
  bool ContainsListener(const TextTokenManager::TextTokenResolverImpl* resolver) const;
  int FindListener(const TextTokenManager::TextTokenResolverImpl* resolver) const;
  void RemoveDeadRefrences();
  void CallListeners(const TokenValue& value, TextTokenManager* provider);
  void CallListenersOnRemove(TextTokenManager* provider);
  // Weak references held now, dead ones included (for checks of the weak ownership).
  size_t ListenerReferenceCount() const;

 private:
  std::string m_tokenId;
  TokenValue m_value;
  std::vector<std::weak_ptr<TextTokenManager::TextTokenResolverImpl>> m_paramChangedListeners;
  mutable std::recursive_mutex m_lock;
};

// The concrete resolver.
class TextTokenManager::TextTokenResolverImpl : public TextTokenResolver,
                                               public std::enable_shared_from_this<TextTokenResolverImpl> {
 public:
  // One piece of the text: plain characters, or a token with the manager that supplies it.
  class ParsedListElement {
   public:
    ParsedListElement(int first, int last, std::string subString, TextTokenManager* provider = nullptr)
        : m_provider(provider), m_srcFirstIndex(first), m_srcLastIndex(last), m_subString(std::move(subString)) {}
    int StartIndex() const { return m_srcFirstIndex; }
    int EndIndex() const { return m_srcLastIndex; }
    const std::string& Substring() const { return m_subString; }
    TextTokenManager* Provider() const { return m_provider.Get(); }
    void SetProvider(TextTokenManager* provider) { m_provider = engine::Ref<TextTokenManager>(provider); }
    const TokenValue& Value() const { return m_value; }
    void SetValue(TokenValue value) { m_value = std::move(value); }
    // The value's text, or the piece's own characters when the value is empty.
    std::string StringValue() const;
    int CompareTo(const ParsedListElement& other) const { return m_srcFirstIndex - other.m_srcFirstIndex; }

   private:
    engine::Ref<TextTokenManager> m_provider;
    int m_srcFirstIndex;
    int m_srcLastIndex;
    TokenValue m_value;
    std::string m_subString;
  };

  // Stores the text, subscribes to token additions of each manager that exists and parses
  // without announcing.
  static std::shared_ptr<TextTokenResolverImpl> Create(TextTokenManager* provider, TextTokenManager* globalProvider,
                                                       std::string inputString);

  void ReparceString(bool callStringObserver);
  void BuildOutString();
  void TokenChanged(TextTokenManager* provider, const std::string& tokenId, const TokenValue& value);
  void TokenRemoved(TextTokenManager* provider, const std::string& tokenId);
  void TokenAdded(TextTokenManager* provider, const std::string& tokenId, const TokenValue& tokenValue);

  const std::string& GetProcessedString() const override { return m_processedString; }
  const std::string& GetOriginalString() const override { return m_inputString; }
  const std::vector<ParsedListElement>& ParsedList() const { return parsedList; }

 private:
  TextTokenResolverImpl(TextTokenManager* provider, TextTokenManager* globalProvider, std::string inputString);
  void Announce();
  // Points `piece` at `provider` (or none), moving its change subscription along.
  void Rebind(ParsedListElement& piece, TextTokenManager* provider);

  std::string m_inputString;
  std::string m_processedString;
  engine::Ref<TextTokenManager> m_localProvider;
  engine::Ref<TextTokenManager> m_globalProvider;
  std::vector<ParsedListElement> parsedList;
};

}  // namespace TextUtils
