#pragma once
// Scene and template files: assets/scenes/NAME.json and assets/templates/NAME.json.
//
// A scene file is {"objects": [OBJECT, ...]}; a template file is one OBJECT.
// OBJECT: {"name", "active", "layer", "tag", "position", "rotation", "scale",
//          "template": NAME (start from that template), "components": [COMPONENT],
//          "children": [OBJECT],
//          "overrides": {"Child/Path": OBJECT-FIELDS} (change descendants, see below)}
// COMPONENT: {"type": REGISTERED TYPE, "enabled": bool, FIELD: VALUE, ...}
// Object references are paths of names joined by '/', from a root of the same
// file ("Canvas/Panel/Ok"), from the object that holds the field with a leading
// "./" ("./Bar/Fill"), or from a root of the loaded scenes with a leading '/'.
// An instance of a template changes the template's own objects through
// "overrides": each key is a path below the instance, each value takes the keys
// of OBJECT except "name" and "template" (components of a type the object has
// change their fields; other components and children are added). A path that
// names no object is reported and skipped.
// A problem is reported as "file:line — object/path: field: problem" and the rest
// of the file still loads.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene;

struct SceneFileResult {
  bool found = false;               // the file exists and is a JSON document of the right shape
  std::vector<std::string> problems;
};

// Reads a scene file into `scene` (the objects come to life when the scene does).
SceneFileResult ReadSceneFile(const std::string& relativePath, Scene& scene);
SceneFileResult ReadSceneText(const std::string& text, const std::string& fileName, Scene& scene);
// Reads a template file into a detached tree (nullptr when the file is missing or unusable).
std::unique_ptr<GameObject> ReadTemplateFile(const std::string& relativePath, SceneFileResult* result = nullptr);
std::unique_ptr<GameObject> ReadTemplateText(const std::string& text, const std::string& fileName,
                                             SceneFileResult* result = nullptr);

// Makes SceneManager and Templates read assets/scenes/ and assets/templates/ for
// names that have no builder registered in code.
void InstallSceneFileReaders();

// Layer names used in files; a number is accepted too.
int LayerFromName(const std::string& name);
const char* LayerName(int layer);

}  // namespace engine
