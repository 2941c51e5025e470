/*
 * Teaches the engine's field system to read the text components from JSON. The EnumNames
 * specialisations name the enum values, the FieldReader turns one JSON object into a token
 * descriptor, and RegisterTextTypes ties JSON keys to members of the three components. The
 * specialisations have to stand before RegisterTextTypes, whose Field calls need them. A path to
 * another object is not followed while reading but handed to the context to be resolved later.
 */
#include "text/TextRegistration.h"

#include "engine/core/TypeFields.h"
#include "text/LocalizationManager.h"
#include "text/TextLocalization.h"
#include "text/TextTokenManager.h"

namespace engine {

// The numbers must stay equal to the enumerator values of IDSProcessing, because the names are
// matched to the enum through them.
template <>
struct EnumNames<TextUtils::LocalizationManager::IDSProcessing> {
  static const std::vector<std::pair<int, std::string>>* Get() {
    // Built on the first call and kept for the whole run, so the returned pointer stays valid.
    static const std::vector<std::pair<int, std::string>> names = {
        {0, "NoProcessing"}, {1, "Uppercase"}, {2, "Lowercase"}};
    return &names;
  }
};

template <>
struct EnumNames<TextUtils::TokenIdValueDescriptor::DataType> {
  static const std::vector<std::pair<int, std::string>>* Get() {
    static const std::vector<std::pair<int, std::string>> names = {{0, "DataTypeString"}, {1, "DataTypeProvider"}};
    return &names;
  }
};

// {"tokenId": "%BUILD_VER%", "dataType": "DataTypeString", "tokenValue": "1.0"}, or with
// "DataTypeProvider" a "tokenValue" that is the path of an object with a token provider.
template <>
struct FieldReader<TextUtils::TokenIdValueDescriptor> {
  static constexpr const char* kKind = "token";
  static bool Read(TextUtils::TokenIdValueDescriptor& out, const Json& j, FieldContext& ctx) {
    using DataType = TextUtils::TokenIdValueDescriptor::DataType;
    if (!j.is_object()) return ctx.Problem("expected {\"tokenId\", \"dataType\", \"tokenValue\"}"), false;
    // Starts from a fresh descriptor, so keys left out of the JSON get default values and nothing
    // of an earlier content remains.
    out = TextUtils::TokenIdValueDescriptor();
    bool ok = true;
    // The reader stands left of "&& ok" so that it runs even after an earlier failure; one pass
    // then reports the problems of several fields.
    if (auto it = j.find("tokenId"); it != j.end()) ok = FieldReader<std::string>::Read(out.tokenId, *it, ctx) && ok;
    // Has to be read before tokenValue, whose meaning depends on it: a text for DataTypeString, an
    // object path for DataTypeProvider.
    if (auto it = j.find("dataType"); it != j.end()) ok = FieldReader<DataType>::Read(out.dataType, *it, ctx) && ok;
    auto value = j.find("tokenValue");
    if (value == j.end()) return ok;
    if (out.dataType == DataType::DataTypeString) {
      // An integer is accepted as a convenience of the format: 42 becomes the text "42". Other
      // JSON types go to the string reader.
      if (value->is_number_integer()) out.tokenValue = std::to_string(value->get<long long>());
      else ok = FieldReader<std::string>::Read(out.tokenValue, *value, ctx) && ok;
      return ok;
    }
    if (!value->is_string()) return ctx.Problem("a provider token's tokenValue is the path of an object"), false;
    // The callback writes through this pointer later, so the descriptor must stay at its address,
    // and the context alive, until the path has been resolved.
    auto* slot = &out.tokenProvider;
    std::string path = value->get<std::string>();
    FieldContext* c = &ctx;
    ctx.ResolveLater(path, [slot, c, path](GameObject* o) {
      auto* provider = o ? o->GetComponent<TextUtils::TextTokenDataProvider>() : nullptr;
      // Only an object that was found but has no provider is reported here; when there is no
      // object the slot is just set to null.
      if (o && !provider) c->Problem("object " + path + " has no token provider");
      *slot = Ref<TextUtils::TextTokenDataProvider>(provider);
    });
    return ok;
  }
};

}  // namespace engine

namespace TextUtils {

void RegisterTextTypes() {
  using engine::Json;
  // The strings are the keys used in scene and template files. A member can be renamed freely, but
  // changing a string stops files with the old key from matching.
  engine::Register<LocalizationManager>()
      .Custom("localizationFile", "asset",
              [](LocalizationManager& m, const Json& j, engine::FieldContext& ctx) {
                if (!j.is_string()) return ctx.Problem("expected an asset path"), false;
                // An empty result marks a bad path; the text as written is then kept, so the
                // manager's own message can name it.
                std::string path = ctx.AssetPath(j.get<std::string>());
                // A bad path is reported here; the manager reports it again when it loads.
                m.localizationFile = path.empty() ? j.get<std::string>() : path;
                return !path.empty();
              })
      .Field("trySystemLanguageAsDefault", &LocalizationManager::trySystemLanguageAsDefault)
      .Field("saveLanguage", &LocalizationManager::saveLanguage)
      .Field("defaultLanguage", &LocalizationManager::defaultLanguage)
      .Field("idsProcessingMode", &LocalizationManager::idsProcessingMode)
      .Field("setDoNotDestroyOnLoad", &LocalizationManager::setDoNotDestroyOnLoad)
      .Field("debugErrorOnDuplicates", &LocalizationManager::debugErrorOnDuplicates)
      .Field("debugLogLoadedStrings", &LocalizationManager::debugLogLoadedStrings)
      .Field("urlDecodeStrings", &LocalizationManager::urlDecodeStrings)
      .Method("SetNextLanguage", &LocalizationManager::SetNextLanguage)
      .Method("SetPrevLanguage", &LocalizationManager::SetPrevLanguage);

  engine::Register<TextTokenManager>()
      .Field("globalInstance", &TextTokenManager::globalInstance)
      .Field("m_initialTokenValues", &TextTokenManager::m_initialTokenValues);

  engine::Register<TextLocalization>()
      .Field("hasTextId", &TextLocalization::hasTextId)
      .Field("doNotResolveTokens", &TextLocalization::doNotResolveTokens)
      .Custom("stringID", "string",
              [](TextLocalization& t, const Json& j, engine::FieldContext& ctx) {
                // Null leaves the id unset, so CheckIfInitialized may take the display's text as
                // id; an empty string is a set id and prevents that.
                if (j.is_null()) {
                  t.stringID.reset();
                  return true;
                }
                if (!j.is_string()) return ctx.Problem("expected a string id or null"), false;
                // Stored trimmed, as an id assigned in code is.
                const std::string& id = j.get_ref<const std::string&>();
                // The character set must match Trim in the label's code, or ids from files and ids
                // from code would differ. For " menu.ok " first is 1 and last is 7, which gives
                // the 7 characters "menu.ok".
                size_t first = id.find_first_not_of(" \t\n\r\f\v");
                size_t last = id.find_last_not_of(" \t\n\r\f\v");
                t.stringID = first == std::string::npos ? std::string() : id.substr(first, last - first + 1);
                return true;
              })
      .Field("m_multiLineDelimiter", &TextLocalization::m_multiLineDelimiter);
}

}  // namespace TextUtils
