/*
 * Turns scene and template JSON into GameObject trees and collects the problems met on the way.
 * The text is parsed first, then a Reader walks the entries recursively and builds objects with
 * their components and children. Object references are queued during the walk, because the object
 * they name may come later in the text, and are resolved in one pass when the tree is complete.
 * Scene roots join the scene only after that pass. The install step hooks the readers into
 * SceneManager and Templates, so a template named in an entry can itself come from a file, read by
 * a Reader of its own.
 */
#include "engine/scenefile/SceneFile.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Json.h"
#include "engine/scenefile/JsonLines.h"

namespace engine {
namespace {
using Json = nlohmann::ordered_json;

// A layer's number is its index here, so "Water" is 4 and "UI" is 5. Moving an entry changes the
// number that files using its name receive.
constexpr const char* kLayers[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "HUD"};

struct PendingRef {
  std::string path;
  std::function<void(GameObject*)> assign;
  // Where the reference was read, for a report (the line is looked up only then).
  std::string pointer, objectPath, field;
  // The object that holds the field, where "." and "./" paths start. It is a raw pointer, so the
  // tree under construction must stay alive until ResolveAll has run.
  GameObject* from;
};

// Reads one file. ReadComponent records the current pointer, object path and field before a field
// is read, and the FieldContext calls made by the field's reader take their location from that
// record.
class Reader : public FieldContext {
 public:
  // `text` outlives the reader (it reads one file within one call).
  Reader(std::string file, const std::string& text, SceneFileResult& result)
      : file_(std::move(file)), text_(text), result_(result) {}

  // FieldContext
  void ResolveLater(std::string path, std::function<void(GameObject*)> assign) override {
    refs_.push_back({std::move(path), std::move(assign), pointer_, objectPath_, field_, currentObject_});
  }
  void Problem(std::string message) override {
    // While ResolveAll runs, the recorded location is stale, as it names the last field read. A
    // problem raised by an assign callback is therefore placed by the reference in resolving_.
    if (resolving_) {  // a reference checked once the whole file is read
      result_.problems.push_back(WhereOf(*resolving_) + ": " + message);
      Log::Error(result_.problems.back());
      return;
    }
    Report(pointer_, objectPath_ + ": " + field_ + ": " + message);
  }
  // Gives the normalized path of an existing asset. Otherwise the problem is reported against the
  // current field and the field's reader receives an empty string.
  std::string AssetPath(std::string_view path) override {
    auto norm = AssetDatabase::NormalizePath(path);
    if (!norm) {
      Problem("unsafe asset path \"" + std::string(path) + "\"");
      return {};
    }
    if (!AssetDatabase::Exists(*norm)) {
      Problem("missing asset \"" + std::string(path) + "\"");
      return {};
    }
    return *norm;
  }

  void Report(const std::string& pointer, const std::string& message) {
    std::string line = file_ + ":" + std::to_string(Lines().LineOf(pointer)) + " \u2014 " + message;
    result_.problems.push_back(line);
    Log::Error(line);
  }

  // Builds the object of one entry and, through ApplyObject, everything below it. Null comes back
  // only for an entry that is no JSON object or lies too deep; other problems are reported and the
  // object is kept.
  std::unique_ptr<GameObject> ReadObject(const Json& j, const std::string& ptr, const std::string& parentPath,
                                         int depth) {
    if (!j.is_object()) {
      Report(ptr, (parentPath.empty() ? std::string("(root)") : parentPath) + ": expected an object");
      return nullptr;
    }
    // A root has depth 0, so an entry 64 levels below it is still read and the next level is
    // refused. The limit bounds the recursion between ReadObject and ApplyObject.
    if (depth > 64) {
      Report(ptr, parentPath + ": objects nested too deeply");
      return nullptr;
    }
    std::string name = "GameObject";
    if (auto it = j.find("name"); it != j.end()) {
      if (it->is_string()) name = it->get<std::string>();
      else Report(ptr + "/name", parentPath + ": name: expected a string");
    }
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    std::unique_ptr<GameObject> obj;
    if (auto it = j.find("template"); it != j.end()) {
      if (!it->is_string()) {
        Report(ptr + "/template", path + ": template: expected a template name");
      } else if (++templateDepth_ > 16) {
        Report(ptr + "/template", path + ": template: templates nest too deeply");
      } else {
        obj = Templates::Build(it->get<std::string>());
        if (!obj) Report(ptr + "/template", path + ": template: unknown template \"" + it->get<std::string>() + "\"");
      }
      if (it->is_string()) --templateDepth_;
      // The template's own name stays unless the entry has a name key.
      if (obj && j.contains("name")) obj->SetName(name);
    }
    // An entry without a template, or whose template could not be built, starts from an empty
    // object, so its components and children still load.
    if (!obj) obj = GameObject::MakeDetached(name);
    ApplyObject(j, ptr, path, *obj, depth);
    return obj;
  }

