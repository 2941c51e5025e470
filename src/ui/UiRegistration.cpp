/*
 * Ties the dialog and input components to designer data. The first half turns JSON into values:
 * hub messages, input handler entries and long-press pressure levels, each reader reporting
 * problems to the FieldContext and returning false on failure. The second half registers every
 * component type with the names under which its fields and methods can be set or called. The two
 * meet where a registered field needs one of these readers, directly or through EventField. Base
 * types are registered ahead of the types that name them in Base.
 */
#include "ui/UiRegistration.h"

#include <string>

#include "engine/audio/AudioFields.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "text/TextLocalization.h"
#include "ui/DebugPanel.h"
#include "ui/DialogActionConfirm.h"
#include "ui/DialogManager.h"
#include "ui/DialogPopup.h"
#include "ui/InputManager.h"
#include "ui/TouchManager.h"
#include "ui/UiFieldReaders.h"

namespace engine {

// Maps the handler event numbers to the names accepted in designer data, so "Click" reads as 2.
// The table is static: it is built on the first call, and the returned pointer stays valid
// afterwards. The numbers have to agree with InputHandler::InputEvent, so a change there needs the
// same change here.
const std::vector<std::pair<int, std::string>>* EnumNames<InputHandler::InputEvent>::Get() {
  static const std::vector<std::pair<int, std::string>> names = {
      {0, "Press"},    {1, "Release"}, {2, "Click"},          {3, "DragStart"},
      {4, "DragStop"}, {5, "DragDrop"}, {6, "ReleaseOutside"}, {7, "LongPress"}};
  return &names;
}

// Brings both spellings to one text form and leaves the lookup to SimpleEventsFromString, so the
// number 6001 is looked up as "6001". A value that is neither an integer nor a string fails before
// out is touched.
bool ReadSimpleEvent(SimpleEvents& out, const Json& j, FieldContext& ctx) {
  std::string text;
  // Only whole numbers pass: 6001.0 is a floating-point value to the JSON library and ends in the
  // error branch.
  if (j.is_number_integer()) text = std::to_string(j.get<long long>());
  else if (j.is_string()) text = j.get<std::string>();
  else return ctx.Problem("expected a hub message name or number"), false;
  if (!SimpleEventsFromString(text, out)) return ctx.Problem("unknown hub message \"" + text + "\""), false;
  return true;
}

// Reads one entry member by member and carries on after a bad one, so a single load reports every
// problem of the entry. The result is false if at least one member failed, though the members that
// could be read are still stored in out.
bool FieldReader<InputHandler::EventHandler>::Read(InputHandler::EventHandler& out, const Json& j, FieldContext& ctx) {
  if (!j.is_object()) return ctx.Problem("expected an input handler entry object"), false;
  // Starting from a fresh entry gives members absent from the JSON their defaults instead of
  // values left from an earlier read.
  out = InputHandler::EventHandler();
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    // The read stands to the left of "&& ok" on purpose. With the operands swapped, the first
    // failure would short-circuit the later reads and hide their problems.
    if (key == "m_event") ok = FieldReader<InputHandler::InputEvent>::Read(out.m_event, *it, ctx) && ok;
    else if (key == "m_call") ok = FieldReader<MethodCall>::Read(out.m_call, *it, ctx) && ok;
    else if (key == "m_sendEvent") ok = FieldReader<bool>::Read(out.m_sendEvent, *it, ctx) && ok;
    else if (key == "m_simpleEvent") ok = ReadSimpleEvent(out.m_simpleEvent, *it, ctx) && ok;
    else if (key == "m_callMethod") ok = FieldReader<Signal<>>::Read(out.m_callMethod, *it, ctx) && ok;
    else ok = (ctx.Problem("unknown member \"" + key + "\" of an input handler entry"), false);
  }
  return ok;
}

// The pressure in m_key is required, while m_value may be absent. A missing or non-numeric key
// makes the result false, but the calls are still read so that their problems show up in the same
// pass.
bool FieldReader<LongPressEventTrigger::PressureActionPair>::Read(LongPressEventTrigger::PressureActionPair& out,
                                                                  const Json& j, FieldContext& ctx) {
  if (!j.is_object()) return ctx.Problem("expected {\"m_key\": PRESSURE, \"m_value\": [calls]}"), false;
  out = LongPressEventTrigger::PressureActionPair();
  bool ok = true;
  auto key = j.find("m_key");
  // The end check must come first, because the iterator may not be dereferenced when the member is
  // missing.
  if (key == j.end() || !key->is_number()) {
    ctx.Problem("a pressure level needs a number \"m_key\" (0 to 1)");
    ok = false;
  } else {
    // Integers are accepted as well, so 1 is stored as 1.0f.
    out.m_key = key->get<float>();
  }
  // Without "m_value" the level keeps its default-constructed signal, and that is no failure.
  if (auto value = j.find("m_value"); value != j.end()) ok = FieldReader<Signal<>>::Read(out.m_value, *value, ctx) && ok;
  return ok;
}

}  // namespace engine

