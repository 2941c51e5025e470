#pragma once
// The identifiers of everything a player can hold or be rewarded with. They sit
// here, below every game room, because the inventory, level-up rewards and
// achievement rewards all name them.
#include <cstdint>

#include "engine/data/Record.h"

// Persisted by name ("Mineral2"); the numbers are designer data too.
enum class InventoryItemId : int32_t {
  Unknown = 0,
  Mineral1 = 1,
  Mineral2 = 2,
  Mineral3 = 3,
  Mineral4 = 4,
  PowerUpEnergy = 5,
  PowerUpHealth = 6,
  PowerUpStrength = 7,
  // A level-up reward with this id is paid into the player's credits.
  Credits = 8,
};


inline constexpr engine::EnumName<InventoryItemId> kInventoryItemIdNames[] = {
    {InventoryItemId::Unknown, "Unknown"},
    {InventoryItemId::Mineral1, "Mineral1"},
    {InventoryItemId::Mineral2, "Mineral2"},
    {InventoryItemId::Mineral3, "Mineral3"},
    {InventoryItemId::Mineral4, "Mineral4"},
    {InventoryItemId::PowerUpEnergy, "PowerUpEnergy"},
    {InventoryItemId::PowerUpHealth, "PowerUpHealth"},
    {InventoryItemId::PowerUpStrength, "PowerUpStrength"},
    {InventoryItemId::Credits, "Credits"},
};
