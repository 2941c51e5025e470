/*
 * Keeps token values by id, puts them into texts and updates a text when one of its tokens
 * changes. A manager maps ids to entries; a resolver cuts its text into plain and token pieces,
 * subscribes to the entries it uses and rebuilds the text when told. A provider's change runs
 * through its binding and the manager to the entry, then to the resolvers and their listeners.
 * Managers and entries hold resolvers weakly, so whoever asks for one must keep it. The locks are
 * recursive because a resolver being told calls back into the same objects.
 */
#include "text/TextTokenManager.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace TextUtils {

using Resolver = TextTokenManager::TextTokenResolverImpl;

// One overload for each kind of value; a new kind in TokenValue needs one here too. No value and a
// null binding give an empty text, while the number 0 gives "0", which counts as a real text.
std::string TokenValueText(const TokenValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(const std::shared_ptr<TokenProviderBinding>& b) const { return b ? b->Text() : std::string(); }
  };
  return std::visit(Visitor{}, value);
}

// ---- TokenProviderBinding ----

TokenProviderBinding::TokenProviderBinding(TextTokenManager* manager, const TokenIdValueDescriptor& valueDescriptor)
    : m_managerWeak(manager), m_valueDescriptor(valueDescriptor), m_tokenDataProvider(valueDescriptor.tokenProvider) {
  if (TextTokenDataProvider* provider = m_tokenDataProvider.Get()) {
    // The callback holds a bare this, so the binding must unsubscribe before it dies; the
    // destructor sees to that through Destroy. The pair of this and the token id identifies the
    // subscription.
    provider->SubscribeOnTokenChanged(
        this, [this](const std::string& tokenId) { OnTokenChanged(tokenId); }, m_valueDescriptor.tokenId);
  }
}

TokenProviderBinding::~TokenProviderBinding() { Destroy(); }

// Cuts the binding off from provider and manager, after which Text() is empty. A second call finds
// no provider and changes nothing, so the manager may call it ahead of the destructor.
void TokenProviderBinding::Destroy() {
  if (TextTokenDataProvider* provider = m_tokenDataProvider.Get())
    provider->UnsubscribeOnTokenChanged(this, m_valueDescriptor.tokenId);
  // The resets follow the unsubscription because that still needs both the provider and the token
  // id from the descriptor.
  m_tokenDataProvider.Reset();
  m_managerWeak.Reset();
  m_valueDescriptor = TokenIdValueDescriptor();
}

void TokenProviderBinding::OnTokenChanged(const std::string& tokenId) {
  // The binding itself stays the stored value; the manager only passes on that its text is
  // different now. With the manager gone the change is dropped.
  if (TextTokenManager* manager = m_managerWeak.Get()) manager->TokenValueChanged(tokenId);
}

std::string TokenProviderBinding::Text() const {
  // Asks the provider anew on each call and stores nothing, so a text built later shows the value
  // of that moment.
  TextTokenDataProvider* provider = m_tokenDataProvider.Get();
  return provider ? provider->GetTokenValue(m_valueDescriptor.tokenId) : std::string();
}

// ---- TextTokenResolver ----

