#pragma once
// Registers the component types of the screens (cabin, expedition dialogs, main
// menu, galaxy map and sector views, settings and about) with the type registry. Call after the
// engine, dialog and expedition types are registered: the dialogs name DialogBase
// as their base.
void RegisterScreenTypes();
