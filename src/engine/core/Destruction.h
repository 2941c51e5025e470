#pragma once
// Internal: the end-of-frame destruction queue.
namespace engine {
void FlushPendingDestroy();
void ClearPendingDestroy();
}  // namespace engine
