#pragma once
// The per-frame work of the presentation layer. InstallUiRuntime adds one
// PreUpdate hook that applies queued input, runs the layout pass and processes
// the pointer for the UI event system, in that order. The backends install it
// in Init; tests install it in their fixtures (calling it again replaces the
// earlier hook, so it is safe after Engine::Reset).
namespace engine {

void InstallUiRuntime();
void RemoveUiRuntime();
// What the hook does once a frame.
void RunUiPreUpdate();
// Clears input, the event system's pointer state and selection (test isolation;
// Engine::Reset does it once the runtime was installed).
void ResetUiState();

}  // namespace engine
