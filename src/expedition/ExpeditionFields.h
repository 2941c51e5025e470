#pragma once
// Designer-data readers for the expedition's and the fleet's field types. Include
// only from .cpp files that register types: it brings in the full JSON library.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioFields.h"
#include "engine/core/TypeFields.h"
#include "expedition/Inventory.h"
#include "expedition/Resources.h"
#include "ships/Spaceship.h"

template <>
struct engine::EnumNames<InventoryItemId> {
  static const std::vector<std::pair<int, std::string>>* Get();
};
template <>
struct engine::EnumNames<InventoryItemGroup> {
  static const std::vector<std::pair<int, std::string>>* Get();
};
template <>
struct engine::EnumNames<Spaceship::SpaceshipType> {
  static const std::vector<std::pair<int, std::string>>* Get();
};
template <>
struct engine::EnumNames<SecondaryResource::ExpensesLevelType> {
  static const std::vector<std::pair<int, std::string>>* Get();
};

namespace expedition_fields {

// [a, b, c]: exactly N numbers.
template <size_t N>
bool ReadFloats(std::array<float, N>& out, const engine::Json& j, engine::FieldContext& ctx) {
  if (!j.is_array() || j.size() != N) {
    ctx.Problem("expected a list of " + std::to_string(N) + " numbers");
    return false;
  }
  std::array<float, N> tmp{};
  for (size_t i = 0; i < N; ++i) {
    if (!j[i].is_number()) {
      ctx.Problem("expected a list of " + std::to_string(N) + " numbers");
      return false;
    }
    tmp[i] = j[i].get<float>();
  }
  out = tmp;
  return true;
}

// {"m_StartValue": 100, "m_ImprovementIdx": 0, "m_Improvements": [{"improveValue": 20,
//  "costCredits": 150, "costInventory": 2, "inventoryId": "Mineral1"}, ...]}
bool ReadSpaceshipParameter(Spaceship::SpaceshipParameter& out, const engine::Json& j, engine::FieldContext& ctx);

// [{"item": "Mineral1", "count": 3}, ...]
bool ReadStock(std::vector<std::pair<InventoryItemId, int32_t>>& out, const engine::Json& j,
               engine::FieldContext& ctx);

}  // namespace expedition_fields