int TextTokenResolver::AddProcessedStringChangedListener(ProcessedStringChanged listener) {
  // Ids count upwards and are not handed out again, so removing with an old id cannot hit a newer
  // listener.
  int id = nextListenerId_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void TextTokenResolver::RemoveProcessedStringChangedListener(int listenerId) { listeners_.erase(listenerId); }

void TextTokenResolver::CallStringEvent(const std::string& newValue) {
  if (listeners_.empty()) return;
  const std::string value = newValue;  // a listener may change the text this refers to
  // Walks a copy of the ids, since listeners may add or remove others while being called. One
  // added during the event waits for the next; one removed before its turn is skipped by the find
  // below.
  std::vector<int> ids;
  ids.reserve(listeners_.size());
  for (const auto& [id, fn] : listeners_) ids.push_back(id);
  for (int id : ids) {
    auto it = listeners_.find(id);
    if (it == listeners_.end()) continue;
    // Called through a copy: a listener that removes itself would otherwise destroy the function
    // while it runs.
    ProcessedStringChanged fn = it->second;
    fn(value);
  }
}

// ---- TokenEntry ----

namespace {
// Live resolvers of a weak list, after dropping the dead references from it. Callers walk
// this snapshot, so resolvers that subscribe or unsubscribe while being told change only
// later walks.
std::vector<std::shared_ptr<Resolver>> LiveSnapshot(std::vector<std::weak_ptr<Resolver>>& list) {
  std::vector<std::shared_ptr<Resolver>> live;
  live.reserve(list.size());
  // Closes gaps in place: for live, dead, live the third reference moves to slot 1 and the list
  // shrinks to 2. The order of the live ones is kept.
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    // The locked pointer goes into the snapshot, so a resolver cannot be destroyed halfway through
    // the caller's walk.
    if (auto r = list[i].lock()) {
      live.push_back(std::move(r));
      if (kept != i) list[kept] = std::move(list[i]);
      ++kept;
    }
  }
  list.resize(kept);
  return live;
}

// Compares only resolvers that are still alive, so a dead reference is not mistaken for a new
// resolver at the same address. Gives -1 when there is none.
int IndexOf(const std::vector<std::weak_ptr<Resolver>>& list, const Resolver* resolver) {
  for (size_t i = 0; i < list.size(); ++i)
    if (auto r = list[i].lock(); r && r.get() == resolver) return static_cast<int>(i);
  return -1;
}

void DropDead(std::vector<std::weak_ptr<Resolver>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
}
}  // namespace

void TokenEntry::SetValue(TextTokenManager* provider, TokenValue value) {
  TokenValue copy;
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_value = std::move(value);
    // Listeners get a copy, so the value they are told stays the same even if one of them sets
    // this token again during the walk.
    copy = m_value;
  }
  CallListeners(copy, provider);
}

// Tells the listeners again without storing anything: for a binding the stored value is unchanged,
// but the text it yields is not.
void TokenEntry::ValueResultUpdated(TextTokenManager* provider) {
  TokenValue copy;
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    copy = m_value;
  }
  CallListeners(copy, provider);
}

void TokenEntry::AddListener(const std::shared_ptr<TextTokenManager::TextTokenResolverImpl>& resolver) {
  if (!resolver) return;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // A resolver is listed once however often its text contains the token, so for "%A% and %A%" a
  // single RemoveListener is enough.
  if (IndexOf(m_paramChangedListeners, resolver.get()) < 0) m_paramChangedListeners.push_back(resolver);
  RemoveDeadRefrences();
}

void TokenEntry::RemoveListener(const TextTokenManager::TextTokenResolverImpl* resolver) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  int index = IndexOf(m_paramChangedListeners, resolver);
  if (index >= 0) m_paramChangedListeners.erase(m_paramChangedListeners.begin() + index);
  RemoveDeadRefrences();
}

bool TokenEntry::ContainsListener(const TextTokenManager::TextTokenResolverImpl* resolver) const {
  return FindListener(resolver) >= 0;
}

int TokenEntry::FindListener(const TextTokenManager::TextTokenResolverImpl* resolver) const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return IndexOf(m_paramChangedListeners, resolver);
}

void TokenEntry::RemoveDeadRefrences() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  DropDead(m_paramChangedListeners);
}

void TokenEntry::CallListeners(const TokenValue& value, TextTokenManager* provider) {
  // Held while the resolvers are told. They may come back on the same thread, for instance to
  // unsubscribe when parsing again, and a plain mutex would block there.
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  for (const auto& resolver : LiveSnapshot(m_paramChangedListeners)) resolver->TokenChanged(provider, m_tokenId, value);
}

// The lock covers only the snapshot here; the resolvers are told after it is released. RemoveToken
// has taken the entry out of the map by then.
void TokenEntry::CallListenersOnRemove(TextTokenManager* provider) {
  std::vector<std::shared_ptr<Resolver>> live;
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    live = LiveSnapshot(m_paramChangedListeners);
  }
  for (const auto& resolver : live) resolver->TokenRemoved(provider, m_tokenId);
}