  // Applies an entry's fields to an object that exists: a new object, a template's
  // root, or (through "overrides") one of the descendants a template built.
  void ApplyObject(const Json& j, const std::string& ptr, const std::string& path, GameObject& obj, int depth) {
    currentObject_ = &obj;
    objectPath_ = path;

    auto vec3 = [&](const char* key, Vec3& out) {
      auto it = j.find(key);
      if (it == j.end()) return;
      bool ok = it->is_array() && (it->size() == 2 || it->size() == 3);
      if (ok)
        for (auto& v : *it) ok = ok && v.is_number();
      if (!ok) {
        Report(ptr + "/" + key, path + ": " + key + ": expected [x, y, z]");
        return;
      }
      // A two-number list keeps the z that is already there: [5, 6] over (1, 2, 3) gives (5, 6,
      // 3). The elements were all checked beforehand, so a wrong one leaves the whole vector
      // unchanged.
      out = {(*it)[0].get<float>(), (*it)[1].get<float>(), it->size() == 3 ? (*it)[2].get<float>() : out.z};
    };
    vec3("position", obj.transform().localPosition);
    vec3("rotation", obj.transform().localEulerAngles);
    vec3("scale", obj.transform().localScale);
    if (auto it = j.find("active"); it != j.end()) {
      if (it->is_boolean()) obj.SetActive(it->get<bool>());
      else Report(ptr + "/active", path + ": active: expected true or false");
    }
    if (auto it = j.find("layer"); it != j.end()) {
      if (it->is_number_integer()) obj.layer = it->get<int>();
      else if (it->is_string() && LayerFromName(it->get<std::string>()) >= 0)
        obj.layer = LayerFromName(it->get<std::string>());
      else Report(ptr + "/layer", path + ": layer: unknown layer");
    }
    if (auto it = j.find("tag"); it != j.end() && it->is_string()) obj.tag = it->get<std::string>();

    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) Report(ptr + "/components", path + ": components: expected a list");
      else
        for (size_t i = 0; i < it->size(); ++i)
          ReadComponent((*it)[i], ptr + "/components/" + std::to_string(i), path, obj);
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) {
        Report(ptr + "/children", path + ": children: expected a list");
      } else {
        for (size_t i = 0; i < it->size(); ++i) {
          auto child = ReadObject((*it)[i], ptr + "/children/" + std::to_string(i), path, depth + 1);
          if (child) obj.AddChild(std::move(child));
        }
      }
    }
    // Overrides run last so that a path can reach the children added just above as well as those a
    // template built.
    if (auto it = j.find("overrides"); it != j.end()) ApplyOverrides(*it, ptr + "/overrides", path, obj, depth);
  }

  // "overrides": {"Bar/Fill": ENTRY, ...}: each key is a path of names below this
  // object; the entry's fields apply to that descendant as if written on it.
  void ApplyOverrides(const Json& j, const std::string& ptr, const std::string& path, GameObject& obj, int depth) {
    if (!j.is_object()) {
      Report(ptr, path + ": overrides: expected {\"Child/Path\": {...}, ...}");
      return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      std::string keyPtr = ptr + "/" + EscapePointer(key);
      GameObject* target = key.empty() ? nullptr : obj.Find(key);
      if (!target) {
        Report(keyPtr, path + ": overrides: no object \"" + key + "\" below \"" + obj.Name() + "\"");
        continue;
      }
      if (!it->is_object()) {
        Report(keyPtr, path + "/" + key + ": overrides: expected an object entry");
        continue;
      }
      // Both forbidden keys are checked before the entry is dropped, so one read reports both. The
      // whole entry is skipped, not just the forbidden key.
      bool shapeOk = true;
      for (const char* banned : {"name", "template"}) {
        if (it->contains(banned)) {
          Report(keyPtr + "/" + banned,
                 path + "/" + key + ": overrides: " + banned + " cannot change on an object that exists");
          shapeOk = false;
        }
      }
      if (shapeOk) ApplyObject(*it, keyPtr, path + "/" + key, *target, depth + 1);
    }
  }

  // JSON Pointer uses '/' between steps and '~' as its escape, so "Bar/Fill" becomes "Bar~1Fill"
  // and stays one step; unescaped, it would point to a key Fill inside Bar.
  static std::string EscapePointer(const std::string& key) {
    std::string out;
    for (char c : key) {
      if (c == '~') out += "~0";
      else if (c == '/') out += "~1";
      else out += c;
    }
    return out;
  }

  void ReadComponent(const Json& j, const std::string& ptr, const std::string& path, GameObject& obj) {
    currentObject_ = &obj;
    objectPath_ = path;
    if (!j.is_object() || !j.contains("type") || !j.at("type").is_string()) {
      Report(ptr, path + ": component: expected {\"type\": NAME, ...}");
      return;
    }
    std::string type = j.at("type").get<std::string>();
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info || !info->create) {
      Report(ptr + "/type", path + ": " + type + ": unknown component type");
      return;
    }
    // A template may already carry the component: fields then override its values.
    Component* c = obj.GetComponentByTypeName(type);
    // With "add" set to true a new component is made even if the object has one of this type.
    if (!c || j.value("add", false)) c = obj.AddComponent(info->create());
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type" || key == "add") continue;
      // Problem, AssetPath and ResolveLater, called from inside the field's reader, rely on these
      // two being set first.
      pointer_ = ptr + "/" + key;
      field_ = key;
      if (key == "enabled") {
        if (it->is_boolean()) c->SetEnabled(it->get<bool>());
        else Problem("expected true or false");
        continue;
      }
      const FieldInfo* f = info->FindField(key);
      if (!f) {
        Problem("no such field on " + type);
        continue;
      }
      f->read(*c, *it, *this);
    }
  }

  // Resolves object references once every object of the file exists.
  void ResolveAll(const std::vector<GameObject*>& roots) {
    // The path's prefix picks the search: an empty path or "." is the holding object, "./Bar/Fill"
    // looks below it, "/Canvas/Ok" looks in the active scene, the persistent scene and then this
    // file's roots, and a plain path looks in this file's roots alone. The first match wins. An
    // assign callback must not queue another reference, because growing refs_ would invalidate
    // this loop and resolving_.
    for (auto& r : refs_) {
      GameObject* target = nullptr;
      std::string p = r.path;
      if (p.empty() || p == ".") {
        target = r.from;
      } else if (p.rfind("./", 0) == 0) {
        target = r.from ? r.from->Find(p.substr(2)) : nullptr;
      } else if (p[0] == '/') {
        p = p.substr(1);
        for (Scene* s : {&SceneManager::Active(), &SceneManager::Persistent()})
          if (!target) target = s->FindPath(p);
        if (!target)
          for (GameObject* root : roots) target = target ? target : FindFromRoot(root, p);
      } else {
        for (GameObject* root : roots) target = target ? target : FindFromRoot(root, p);
      }
      if (!target) {
        result_.problems.push_back(WhereOf(r) + ": no object at \"" + r.path + "\"");
        Log::Error(result_.problems.back());
      }
      // The callback runs even when nothing was found, with null, and may call Problem; resolving_
      // gives that call the right location.
      resolving_ = &r;
      r.assign(target);
      resolving_ = nullptr;
    }
    refs_.clear();
  }

 private:
  // The first name may be the root's own: for a root Canvas, "Canvas" is the root and
  // "Canvas/Panel" searches it for "Panel". If the first name differs, the whole path is searched
  // below the root, so "Panel/Ok" works too. A matching first name is not tried again as a child's
  // name.
  static GameObject* FindFromRoot(GameObject* root, const std::string& p) {
    size_t slash = p.find('/');
    if (p.substr(0, slash) == root->Name()) return slash == std::string::npos ? root : root->Find(p.substr(slash + 1));
    return root->Find(p);
  }
  std::string WhereOf(const PendingRef& r) {
    return file_ + ":" + std::to_string(Lines().LineOf(r.pointer)) + " \u2014 " + r.objectPath + ": " + r.field;
  }

  // The line map is built on the first problem: a file without problems never needs it.
  const JsonLines& Lines() {
    if (!lines_) lines_.emplace(text_);
    return *lines_;
  }

  std::string file_;
  std::string_view text_;
  std::optional<JsonLines> lines_;
  SceneFileResult& result_;
  std::vector<PendingRef> refs_;
  GameObject* currentObject_ = nullptr;
  std::string objectPath_;
  std::string pointer_;
  std::string field_;
  int templateDepth_ = 0;
  const PendingRef* resolving_ = nullptr;  // the reference being assigned
};