namespace {

// Adds a callable straight to the type's method list, wrapped so that it takes a plain Component.
// The static_cast is unchecked, so the entry may only be invoked on a component that really is a
// C. Callers spell out C because it can't be deduced from a lambda; once it is given, a lambda
// without captures converts to the function pointer.
template <typename C>
void AddMethod(engine::Registrar<C>& r, const char* name, void (*fn)(C&)) {
  r.Info().methods.push_back(
      engine::MethodInfo{name, [fn](engine::Component& c) { fn(static_cast<C&>(c)); }});
}

// Makes the reader that Custom expects for a field holding a hub message. The member pointer is
// captured by value, so the returned lambda can outlive this call; the component itself arrives
// with each read.
template <typename C>
auto EventField(SimpleEvents C::*member) {
  return [member](C& c, const engine::Json& j, engine::FieldContext& ctx) {
    return engine::ReadSimpleEvent(c.*member, j, ctx);
  };
}

}  // namespace

void RegisterDialogAndInputTypes() {
  {
    // The registrar is kept in a variable because AddMethod needs it again after the chain of
    // fields.
    auto r = engine::Register<DialogBase>();
    r.Field("m_useRealtime", &DialogBase::m_useRealtime)
        .Field("m_initialPosition", &DialogBase::m_initialPosition)
        .Field("m_openTime", &DialogBase::m_openTime)
        .Field("m_closeTime", &DialogBase::m_closeTime)
        .Field("m_overlayTime", &DialogBase::m_overlayTime)
        .Field("m_overlayAlpha", &DialogBase::m_overlayAlpha)
        .Field("m_openTween", &DialogBase::m_openTween)
        .Field("m_closeTween", &DialogBase::m_closeTween)
        .Field("m_overlay", &DialogBase::m_overlay)
        .Field("m_animTarget", &DialogBase::m_animTarget)
        .Field("m_buttonsTime", &DialogBase::m_buttonsTime)
        .Field("m_buttonsCloseTime", &DialogBase::m_buttonsCloseTime)
        .Field("m_buttonsDelay", &DialogBase::m_buttonsDelay)
        .Field("m_buttonsCloseRevOrder", &DialogBase::m_buttonsCloseRevOrder)
        .Field("m_buttonsTween", &DialogBase::m_buttonsTween)
        .Field("m_buttonsCloseTween", &DialogBase::m_buttonsCloseTween)
        .Field("m_buttons", &DialogBase::m_buttons)
        .Field("m_audioSource", &DialogBase::m_audioSource)
        .Field("m_openClips", &DialogBase::m_openClips);
    // The lambdas call Open() and Close() without arguments, which is the form a designer call to
    // these names gets.
    AddMethod<DialogBase>(r, "Open", [](DialogBase& d) { d.Open(); });
    AddMethod<DialogBase>(r, "Close", [](DialogBase& d) { d.Close(); });
  }
  {
    // Needs DialogBase registered above, since it is named here as the base.
    auto r = engine::Register<DialogActionConfirm>();
    r.Base<DialogBase>()
        .Field("m_messageField", &DialogActionConfirm::m_messageField)
        .Field("m_confirmButton", &DialogActionConfirm::m_confirmButton)
        .Field("m_confirmText", &DialogActionConfirm::m_confirmText)
        .Field("m_confirmTextLoc", &DialogActionConfirm::m_confirmTextLoc)
        .Field("m_rejectButton", &DialogActionConfirm::m_rejectButton)
        .Field("m_rejectTextLoc", &DialogActionConfirm::m_rejectTextLoc)
        .Field("m_closeButton", &DialogActionConfirm::m_closeButton)
        .Field("m_icon", &DialogActionConfirm::m_icon)
        .Field("m_confirmCoinImage", &DialogActionConfirm::m_confirmCoinImage)
        .Field("m_confirmKey", &DialogActionConfirm::m_confirmKey)
        .Field("m_rejectKey", &DialogActionConfirm::m_rejectKey)
        .Field("ConfirmCallback", &DialogActionConfirm::ConfirmCallback)
        .Field("RejectCallback", &DialogActionConfirm::RejectCallback)
        .Field("SendSimpleConfirmEvent", &DialogActionConfirm::SendSimpleConfirmEvent)
        .Field("SendSimpleRejectEvent", &DialogActionConfirm::SendSimpleRejectEvent)
        .Custom("ConfirmEvent", "hub message", EventField(&DialogActionConfirm::ConfirmEvent))
        .Custom("RejectEvent", "hub message", EventField(&DialogActionConfirm::RejectEvent))
        .Field("HideConfirmButton", &DialogActionConfirm::HideConfirmButton)
        .Field("m_hideRejectButton", &DialogActionConfirm::m_hideRejectButton)
        .Field("HideCloseButton", &DialogActionConfirm::HideCloseButton)
        .Field("CloseOnConfirm", &DialogActionConfirm::CloseOnConfirm)
        .Field("CloseOnReject", &DialogActionConfirm::CloseOnReject)
        .Field("m_hideConfirmCoinImage", &DialogActionConfirm::m_hideConfirmCoinImage)
        .Method("OnConfirmButtonClicked", &DialogActionConfirm::OnConfirmButtonClicked)
        .Method("OnRejectButtonClicked", &DialogActionConfirm::OnRejectButtonClicked);
    // Open and Close are added again for this type, so its own entries cast to DialogActionConfirm
    // and call the functions as seen from that class.
    AddMethod<DialogActionConfirm>(r, "Open", [](DialogActionConfirm& d) { d.Open(); });
    AddMethod<DialogActionConfirm>(r, "Close", [](DialogActionConfirm& d) { d.Close(); });
  }
  {
    auto r = engine::Register<DialogPopup>();
    r.Base<DialogBase>()
        .Field("m_imageCtl", &DialogPopup::m_imageCtl)
        .Field("m_textCtl", &DialogPopup::m_textCtl)
        .Field("LinkedObject", &DialogPopup::LinkedObject);
    AddMethod<DialogPopup>(r, "Open", [](DialogPopup& d) { d.Open(); });
    AddMethod<DialogPopup>(r, "Close", [](DialogPopup& d) { d.Close(); });
  }
  engine::Register<DialogManager>()
      .Field("m_debugPanelTemplate", &DialogManager::m_debugPanelTemplate)
      .Field("m_buttonClick", &DialogManager::m_buttonClick)
      .Field("m_dialogTemplates", &DialogManager::m_dialogTemplates)
      .Method("CloseDialogs", &DialogManager::CloseDialogs)
      .Method("ToggleDebugPanel", &DialogManager::ToggleDebugPanel);
  engine::Register<DebugPanel>()
      .Field("m_text", &DebugPanel::m_text)
      .Field("m_maxLines", &DebugPanel::m_maxLines)
      .Field("m_refreshInterval", &DebugPanel::m_refreshInterval);

  engine::Register<InputManager>()
      .Field("m_clickDuration", &InputManager::m_clickDuration)
      .Field("m_dragThreshold", &InputManager::m_dragThreshold)
      .Field("m_longPressDuration", &InputManager::m_longPressDuration);
  // Has no designer fields or methods; registering makes the bare type known.
  engine::Register<InputCamera>();
  engine::Register<InputHandler>().Field("m_handlers", &InputHandler::m_handlers);
  engine::Register<TouchManager>();
  engine::Register<LongPressEventTrigger>()
      .Field("durationThreshold", &LongPressEventTrigger::durationThreshold)
      .Field("onLongPress", &LongPressEventTrigger::onLongPress)
      .Field("onClick", &LongPressEventTrigger::onClick)
      .Field("m_pressuresAndLongPresses", &LongPressEventTrigger::m_pressuresAndLongPresses)
      .Field("m_longPressInterruptClick", &LongPressEventTrigger::m_longPressInterruptClick);
  // Comes after LongPressEventTrigger, its base, and adds only the tip's own field and method.
  engine::Register<TipLongPressEventTrigger>()
      .Base<LongPressEventTrigger>()
      .Field("m_tipTextId", &TipLongPressEventTrigger::m_tipTextId)
      .Method("ShowTip", &TipLongPressEventTrigger::ShowTip);
  engine::Register<HandleClickOutside>()
      .Field("m_outsideClick", &HandleClickOutside::m_outsideClick)
      .Field("m_targets", &HandleClickOutside::m_targets);
}