// Counts dead references as well until the next add, remove or announcement clears them out.
size_t TokenEntry::ListenerReferenceCount() const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_paramChangedListeners.size();
}

// ---- TextTokenManager ----

bool TextTokenManager::SetGlobalToken(const std::string& tokenId, TokenValue tokenValue) {
  TextTokenManager* global = GlobalInstance();
  if (!global) {
    engine::Log::Warning("TextTokenManager - there is no global token manager; the token " + tokenId +
                         " is not set.");
    return false;
  }
  global->SetToken(tokenId, std::move(tokenValue));
  return true;
}

void TextTokenManager::Awake() {
  if (globalInstance) {
    // The first manager to claim the global role keeps it. A second one logs an error but still
    // loads its tokens below and serves them as a local manager.
    if (s_instance && s_instance.Get() != this) {
      engine::Log::Error("TextTokenProcessor global instance already set!");
    } else {
      s_instance = engine::Ref<TextTokenManager>(this);
      // The global tokens serve every scene.
      engine::GameObject* root = gameObject();
      while (root->Parent()) root = root->Parent();
      engine::DontDestroyOnLoad(root);
    }
  }
  // Entries are set in list order, so of two with the same id the later one stays.
  for (const TokenIdValueDescriptor& descriptor : m_initialTokenValues) {
    if (descriptor.dataType == TokenIdValueDescriptor::DataType::DataTypeProvider) {
      if (!descriptor.tokenProvider)
        engine::Log::Warning("TextTokenManager - the token " + descriptor.tokenId + " on " + gameObject()->Name() +
                             " has no provider; it shows its id.");
      // A token without a provider is created all the same: its binding gives an empty text, for
      // which the resolvers show the id.
      SetToken(descriptor.tokenId, TokenValue(std::make_shared<TokenProviderBinding>(this, descriptor)));
    } else {
      SetToken(descriptor.tokenId, TokenValue(descriptor.tokenValue));
    }
  }
}

void TextTokenManager::OnDestroy() {
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Providers may outlive this manager, so their subscriptions are ended here. Bindings still
    // held by resolvers then give an empty text.
    for (auto& [id, entry] : m_tokens) CheckAndDestroyWrapper(entry->MutableValue());
  }
  if (s_instance.Get() == this) s_instance.Reset();
}

// Returns shared ownership, so callers can use the entry after the lock is released even if the
// token is removed in the meantime.
std::shared_ptr<TokenEntry> TextTokenManager::FindEntry(std::string_view tokenId) const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  auto it = m_tokens.find(tokenId);
  return it == m_tokens.end() ? nullptr : it->second;
}

// Only bindings have a subscription to end; texts, numbers and null bindings are left as they are.
void TextTokenManager::CheckAndDestroyWrapper(TokenValue& tokenStorage) {
  if (auto* binding = std::get_if<std::shared_ptr<TokenProviderBinding>>(&tokenStorage))
    if (*binding) (*binding)->Destroy();
}

void TextTokenManager::SetToken(const std::string& tokenId, TokenValue tokenValue) {
  if (tokenId.empty()) {
    engine::Log::Warning("TextTokenManager - a token needs an id; a token without one is ignored.");
    return;
  }
  std::shared_ptr<TokenEntry> entry;
  bool added = false;
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto it = m_tokens.find(tokenId);
    if (it != m_tokens.end()) {
      entry = it->second;
    } else {
      // The value is moved from only on this path, which returns below; replacing an existing
      // value still needs it intact.
      entry = std::make_shared<TokenEntry>(tokenId, std::move(tokenValue));
      m_tokens.emplace(tokenId, entry);
      added = true;
    }
  }
  if (added) {
    // A new entry has no subscribers yet, so the resolvers are reached through the manager's own
    // list of those waiting for added tokens.
    OnTokenAdded(*entry);
    return;
  }
  // A binding that is being replaced stops listening to its provider.
  auto* oldBinding = std::get_if<std::shared_ptr<TokenProviderBinding>>(&entry->GetValue());
  auto* newBinding = std::get_if<std::shared_ptr<TokenProviderBinding>>(&tokenValue);
  // Destroy is called outright because resolvers may still share the old binding, and its
  // destructor would then not run yet. Setting the same binding again must not end its
  // subscription, hence the comparison. It has to happen before SetValue, which overwrites the old
  // value.
  if (oldBinding && !(newBinding && *newBinding == *oldBinding)) CheckAndDestroyWrapper(entry->MutableValue());
  entry->SetValue(this, std::move(tokenValue));
}

