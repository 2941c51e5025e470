// Fuzz target: the token parser and its live updates. The input is
//   token ids, one a line ("L:" puts one on the local manager), a line "--", then the text.
// With every token's value equal to its own id the resolved text must equal the input, and
// the same holds once every value is emptied or removed; the pieces always cover the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "text/TextTokenManager.h"

using TextUtils::TextTokenManager;

namespace {

constexpr size_t kMaxIds = 16;
constexpr size_t kMaxText = 1024;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

TextTokenManager* MakeManager(const char* name, bool global) {
  auto tree = engine::GameObject::MakeDetached(name);
  auto* manager = tree->AddComponent<TextTokenManager>();
  manager->globalInstance = global;
  engine::SceneManager::Active().AddRoot(std::move(tree));
  return manager;
}

void CheckPieces(const std::shared_ptr<TextUtils::TextTokenResolver>& resolver) {
  auto* impl = dynamic_cast<TextTokenManager::TextTokenResolverImpl*>(resolver.get());
  Check(impl != nullptr);
  const std::string& input = impl->GetOriginalString();
  int next = 0;
  for (const auto& piece : impl->ParsedList()) {
    Check(piece.StartIndex() == next);
    Check(piece.EndIndex() >= piece.StartIndex());
    Check(input.compare(static_cast<size_t>(piece.StartIndex()), piece.Substring().size(), piece.Substring()) == 0);
    next = piece.EndIndex() + 1;
  }
  Check(impl->ParsedList().empty() || next == static_cast<int>(input.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TextTokenManager* global = MakeManager("Global", true);
  static TextTokenManager* local = MakeManager("Local", false);

  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> globalIds, localIds;
  std::string text;
  size_t pos = 0;
  bool inText = false;
  while (pos <= in.size() && !inText) {
    size_t eol = in.find('\n', pos);
    std::string_view line = in.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    pos = eol == std::string_view::npos ? in.size() + 1 : eol + 1;
    if (line == "--") {
      inText = true;
    } else if (line.substr(0, 2) == "L:") {
      localIds.emplace_back(line.substr(2));
    } else if (!line.empty()) {
      globalIds.emplace_back(line);
    }
    if (eol == std::string_view::npos) break;
  }
  if (inText && pos <= in.size()) text = std::string(in.substr(pos));
  if (!inText) {
    // No separator: the whole input is the text and its lines are the tokens.
    text = std::string(in);
  }
  // The game's texts are short and use a few dozen tokens; bounding both keeps every run
  // quick without narrowing what the parser sees.
  if (globalIds.size() > kMaxIds) globalIds.resize(kMaxIds);
  if (localIds.size() > kMaxIds) localIds.resize(kMaxIds);
  if (text.size() > kMaxText) text.resize(kMaxText);

  // Some tokens exist before the text is parsed, the rest are added afterwards.
  const size_t early = globalIds.size() / 2;
  for (size_t i = 0; i < early; ++i) global->SetToken(globalIds[i], globalIds[i]);
  auto resolver = local->ResolverForString(text);
  // Short texts also get a listener, so the per-occurrence announcements run too; the last
  // announcement always matches the resolver's text.
  std::string announced = resolver->GetProcessedString();
  if (text.size() <= 256)
    resolver->AddProcessedStringChangedListener([&announced](const std::string& s) { announced = s; });
  for (size_t i = early; i < globalIds.size(); ++i) global->SetToken(globalIds[i], globalIds[i]);
  for (const auto& id : localIds) local->SetToken(id, id);
  CheckPieces(resolver);
  Check(resolver->GetProcessedString() == text);

  for (const auto& id : globalIds) global->SetToken(id, "<" + id + ">");
  if (text.size() <= 256) Check(announced == resolver->GetProcessedString());
  for (const auto& id : localIds) local->SetToken(id, static_cast<int64_t>(id.size()));
  CheckPieces(resolver);

  for (const auto& id : globalIds) global->SetToken(id, "");
  for (const auto& id : localIds) local->RemoveToken(id);
  CheckPieces(resolver);
  Check(resolver->GetProcessedString() == text);

  for (const auto& id : globalIds) global->RemoveToken(id);
  Check(resolver->GetProcessedString() == text);
  if (text.size() <= 256) Check(announced == text);
  Check(global->TokensCollection().empty() && local->TokensCollection().empty());
  return 0;
}