// The line map relies on text that parsed, so a failure here is reported with the parser's message
// and no position from JsonLines.
std::optional<Json> ParseFile(const std::string& text, const std::string& file, SceneFileResult& result) {
  std::string err;
  auto j = ParseJson(text, &err);
  if (!j) {
    result.problems.push_back(file + ": not a JSON document: " + err);
    Log::Error(result.problems.back());
  }
  return j;
}

}  // namespace

// Compares case-sensitively and gives the index, or -1 for an unknown name. An empty name gives -1
// whatever the table holds.
int LayerFromName(const std::string& name) {
  for (int i = 0; i < static_cast<int>(std::size(kLayers)); ++i)
    if (name == kLayers[i] && !name.empty()) return i;
  return -1;
}

const char* LayerName(int layer) {
  return layer >= 0 && layer < static_cast<int>(std::size(kLayers)) ? kLayers[layer] : "";
}

SceneFileResult ReadSceneText(const std::string& text, const std::string& file, Scene& scene) {
  SceneFileResult result;
  auto j = ParseFile(text, file, result);
  if (!j) return result;
  if (!j->is_object() || !j->contains("objects") || !j->at("objects").is_array()) {
    result.problems.push_back(file + ":1 \u2014 (scene): objects: expected {\"objects\": [...]}");
    Log::Error(result.problems.back());
    return result;
  }
  result.found = true;
  Reader reader(file, text, result);
  std::vector<GameObject*> roots;
  const Json& objects = j->at("objects");
  std::vector<std::unique_ptr<GameObject>> built;
  for (size_t i = 0; i < objects.size(); ++i) {
    auto obj = reader.ReadObject(objects[i], "/objects/" + std::to_string(i), "", 0);
    if (obj) {
      // The raw pointer stays valid when ownership moves, since moving a unique_ptr leaves the
      // object where it is. A refused entry is in neither list but still counts in i, which keeps
      // the JSON pointers in reports in step with the text.
      roots.push_back(obj.get());
      built.push_back(std::move(obj));
    }
  }
  reader.ResolveAll(roots);
  for (auto& o : built) scene.AddRoot(std::move(o));
  return result;
}