void TextTokenManager::RemoveToken(const std::string& tokenId) {
  std::shared_ptr<TokenEntry> entry;
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto it = m_tokens.find(tokenId);
    if (it == m_tokens.end()) return;
    entry = it->second;
    // Taken out of the map before anyone is told, so a resolver that parses again during the event
    // no longer finds the token. The local pointer keeps the entry alive until the end.
    m_tokens.erase(it);
  }
  entry->CallListenersOnRemove(this);
  // Comes last, when the resolvers have already let go of the token, so none of them shows the
  // emptied binding in between.
  CheckAndDestroyWrapper(entry->MutableValue());
}

void TextTokenManager::TokenValueChanged(const std::string& tokenId) {
  if (auto entry = FindEntry(tokenId)) entry->ValueResultUpdated(this);
}

bool TextTokenManager::HasToken(std::string_view tokenId) const { return FindEntry(tokenId) != nullptr; }

const TokenValue& TextTokenManager::GetTokenValue(std::string_view tokenId) const {
  // A static empty value, so the returned reference is valid for unknown ids too. For a known id
  // it points into the entry and holds only until the token is set again or removed; keep a copy
  // for longer use.
  static const TokenValue kEmpty;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  auto it = m_tokens.find(tokenId);
  return it == m_tokens.end() ? kEmpty : it->second->GetValue();
}

std::vector<std::string> TextTokenManager::TokensCollection() const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  std::vector<std::string> ids;
  ids.reserve(m_tokens.size());
  for (const auto& [id, entry] : m_tokens) ids.push_back(id);
  return ids;
}

std::shared_ptr<TextTokenResolver> TextTokenManager::ResolverForString(const std::string& inStr) {
  TextTokenManager* global = GlobalInstance();
  // The global manager passes itself only as the global side. Given as both, it would be gathered
  // twice and take part in the rule that local tokens hide global ones.
  if (global == this) return TextTokenResolverImpl::Create(nullptr, this, inStr);
  return TextTokenResolverImpl::Create(this, global, inStr);
}

std::string TextTokenManager::ResolveString(const std::string& inStr) {
  // For one-time use: the resolver dies at the end of the statement, and the weak references it
  // leaves in the managers are cleared out later.
  return ResolverForString(inStr)->GetProcessedString();
}

void TextTokenManager::SubcribeOnTokenChange(const std::shared_ptr<TextTokenResolverImpl>& resolverImpl,
                                             std::string_view tokenId) {
  // An unknown id subscribes nothing; a token that appears later is announced through
  // SubcribeOnTokenAdded instead.
  if (auto entry = FindEntry(tokenId)) entry->AddListener(resolverImpl);
}

void TextTokenManager::UnsubcribeOnTokenChange(const TextTokenResolverImpl* resolverImpl, std::string_view tokenId) {
  if (auto entry = FindEntry(tokenId)) entry->RemoveListener(resolverImpl);
}

void TextTokenManager::SubcribeOnTokenAdded(const std::shared_ptr<TextTokenResolverImpl>& resolverImpl) {
  if (!resolverImpl) return;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // Keeps a resolver from being listed twice, as one new token would otherwise be announced to it
  // twice.
  if (FindListenerIndex(resolverImpl.get()) < 0) m_TokensAddedListeners.push_back(resolverImpl);
  RemoveDeadListeners();
}

