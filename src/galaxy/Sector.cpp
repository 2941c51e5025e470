/*
 * Describes a sector to the record visitor: each member has a fixed name paired with a way to read
 * and to write it, so one list serves both directions. Enum members go through the two name
 * tables, which also back the name lookups.
 */
#include "galaxy/Sector.h"

#include <optional>

#include "engine/data/Record.h"

namespace {

// Visit and TypeName share this table, so a new type needs a row here to have a name in either.
// Renaming a row changes the text used in records.
constexpr engine::EnumName<Sector::Type> kTypeNames[] = {
    {Sector::Type::Normal, "Normal"},
    {Sector::Type::Bonus, "Bonus"},
    {Sector::Type::Penalty_Group_Start, "Penalty_Group_Start"},
    {Sector::Type::Penalty_HardJump, "Penalty_HardJump"},
    {Sector::Type::Penalty_DangerousRadiation, "Penalty_DangerousRadiation"},
    {Sector::Type::Penalty_UnknownRadiation, "Penalty_UnknownRadiation"},
    {Sector::Type::Penalty_DarkSector, "Penalty_DarkSector"},
    {Sector::Type::Penalty_Group_End, "Penalty_Group_End"},
    {Sector::Type::Story, "Story"},
    {Sector::Type::XSector, "XSector"},
};

constexpr engine::EnumName<Sector::ResultType> kResultNames[] = {
    {Sector::ResultType::Passed, "Passed"},
    {Sector::ResultType::Failed, "Failed"},
    {Sector::ResultType::Skipped, "Skipped"},
};

// An empty text is "none" and is stored as null; null reads back as empty.
std::optional<std::string> NoneIfEmpty(const std::string& s) {
  // The empty string and null thus stand for the same state, and a record never carries an empty
  // name from here.
  return s.empty() ? std::nullopt : std::optional<std::string>(s);
}

}  // namespace

// The pointer refers to a string literal, so it is zero-terminated and stays valid; a type without
// a row gives "", never null.
const char* Sector::TypeName(Type type) {
  for (const auto& e : kTypeNames)
    if (e.value == type) return e.name.data();
  return "";
}

const char* Sector::ResultTypeName(ResultType result) {
  for (const auto& e : kResultNames)
    if (e.value == result) return e.name.data();
  return "";
}

void Sector::Visit(engine::RecordVisitor& v) {
  using OptString = std::optional<std::string>;
  // Reading turns null back into "", the reverse of NoneIfEmpty. Like most members here, the name
  // is written through its setter, so whatever the setter does also applies to loaded records.
  v.Property<OptString>("SectorName", [&] { return NoneIfEmpty(m_SectorName); },
                        [&](OptString s) { SetSectorName(s.value_or("")); });
  v.Property<int32_t>("Attempts", [&] { return Attempts(); }, [&](int32_t x) { SetAttempts(x); });
  v.Property<OptString>("SpaceshipName", [&] { return NoneIfEmpty(m_SpaceshipName); },
                        [&](OptString s) { SetSpaceshipName(s.value_or("")); });
  v.Property<int32_t>("Length", [&] { return Length(); }, [&](int32_t x) { SetLength(x); });
  v.Property<int32_t>("LengthDone", [&] { return LengthDone(); }, [&](int32_t x) { SetLengthDone(x); });
  v.Property<float>("Distance", [&] { return Distance(); }, [&](float x) { SetDistance(x); });
  v.Property<float>("DistanceDone", [&] { return DistanceDone(); }, [&](float x) { SetDistanceDone(x); });
  v.Property<float>("DistanceBest", [&] { return DistanceBest(); }, [&](float x) { SetDistanceBest(x); });
  // The table passed last must belong to the same enum as the getter and setter; it supplies the
  // texts for the values.
  v.EnumProperty<ResultType>("Result", [&] { return Result(); }, [&](ResultType r) { SetResult(r); }, kResultNames);
  v.EnumProperty<Type>("SectorType", [&] { return SectorType(); }, [&](Type t) { SetSectorType(t); }, kTypeNames);
  v.Property<int32_t>("GlobalMapRow", [&] { return GlobalMapRow(); }, [&](int32_t x) { SetGlobalMapRow(x); });
  v.Property<int32_t>("GlobalMapColumn", [&] { return GlobalMapColumn(); }, [&](int32_t x) { SetGlobalMapColumn(x); });
  v.Property<int32_t>("Galaxy", [&] { return Galaxy(); }, [&](int32_t x) { SetGalaxy(x); });
  v.Property<int32_t>("Difficulty", [&] { return Difficulty(); }, [&](int32_t x) { SetDifficulty(x); });
  // This one is assigned directly, without a setter, but keeps the same null and empty rule as the
  // other names.
  v.Property<OptString>("QuestName", [&] { return NoneIfEmpty(QuestName); },
                        [&](OptString s) { QuestName = s.value_or(""); });
  // Handed over as the member itself, so the visitor works on it with no conversion in between.
  v.Field("QuestStep", QuestStep);
}
