#pragma once
// One region of a galaxy that an expedition flies into: its generated properties
// (kind, length, distance, difficulty, map cell, galaxy, story quest) and the
// outcome of its flights. The setters keep the record consistent: turns and
// distance done never exceed the sector's own, the best distance never drops.
#include <cstdint>
#include <string>

namespace engine {
class RecordVisitor;
}

class Sector {
 public:
  enum class Type : int32_t {
    Normal = 0,
    Bonus = 1,
    Penalty_Group_Start = 2,
    Penalty_HardJump = 3,
    Penalty_DangerousRadiation = 4,
    Penalty_UnknownRadiation = 5,
    Penalty_DarkSector = 6,
    Penalty_Group_End = 7,
    Story = 8,
    XSector = 9,
  };
  enum class ResultType : int32_t { Passed = 0, Failed = 1, Skipped = 2 };

  static const char* TypeName(Type type);
  static const char* ResultTypeName(ResultType result);
  // The four penalty kinds lie strictly between the two group markers.
  static bool IsPenalty(Type type) {
    return type > Type::Penalty_Group_Start && type < Type::Penalty_Group_End;
  }

  // Properties. An empty name means "none" (stored as null).
  const std::string& SectorName() const { return m_SectorName; }
  void SetSectorName(std::string v) { m_SectorName = std::move(v); }
  int32_t Attempts() const { return m_Attempts; }
  void SetAttempts(int32_t v) { m_Attempts = v; }
  const std::string& SpaceshipName() const { return m_SpaceshipName; }
  void SetSpaceshipName(std::string v) { m_SpaceshipName = std::move(v); }
  int32_t Length() const { return m_LengthInSteps; }
  void SetLength(int32_t v) { m_LengthInSteps = v; }
  int32_t LengthDone() const { return m_LengthInStepsDone; }
  void SetLengthDone(int32_t v) { m_LengthInStepsDone = v < m_LengthInSteps ? v : m_LengthInSteps; }
  float Distance() const { return m_DistanceFull; }
  void SetDistance(float v) { m_DistanceFull = v; }
  float DistanceDone() const { return m_DistanceDone; }
  void SetDistanceDone(float v) { m_DistanceDone = v < m_DistanceFull ? v : m_DistanceFull; }
  float DistanceBest() const { return m_DistanceBest; }
  void SetDistanceBest(float v) { m_DistanceBest = v > m_DistanceBest ? v : m_DistanceBest; }
  ResultType Result() const { return m_Result; }
  void SetResult(ResultType v) { m_Result = v; }
  Type SectorType() const { return m_Type; }
  void SetSectorType(Type v) { m_Type = v; }
  int32_t GlobalMapRow() const { return m_Row; }
  void SetGlobalMapRow(int32_t v) { m_Row = v; }
  int32_t GlobalMapColumn() const { return m_Column; }
  void SetGlobalMapColumn(int32_t v) { m_Column = v; }
  int32_t Galaxy() const { return m_Galaxy; }
  void SetGalaxy(int32_t v) { m_Galaxy = v; }
  int32_t Difficulty() const { return m_Difficulty; }
  void SetDifficulty(int32_t v) { m_Difficulty = v; }

  // Story sectors: the quest (also the event list drawn from) and the progress in it.
  // Empty means none (stored as null).
  std::string QuestName;
  int32_t QuestStep = 0;

  // Stored form: the sixteen members in order, through the setters when reading.
  void Visit(engine::RecordVisitor& v);

 private:
  std::string m_SectorName;
  int32_t m_Attempts = 0;
  std::string m_SpaceshipName;
  int32_t m_LengthInSteps = 0;
  int32_t m_LengthInStepsDone = 0;
  float m_DistanceFull = 0;
  float m_DistanceDone = 0;
  float m_DistanceBest = 0;
  ResultType m_Result = ResultType::Passed;
  Type m_Type = Type::Normal;
  int32_t m_Row = 0;
  int32_t m_Column = 0;
  int32_t m_Galaxy = 0;
  int32_t m_Difficulty = 0;
};
