#pragma once
namespace engine {
// Registers the UI, camera, sprite and collider component types and their
// designer fields with the type registry (idempotent). See UiTypes.cpp for the
// field names.
void RegisterUiTypes();
}  // namespace engine