void TextTokenManager::UnsubcribeOnTokenAdded(const TextTokenResolverImpl* resolverImpl) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  int index = FindListenerIndex(resolverImpl);
  if (index >= 0) m_TokensAddedListeners.erase(m_TokensAddedListeners.begin() + index);
  RemoveDeadListeners();
}

int TextTokenManager::FindListenerIndex(const TextTokenResolverImpl* tokenResolver) const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return IndexOf(m_TokensAddedListeners, tokenResolver);
}

void TextTokenManager::RemoveDeadListeners() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  DropDead(m_TokensAddedListeners);
}

// May include resolvers that are already gone, since dead references are removed only when the
// list is changed or walked.
size_t TextTokenManager::TokenAddedReferenceCount() const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_TokensAddedListeners.size();
}

size_t TextTokenManager::TokenListenerReferenceCount(std::string_view tokenId) const {
  auto entry = FindEntry(tokenId);
  return entry ? entry->ListenerReferenceCount() : 0;
}

void TextTokenManager::OnTokenAdded(const TokenEntry& tokenHandle) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // Id and value are copied because a listener told early in the walk may set or remove this very
  // token.
  const std::string tokenId = tokenHandle.TokenId();
  const TokenValue value = tokenHandle.GetValue();
  for (const auto& resolver : LiveSnapshot(m_TokensAddedListeners)) resolver->TokenAdded(this, tokenId, value);
}

// ---- TextTokenResolverImpl ----

std::string Resolver::ParsedListElement::StringValue() const {
  // An empty value shows the piece's own text instead. A token "%NAME%" set to "" therefore
  // appears as "%NAME%", and plain pieces, which have no value, show themselves.
  std::string text = TokenValueText(m_value);
  return text.empty() ? m_subString : text;
}

Resolver::TextTokenResolverImpl(TextTokenManager* provider, TextTokenManager* globalProvider, std::string inputString)
    : m_inputString(std::move(inputString)), m_localProvider(provider), m_globalProvider(globalProvider) {}

std::shared_ptr<Resolver> Resolver::Create(TextTokenManager* provider, TextTokenManager* globalProvider,
                                           std::string inputString) {
  // Parsing waits until a shared_ptr owns the object: it subscribes through weak_from_this, which
  // is still empty inside the constructor.
  std::shared_ptr<Resolver> resolver(new Resolver(provider, globalProvider, std::move(inputString)));
  // Subscribes before the first parse, so a token added between the two steps is not missed.
  if (provider) provider->SubcribeOnTokenAdded(resolver);
  if (globalProvider) globalProvider->SubcribeOnTokenAdded(resolver);
  // No listener can exist yet, so there is nobody to announce the first text to.
  resolver->ReparceString(false);
  return resolver;
}

void Resolver::Announce() {
  if (!HasProcessedStringChangedListeners()) return;
  // A listener may drop the last owner of this resolver: stay alive until the event is done.
  std::shared_ptr<Resolver> self = weak_from_this().lock();
  CallStringEvent(m_processedString);
}

// Joins the pieces in order: "Hi ", "%NAME%" and "!" become "Hi Bob!" when the token holds "Bob".
// Each branch gives the same text as StringValue; the first two just avoid building a temporary.
void Resolver::BuildOutString() {
  std::string out;
  out.reserve(m_inputString.size());
  for (const ParsedListElement& piece : parsedList) {
    const TokenValue& value = piece.Value();
    if (const auto* text = std::get_if<std::string>(&value); text && !text->empty()) {
      out += *text;  // the common case, without a temporary
    } else if (std::holds_alternative<std::monostate>(value) || std::holds_alternative<std::string>(value)) {
      out += piece.Substring();
    } else {
      // Numbers and bindings end up here, so this is the moment a provider is asked for its
      // current text.
      out += piece.StringValue();
    }
  }
  m_processedString = std::move(out);
}

