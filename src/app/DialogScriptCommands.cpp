/*
 * Lets a QA script check the open dialogs, through a command that names the open types when it
 * fails and through a dump member. Both ask the dialog manager anew on each call, so registration
 * does not need it to exist.
 */
#include "app/DialogScriptCommands.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "ui/DialogManager.h"

namespace starhive {
namespace {

// Without a manager the list is empty: expect-dialog then fails with "open dialogs: none".
std::vector<DialogBase*> OpenDialogs() {
  DialogManager* manager = DialogManager::Instance();
  return manager ? manager->OpenedDialogs() : std::vector<DialogBase*>{};
}

}  // namespace

void RegisterDialogScriptCommands() {
  ScriptRunner::RegisterCommand(
      "expect-dialog",
      {1, 1, "expect-dialog TYPE", nullptr,
       [](ScriptRunner&, const ScriptLine& line) -> std::optional<std::string> {
         const std::string& type = line.args[0];
         std::vector<DialogBase*> open = OpenDialogs();
         for (DialogBase* d : open)
           if (DialogManager::IsOfType(*d, type)) return std::nullopt;
         std::string list;
         for (DialogBase* d : open) list += (list.empty() ? "" : ", ") + std::string(d->TypeName());
         return "expect-dialog: no " + type + " is open (open dialogs: " + (list.empty() ? "none" : list) + ")";
       }});
  ScriptRunner::SetDumpProvider("dialogs", [] {
    // Created as an array so that no open dialogs gives [] and not null; the ordered type keeps
    // "type" before "message".
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (DialogBase* d : OpenDialogs()) {
      nlohmann::ordered_json entry = nlohmann::ordered_json::object();
      entry["type"] = std::string(d->TypeName());
      entry["message"] = d->MessageText();
      out.push_back(std::move(entry));
    }
    return out;
  });
}

}  // namespace starhive
