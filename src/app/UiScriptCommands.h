#pragma once
// QA script commands that act through the presentation layer: tap, tap-text,
// hold, key, set-pref, save-prefs, expect-text, screenshot, load-scene, resize,
// and the "texts" member of the dump.
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class IBackend;
class GameObject;
}  // namespace engine

namespace starhive {

// Registers the commands and the "texts" dump member with ScriptRunner; call it
// before a script is read (the runner checks every line against the commands).
void RegisterUiScriptCommands();
// The backend that draws screenshots and changes the screen size for the
// commands; a relative screenshot file goes into `screenshotDir` when one is given.
void SetUiScriptBackend(engine::IBackend* backend, const std::string& screenshotDir = {});

// The active object at a path of names joined by '/' from a root object,
// searched in the active scene, then in the persistent one.
engine::GameObject* FindActiveObjectByPath(const std::string& path);
// Where a tap on the object lands on the screen: the centre of its rectangle, or
// of its collider or renderer (or its position) seen through a camera.
std::optional<engine::Vec2> TapPointOf(engine::GameObject* object);
// Why a tap at `point` would not reach `object` (covered by another element,
// outside the screen), or nothing when it would.
std::optional<std::string> TapProblem(engine::GameObject* object, engine::Vec2 point);
class ScriptRunner;
// Taps the object as the "tap" command does; `what` starts the reason of a failure.
std::optional<std::string> TapObject(ScriptRunner& runner, engine::GameObject* object, const std::string& what);

}  // namespace starhive
