#pragma once
// QA script support of the dialog system: the command "expect-dialog TYPE"
// (passes when a dialog of that type is open) and the "dialogs" member of the
// dump: [{"type": TYPE, "message": TEXT}], the open dialogs oldest first with
// the message text they show.
namespace starhive {

void RegisterDialogScriptCommands();

}  // namespace starhive
