#pragma once
// One ship of the player's fleet: type, price, availability, capacities,
// consumption coefficients and penalties, improvements, and its saved state
// (stored under the preference key equal to its internal name).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "expedition/Inventory.h"

class Spaceship : public engine::Component {
 public:
  ENGINE_COMPONENT(Spaceship)

  enum class SpaceshipType : int32_t { Scout = 0, Rogue = 1, Stalker = 2, Raider = 3, Overlord = 4 };
  static constexpr int kTypeCount = 5;

  struct Improvement {
    int32_t improveValue = 0;
    int32_t costCredits = 0;
    int32_t costInventory = 0;  // pieces of inventoryId
    InventoryItemId inventoryId = InventoryItemId::Unknown;
  };

  class SpaceshipParameter {
   public:
    int32_t m_ImprovementIdx = 0;  // improvements bought (saved)
    int32_t m_StartValue = 0;      // designer
    int32_t m_CurrentValue = 0;    // start value plus the bought improvements
    std::vector<Improvement> m_Improvements;

    int ImprovementIdx() const { return m_ImprovementIdx; }
    // Index of the last improvement, or -1 without improvements.
    int MaxImprovementIdx() const { return static_cast<int>(m_Improvements.size()) - 1; }
    bool NoImprovements() const { return m_Improvements.empty(); }
    bool CanBeImproved() const;
    // The next improvement to buy, or nullptr when all are bought or there are none.
    const Improvement* NextImprovement() const;
    void IncImprovementIdx();
    // The value after every remaining improvement.
    int MaxValue() const;
    // {"CurValue":"120","ImprovementIdx":"1"}
    std::string GetJsonData() const;
    // Rebuilds the current value from the start value and the stored index
    // ("ImprovementIdx", a decimal string or a number); an index beyond the list is capped.
    void SetJsonData(std::string_view jsonObjectText);
    void SetImprovementIdxFromSave(long long n);
    void SetStartValue(int startValue) { m_StartValue = startValue; }
    void SetCurrentValue() { m_CurrentValue = m_StartValue; }
    // Buys every remaining improvement without cost.
    void Cheats_Pumpitup();
    void ResetProgress() { m_ImprovementIdx = 0; }
  };

  // Text ids of the type names, in type order.
  static constexpr std::array<const char*, kTypeCount> m_SpaceshipTypesIDs = {
      "ID_SHIPTYPE_SCOUT", "ID_SHIPTYPE_ROGUE", "ID_SHIPTYPE_STALKER", "ID_SHIPTYPE_RAIDER", "ID_SHIPTYPE_OVERLORD"};

  // ---- designer data and saved state, in declaration order ----
  SpaceshipType m_Type = SpaceshipType::Scout;
  std::string m_InternalName;
  std::string m_UserDefinedName;  // saved
  std::string m_LocalizedNameID;
  int32_t m_AvailableAtLevel = 1;
  int32_t m_Price = 0;
  std::string m_Picture;  // picture asset path
  float m_PictureScale = 1.0f;
  bool m_ShipIsOpen = false;
  bool m_ShipIsOwned = false;  // saved
  int32_t m_EnergyToJumpIn = 0;
  int32_t m_EnergyToJumpOut = 0;
  SpaceshipParameter m_Energy;
  std::array<float, 3> m_AirExpencesCoeff{1, 1, 1};
  std::array<float, 3> m_AirPenalties{0, 0, 0};
  SpaceshipParameter m_Air;
  std::array<float, 3> m_FoodExpencesCoeff{1, 1, 1};
  std::array<float, 3> m_FoodPenalties{0, 0, 0};
  SpaceshipParameter m_Food;
  std::array<float, 3> m_FuelExpencesCoeff{1, 1, 1};
  // Relative turns per distance unit per fuel level; index 1 (Basic) is the reference.
  std::array<float, 3> m_FuelPenalties{1, 1, 1};
  std::array<float, 3> m_CalculatedFuelPenalties{1, 1, 1};
  // The speed parameter: speed at the Basic level in hundredths of a distance unit per turn.
  SpaceshipParameter m_FuelBasicPenalty;
  SpaceshipParameter m_Fuel;
  SpaceshipParameter m_Drones;
  std::array<float, 4> m_HealthSpeedPenalty{0, 0, 0, 0};
  std::array<float, 4> m_StrengthSpeedPenalty{0, 0, 0, 0};

  // ---- operations ----
  const char* GetSpaceshipTypeID() const { return GetSpaceshipTypeID(m_Type); }
  static const char* GetSpaceshipTypeID(SpaceshipType type);

  // New-game values.
  void Init();
  void SaveData();
  // The designer values (as Init, nothing bought), then the stored entry over them.
  void LoadData();
  std::string GetJson() const;
  void SetJson(std::string_view json);

  bool SpaceShipOwned() const { return m_ShipIsOwned; }
  void SetSpaceShipOwned(bool owned);  // saves the ship

  // Owned, an improvement remains, enough credits and enough of the item. `silent` has no effect.
  bool IsReadyToUpgrade(const SpaceshipParameter& parameter, bool silent) const;
  void UpgradeEnergy();
  void UpgradeAir();
  void UpgradeFood();
  void UpgradeFuel();
  void UpgradeDrones();
  void UpgradeFuelPenalties();
  // Buys the next improvement of `parameter` (a member of this ship); `name` goes into
  // the analytics event "upgrade_<ship>_<name>_<index>". False when not ready.
  bool UpgradeParameter(SpaceshipParameter& parameter, const std::string& name);

  // Purchase by the hangar: level and credits suffice and the ship is not owned yet.
  bool CanBeBought(int playerLevel, long long credits) const;
  // Takes the price from the player's credits, owns and saves the ship, logs
  // "ship_bought_<ship>". False (nothing changed) when it cannot be bought.
  bool Buy();

  void PopulateFuelPenalty();
  // Speed per turn at an expenses level: 1 / calculated penalty (0 for a penalty of 0 or less).
  float SpeedAtLevel(int level) const;

  void Cheats_Pumpitup();
  void ResetProgress();

  // The six improvable parameters in hangar order: energy, air, food, fuel, drones, speed.
  SpaceshipParameter* ParameterByIndex(int parameterId);
  std::string LowerInternalName() const;

  // Reads the fleet file (a template-style object whose children carry Spaceship
  // components) and attaches its ships under `parent`, in file order. Problems are
  // logged with file and line; an unreadable file gives an empty fleet.
  static std::vector<Spaceship*> LoadFleet(engine::GameObject* parent,
                                           const std::string& relativePath = kDefaultFleetFile);
  static constexpr const char* kDefaultFleetFile = "data/ships.json";

 private:
  int BasicSpeedStartValue() const;
};
