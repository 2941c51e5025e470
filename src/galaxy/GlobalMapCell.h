#pragma once
// The cells of a galaxy map: empty space or a sector that can be explored. The map
// screen links the view of a known sector to its cell; the link is weak, so it reads
// as "no view" once the screen is gone.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

enum class GlobalMapSectorType : int32_t { Empty = 0, Sector = 1 };

class GlobalMapCell {
 public:
  GlobalMapCell() = default;
  explicit GlobalMapCell(GlobalMapSectorType type) : m_type(type) {}

  GlobalMapSectorType Type() const { return m_type; }
  void SetType(GlobalMapSectorType type) { m_type = type; }
  // The map screen's view of the known sector shown in this cell, or none.
  engine::Component* Sector() const { return m_sector.Get(); }
  void SetSector(engine::Component* view) { m_sector = engine::Ref<engine::Component>(view); }

  GlobalMapSectorType m_type = GlobalMapSectorType::Empty;
  engine::Ref<engine::Component> m_sector;
};

// A grid indexed [row][column].
using GlobalMapGrid = std::vector<std::vector<GlobalMapCell>>;