// Moves a piece to another supplier, or to none, and takes the value from there. It does not
// rebuild the text; callers do that once after their loop.
void Resolver::Rebind(ParsedListElement& piece, TextTokenManager* provider) {
  const std::string tokenId = piece.Substring();
  // Ends the old subscription for the whole resolver, not just this piece, so callers must move
  // every piece with this id in the same pass. If the old manager has already removed the token,
  // nothing is found and nothing happens.
  if (TextTokenManager* old = piece.Provider(); old && old != provider) old->UnsubcribeOnTokenChange(this, tokenId);
  piece.SetProvider(provider);
  if (provider) {
    piece.SetValue(provider->GetTokenValue(tokenId));
    if (auto self = weak_from_this().lock()) provider->SubcribeOnTokenChange(self, tokenId);
  } else {
    piece.SetValue(TokenValue());
  }
}

void Resolver::ReparceString(bool callStringObserver) {
  // Must run before the list is cleared, because the pieces are the only record of which tokens
  // this resolver subscribed to.
  for (const ParsedListElement& piece : parsedList)
    if (TextTokenManager* provider = piece.Provider()) provider->UnsubcribeOnTokenChange(this, piece.Substring());
  parsedList.clear();

  const std::string& input = m_inputString;
  // Pieces store their positions as int, so a longer text is shown unchanged, as is an empty one.
  if (input.empty() || input.size() > static_cast<size_t>(INT_MAX)) {
    m_processedString = input;
    if (callStringObserver) Announce();
    return;
  }

  // Token id -> supplier: global tokens first, then local ones, which hide global tokens.
  std::map<std::string, TextTokenManager*, std::less<>> tokens;
  TextTokenManager* global = m_globalProvider.Get();
  TextTokenManager* local = m_localProvider.Get();
  // The order matters: writing the local manager second overwrites the supplier of an id that both
  // have.
  for (TextTokenManager* manager : {global, local}) {
    if (!manager) continue;
    std::lock_guard<std::recursive_mutex> guard(manager->m_lock);
    for (const auto& [id, entry] : manager->m_tokens) tokens[id] = manager;
  }

  // The id points at a key of the tokens map, which must therefore stay unchanged while matches
  // are in use.
  struct Match {
    size_t first;
    size_t length;
    const std::string* id;
    TextTokenManager* provider;
  };
  std::vector<Match> matches;
  for (const auto& [id, provider] : tokens) {
    // An empty id would be found at every place, and as the search moves on by the id's length,
    // the loop below would never end.
    if (id.empty()) continue;
    // The search goes on behind each hit, so one id does not overlap itself: "aa" in "aaaa" is
    // found at 0 and 2.
    for (size_t at = input.find(id); at != std::string::npos; at = input.find(id, at + id.size()))
      matches.push_back({at, id.size(), &id, provider});
  }
  if (matches.empty()) {
    // The piece list stays empty here, so a token added later matches no piece and TokenAdded
    // decides by searching the text.
    m_processedString = input;
    if (callStringObserver) Announce();
    return;
  }
  // In text order; where two tokens start together the longer one comes first.
  std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    return a.first != b.first ? a.first < b.first : a.length > b.length;
  });

  // Where occurrences of two ids overlap, the one that starts first (the longer one at the
  // same start) is the token and the other is part of it, so no character is shown twice.
  size_t cursor = 0;
  // With the ids "%A%" and "%A%B%", the text "x%A%B%y" has two matches at 1. The longer one
  // becomes the piece 1 to 5 and moves the cursor to 6, so the shorter is skipped; "x" and "y"
  // become plain pieces around it.
  for (const Match& m : matches) {
    if (m.first < cursor) continue;
    if (m.first > cursor)
      parsedList.emplace_back(static_cast<int>(cursor), static_cast<int>(m.first - 1), input.substr(cursor, m.first - cursor));
    // Both positions are inclusive, hence the -1. The supplier given here is what tells a token
    // piece from a plain one.
    parsedList.emplace_back(static_cast<int>(m.first), static_cast<int>(m.first + m.length - 1), *m.id, m.provider);
    cursor = m.first + m.length;
  }
  if (cursor < input.size())
    parsedList.emplace_back(static_cast<int>(cursor), static_cast<int>(input.size() - 1), input.substr(cursor));

  std::shared_ptr<Resolver> self = weak_from_this().lock();
  for (ParsedListElement& piece : parsedList) {
    TextTokenManager* provider = piece.Provider();
    if (!provider) continue;
    // A token removed since the ids were gathered gives an empty value here, so its id is shown.
    piece.SetValue(provider->GetTokenValue(piece.Substring()));
    if (self) provider->SubcribeOnTokenChange(self, piece.Substring());
  }
  BuildOutString();
  if (callStringObserver) Announce();
}

