/*
 * Makes the two progression managers readable from templates, deriving the accepted member names
 * from each type's own Visit instead of a separate list. A throwaway instance is visited once to
 * collect the names, and a reader is registered under each one. When a template is read, that
 * reader passes the value back through the same Visit, so a field added there becomes a template
 * member as well.
 */
#include "progression/ProgressionRegistration.h"

#include <string>
#include <vector>

#include "engine/core/TypeFields.h"
#include "engine/data/Json.h"
#include "engine/data/Record.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"

namespace {

// Collects the top-level member names of a record's Visit without reading anything.
class MemberNames final : public engine::RecordVisitor {
 public:
  std::vector<std::string> names;
  // Claims to be reading, so that a Visit which distinguishes the two directions takes its reading
  // path.
  bool IsReading() const override { return true; }
  bool BeginObject() override { return false; }
  void EndObject() override {}
  bool BeginMember(std::string_view name) override {
    names.emplace_back(name);
    return false;  // nothing is read
  }
  void EndMember() override {}
  bool BeginArray(size_t&) override { return false; }
  void EndArray() override {}
  void BeginElement(size_t) override {}
  void EndElement() override {}
  bool Int(int64_t&, int64_t, int64_t) override { return false; }
  bool UInt(uint64_t&, uint64_t) override { return false; }
  bool Float(float&) override { return false; }
  bool Double(double&) override { return false; }
  bool Bool(bool&) override { return false; }
  bool String(std::string&) override { return false; }
};

// A manager's designer data comes from data files ("m_DataFiles": ["data/x.json", ...],
// read in order, later files overriding earlier ones) and from members written in the
// template itself, which are read like the members of a data file.
template <typename C>
void RegisterDesignerFields(engine::Registrar<C>& reg, const std::string& typeName) {
  reg.Custom("m_DataFiles", "list of data files",
             [](C& c, const engine::Json& j, engine::FieldContext& ctx) {
               if (!j.is_array()) return ctx.Problem("expected a list of data file paths"), false;
               bool ok = true;
               for (const auto& item : j) {
                 if (!item.is_string()) {
                   ctx.Problem("expected a data file path");
                   ok = false;
                   // A bad entry makes the result false but does not stop the loop, so the
                   // remaining files are still loaded.
                   continue;
                 }
                 std::string path = ctx.AssetPath(item.get<std::string>());
                 if (path.empty()) {
                   ok = false;
                   continue;
                 }
                 // The load stands left of && on purpose: with the operands swapped, one failed
                 // file would short-circuit the loading of all later ones.
                 ok = c.LoadDesignerData(path) && ok;
               }
               return ok;
             });
  // Needed only for its Visit; the names are copied into the collector, and the probe is destroyed
  // when this function returns.
  C probe;
  MemberNames collector;
  probe.Visit(collector);
  for (const std::string& name : collector.names) {
    // The name and type name are captured by value because the reader runs after the collector and
    // this function's arguments may be gone.
    reg.Custom(name, "designer data", [name, typeName](C& c, const engine::Json& j, engine::FieldContext&) {
      // Visit looks members up by name, so the bare value needs an object around it: 2 for
      // m_CurrentShipIndex becomes {"m_CurrentShipIndex": 2}.
      engine::Json wrapped = engine::Json::object();
      wrapped[name] = j;
      return engine::FromJsonValue(wrapped, c, typeName);
    });
  }
}

}  // namespace

void RegisterProgressionTypes() {
  auto player = engine::Register<GamePlayer>();
  RegisterDesignerFields(player, "GamePlayer");
  auto data = engine::Register<GameData>();
  RegisterDesignerFields(data, "GameData");
}
