#pragma once
// Registers the dialog and input component types (DialogBase, DialogManager,
// DialogActionConfirm, DialogPopup, DebugPanel, InputManager, InputCamera,
// InputHandler, TouchManager, LongPressEventTrigger, TipLongPressEventTrigger,
// HandleClickOutside) with their designer fields and bindable methods.
// Idempotent. Dialogs of other rooms register after it, with .Base<DialogBase>().
void RegisterDialogAndInputTypes();