void Resolver::TokenChanged(TextTokenManager* provider, const std::string& tokenId, const TokenValue& value) {
  if (!provider) return;
  // Keeps the resolver alive for the whole loop below. The pointer in Announce covers a single
  // event, but the loop goes on reading the list afterwards.
  std::shared_ptr<Resolver> self = weak_from_this().lock();
  if (!HasProcessedStringChangedListeners()) {
    // Nobody to tell: update every occurrence and build the text once.
    bool changed = false;
    for (ParsedListElement& piece : parsedList) {
      // The supplier has to match as well as the id, so a change of a global token leaves pieces
      // alone that show a local token of the same name.
      if (piece.Provider() != provider || piece.Substring() != tokenId) continue;
      piece.SetValue(value);
      changed = true;
    }
    if (changed) BuildOutString();
    return;
  }
  // Each occurrence is announced on its own; the list is re-read after every announcement
  // because a listener may have changed it.
  for (size_t i = 0; i < parsedList.size(); ++i) {
    ParsedListElement& piece = parsedList[i];
    if (piece.Provider() != provider || piece.Substring() != tokenId) continue;
    // For "%A% %A%" going from 1 to 2, listeners first get "2 1" and then "2 2". The piece
    // reference is not used after Announce, since a listener may cause the list to be rebuilt.
    piece.SetValue(value);
    BuildOutString();
    Announce();
  }
}

void Resolver::TokenRemoved(TextTokenManager* provider, const std::string& tokenId) {
  if (!provider) return;
  TextTokenManager* global = m_globalProvider.Get();
  bool changed = false;
  for (ParsedListElement& piece : parsedList) {
    if (piece.Provider() != provider || piece.Substring() != tokenId) continue;
    // A global token of the same id was hidden until now and takes over when the local one goes.
    if (provider == m_localProvider.Get() && global && global->HasToken(tokenId)) {
      Rebind(piece, global);
    } else {
      // The piece stays in the list without a supplier and shows its id, so TokenAdded can bind it
      // again if the token returns. The removed entry takes its subscriber list with it, so
      // nothing has to be unsubscribed.
      piece.SetProvider(nullptr);
      piece.SetValue(TokenValue());
    }
    changed = true;
  }
  // All occurrences are changed first, so listeners hear of the removal once.
  if (changed) {
    BuildOutString();
    Announce();
  }
}

void Resolver::TokenAdded(TextTokenManager* provider, const std::string& tokenId, const TokenValue& /*tokenValue*/) {
  if (!provider) return;
  TextTokenManager* local = m_localProvider.Get();
  TextTokenManager* global = m_globalProvider.Get();
  bool matched = false;
  bool changed = false;
  for (ParsedListElement& piece : parsedList) {
    if (piece.Substring() != tokenId) continue;
    matched = true;
    TextTokenManager* current = piece.Provider();
    // No supplier means a token that was removed, or a plain piece whose text happens to equal the
    // new id; both take the new token.
    if (!current) {
      Rebind(piece, provider);
      changed = true;
    } else if (current == global && provider == local && provider != current) {
      // Only a local token may replace a supplier, and only a global one. A global token added
      // while a local one of the same id is shown stays hidden.
      Rebind(piece, provider);
      changed = true;
    }
  }
  if (!matched) {
    // The new token may occur in the text: parse again. A text that does not contain it
    // cannot change, so it is left alone.
    if (m_inputString.find(tokenId) != std::string::npos) ReparceString(true);
    // The parse has already built and announced the text, so the steps below must not repeat it.
    return;
  }
  if (changed) {
    BuildOutString();
    Announce();
  }
}

}  // namespace TextUtils