SceneFileResult ReadSceneFile(const std::string& relativePath, Scene& scene) {
  auto text = AssetDatabase::ReadText(relativePath);
  // A missing file adds no problem: the caller sees found == false and an empty list.
  if (!text) return {};
  return ReadSceneText(*text, relativePath, scene);
}

std::unique_ptr<GameObject> ReadTemplateText(const std::string& text, const std::string& file,
                                             SceneFileResult* out) {
  SceneFileResult local;
  // The Reader keeps a reference to a result, so a local one serves when the caller wants none;
  // problems are then only logged.
  SceneFileResult& result = out ? *out : local;
  auto j = ParseFile(text, file, result);
  if (!j) return nullptr;
  Reader reader(file, text, result);
  auto obj = reader.ReadObject(*j, "", "", 0);
  if (!obj) return nullptr;
  result.found = true;
  // References inside a template resolve against its own root before the caller gets the tree, so
  // a plain path cannot reach objects of the scene that uses the template.
  reader.ResolveAll({obj.get()});
  return obj;
}

std::unique_ptr<GameObject> ReadTemplateFile(const std::string& relativePath, SceneFileResult* result) {
  auto text = AssetDatabase::ReadText(relativePath);
  if (!text) return nullptr;
  return ReadTemplateText(*text, relativePath, result);
}

// Each callback first checks that the name gives an existing asset path and otherwise answers
// false or null, so a name without a file is simply not found and no problem is reported.
void InstallSceneFileReaders() {
  SceneManager::SetFallbackBuilder([](const std::string& name, Scene& scene) {
    std::string path = "scenes/" + name + ".json";
    if (!AssetDatabase::NormalizePath(path) || !AssetDatabase::Exists(path)) return false;
    return ReadSceneFile(path, scene).found;
  });
  SceneManager::SetFallbackExists([](const std::string& name) {
    std::string path = "scenes/" + name + ".json";
    return AssetDatabase::NormalizePath(path) && AssetDatabase::Exists(path);
  });
  Templates::SetFallback([](const std::string& name) -> std::unique_ptr<GameObject> {
    std::string path = "templates/" + name + ".json";
    if (!AssetDatabase::NormalizePath(path) || !AssetDatabase::Exists(path)) return nullptr;
    return ReadTemplateFile(path);
  });
}

}  // namespace engine
