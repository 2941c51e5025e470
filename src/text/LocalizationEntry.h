#pragma once
// One localized string of one language, as read from the localization file.
#include <memory>
#include <string>
#include <string_view>

namespace TextUtils {

class LocalizationEntry {
 public:
  LocalizationEntry() = default;
  // An entry that owns copies of all its texts.
  LocalizationEntry(std::string worksheetName, std::string description, std::string value, float multFactor)
      : _scaleMultiplier(multFactor),
        owned_(std::make_shared<const Owned>(Owned{std::move(worksheetName), std::move(description), std::move(value)})) {
    _worksheetName = owned_->worksheetName;
    _description = owned_->description;
    _strValue = owned_->value;
  }

  // The sheet the string came from; "error" for the not-found fallback, empty for the empty id.
  std::string_view worksheetName() const { return _worksheetName; }
  // The text itself.
  std::string_view stringValue() const { return _strValue; }
  // The designer's note; "ID Not found" or "empty string" for the fallbacks.
  std::string_view description() const { return _description; }
  float scaleMultiplier() const { return _scaleMultiplier; }

  // An entry that refers to texts kept elsewhere (the storage of the table that owns the
  // entry, or string literals); they must outlive it.
  static LocalizationEntry Borrowing(std::string_view worksheetName, std::string_view description,
                                     std::string_view value) {
    LocalizationEntry e;
    e._worksheetName = worksheetName;
    e._description = description;
    e._strValue = value;
    return e;
  }

 private:
  struct Owned {
    std::string worksheetName;
    std::string description;
    std::string value;
  };
  std::string_view _worksheetName;
  std::string_view _strValue;
  std::string_view _description;
  float _scaleMultiplier = 1.0f;
  // The texts of an entry that owns them; copies share them, so the views stay valid.
  std::shared_ptr<const Owned> owned_;
};

// Entries loaded from the file are shared by every caller and live as long as anyone holds
// one; fallback entries are made fresh for each look-up.
using LocalizationEntryPtr = std::shared_ptr<const LocalizationEntry>;

}  // namespace TextUtils
