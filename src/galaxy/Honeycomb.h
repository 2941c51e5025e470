#pragma once
// The honeycomb of a galaxy map, as the map screen lays it out (one rule for the map
// screen and the data validator): columns 0, 2, 4 ... sit half a
// cell below the odd ones, so a cell touches the cells above and below it in its column and,
// in each neighbouring column, rows (row, row + 1) when its column is even and (row - 1, row)
// when it is odd.
#include <array>
#include <utility>

// True when (row, column) lies inside a grid of `rows` x `columns`.
inline bool HoneycombInside(int row, int column, int rows, int columns) {
  return row >= 0 && row < rows && column >= 0 && column < columns;
}

// The six neighbours of a cell as (row, column); some may lie outside the grid.
inline std::array<std::pair<int, int>, 6> HoneycombNeighbours(int row, int column) {
  const int side = column % 2 == 0 ? row + 1 : row - 1;
  return {{{row - 1, column},
           {row + 1, column},
           {row, column - 1},
           {side, column - 1},
           {row, column + 1},
           {side, column + 1}}};
}
