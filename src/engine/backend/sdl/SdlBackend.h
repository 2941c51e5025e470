#pragma once
namespace engine {
// Registers the SDL window backend with SetWindowBackendFactory: a resizable,
// high-DPI aware window drawn by SDL's software renderer; F11 and Alt+Enter
// toggle full screen, F12 writes a screenshot into the screenshot folder.
// Init fails with a clear error when there is no display.
void InstallSdlBackend();
}  // namespace engine
