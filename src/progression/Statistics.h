#pragma once
// Everything the player has done over the whole game. Every setter of a counter
// that an achievement follows passes the change on to the achievements at once.
// Stored under "Statistics" as one JSON object of thirty members in field order.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class RecordVisitor;
}

class Statistics {
 public:
  static constexpr int kShipTypes = 5;

  // Gives the record two new empty lists (for a record created because none was stored).
  void Init();

  int32_t Expeditions_Successfull() const { return m_Expeditions_Successfull; }
  void SetExpeditions_Successfull(int32_t v);
  int32_t Expeditions_Failed() const { return m_Expeditions_Failed; }
  void SetExpeditions_Failed(int32_t v);
  // Also counts one more failed expedition.
  int32_t Expeditions_Aborted_Jump() const { return m_Expeditions_Aborted_Jump; }
  void SetExpeditions_Aborted_Jump(int32_t v);
  float Expeditions_Distance_Total() const { return m_Expeditions_Distance_Total; }
  void SetExpeditions_Distance_Total(float v);
  int32_t Expeditions_Fuel_Burned() const { return m_Expeditions_Fuel_Burned; }
  void SetExpeditions_Fuel_Burned(int32_t v);
  int32_t Expeditions_Energy_Produced() const { return m_Expeditions_Energy_Produced; }
  void SetExpeditions_Energy_Produced(int32_t v);
  int32_t Expeditions_Energy_Consumed() const { return m_Expeditions_Energy_Consumed; }
  void SetExpeditions_Energy_Consumed(int32_t v);
  int32_t Expeditions_Food_Consumed() const { return m_Expeditions_Food_Consumed; }
  void SetExpeditions_Food_Consumed(int32_t v);
  int32_t Expeditions_Air_Consumed() const { return m_Expeditions_Air_Consumed; }
  void SetExpeditions_Air_Consumed(int32_t v);
  int32_t Expeditions_Moves_Zero_Speed() const { return m_Expeditions_Moves_Zero_Speed; }
  void SetExpeditions_Moves_Zero_Speed(int32_t v);
  int32_t Expeditions_Total_Moves() const { return m_Expeditions_Total_Moves; }
  void SetExpeditions_Total_Moves(int32_t v);
  int32_t Expeditions_Sectors_Opened() const { return m_Expeditions_Sectors_Opened; }
  void SetExpeditions_Sectors_Opened(int32_t v);
  // Keeps the larger value; reports only when it stored.
  int32_t Expeditions_Longest() const { return m_Expeditions_Longest; }
  void SetExpeditions_Longest(int32_t v);
  float Expeditions_Longest_Sector() const { return m_Expeditions_Longest_Sector; }
  void SetExpeditions_Longest_Sector(float v);
  int32_t Expeditions_Drones_Used() const { return m_Expeditions_Drones_Used; }
  void SetExpeditions_Drones_Used(int32_t v);
  // Adds one whatever value is given, and counts one more failed expedition.
  int32_t Expeditions_Aborted_Death() const { return m_Expeditions_Aborted_Death; }
  void SetExpeditions_Aborted_Death(int32_t ignored);
  int32_t Credits_Earned() const { return m_Credits_Earned; }
  void SetCredits_Earned(int32_t v);
  int32_t Credits_Spent() const { return m_Credits_Spent; }
  void SetCredits_Spent(int32_t v);
  int32_t Minerals_Found() const { return m_Minerals_Found; }
  void SetMinerals_Found(int32_t v);
  int32_t Spaceships_Upgrades() const { return m_Spaceships_Upgrades; }
  void SetSpaceships_Upgrades(int32_t v);

  // Adds `delta` to an int32 counter through its setter, so the change is reported as
  // a set would be; the sum saturates at the int32 range.
  // st.Add(&Statistics::SetMinerals_Found, &Statistics::Minerals_Found, n)
  void Add(void (Statistics::*set)(int32_t), int32_t (Statistics::*get)() const, long long delta);

  // Public counters: changed directly by their users, reported nowhere.
  float Expeditions_Distance_Turbo_Mode = 0;
  int64_t Expeditions_Ticks = 0;  // time flown, in ticks of 100 ns
  int32_t Death_Cause_Strength = 0;
  int32_t Death_Cause_Health = 0;
  int32_t Death_Cause_Food = 0;
  int32_t Death_Cause_Air = 0;
  std::array<int32_t, kShipTypes> Spaceships_Flights_By_Type{};
  std::array<int32_t, kShipTypes> Spaceships_Deathes_By_Type{};
  std::vector<std::string> Events_Open;
  std::vector<std::string> Quests_Open;

  // One more flight of this ship type (reported, added), and one more loss if lost.
  // A type outside 0..4 is logged and ignored.
  void StoreSpaceshipInfo(int spaceshipType, bool shipIsLost);

  // The text of one line of the statistics page.
  std::string GetStatValue(int parameterIdx) const;

  std::string ToJson() const;
  // Reads the stored text into a fresh record: missing members keep their constructed
  // values, unknown members are ignored. False (logged) when the text is not a record.
  static bool FromJson(std::string_view text, Statistics& out);

  void Visit(engine::RecordVisitor& v);

 private:
  int32_t m_Expeditions_Successfull = 0;
  int32_t m_Expeditions_Failed = 0;
  int32_t m_Expeditions_Aborted_Jump = 0;
  float m_Expeditions_Distance_Total = 0;
  int32_t m_Expeditions_Fuel_Burned = 0;
  int32_t m_Expeditions_Energy_Produced = 0;
  int32_t m_Expeditions_Energy_Consumed = 0;
  int32_t m_Expeditions_Food_Consumed = 0;
  int32_t m_Expeditions_Air_Consumed = 0;
  int32_t m_Expeditions_Moves_Zero_Speed = 0;
  int32_t m_Expeditions_Total_Moves = 0;
  int32_t m_Expeditions_Sectors_Opened = 0;
  int32_t m_Expeditions_Longest = 0;
  float m_Expeditions_Longest_Sector = 0;
  int32_t m_Expeditions_Drones_Used = 0;
  int32_t m_Expeditions_Aborted_Death = 0;
  int32_t m_Credits_Earned = 0;
  int32_t m_Credits_Spent = 0;
  int32_t m_Minerals_Found = 0;
  int32_t m_Spaceships_Upgrades = 0;
};
