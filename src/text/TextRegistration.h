#pragma once
// Registers the text components (LocalizationManager, TextTokenManager, TextLocalization)
// with their designer fields, so scene and template files can use them. Idempotent.
namespace TextUtils {
void RegisterTextTypes();
}  // namespace TextUtils

// Also reachable unqualified, as the other registration functions are.
using TextUtils::RegisterTextTypes;
