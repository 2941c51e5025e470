#pragma once
// Views of sectors outside the map surface: the sector information dialog (its
// reject button flies the sector again when the map allows it), the dialog offered
// when a galaxy has no life left, and the list of sectors with its rows.
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "foundation/SimpleEvents.h"
#include "galaxy/Sector.h"
#include "ui/DialogBase.h"
#include "ui/MethodCall.h"

namespace engine {
class Button;
class Image;
class ObjectPool;
class RectTransform;
class Text;
}  // namespace engine
namespace TextUtils {
class TextLocalization;
}
class PenaltySign;
class ProgressBar;

class DialogGlobalMapSectorInfo : public DialogBase {
 public:
  ENGINE_COMPONENT(DialogGlobalMapSectorInfo)

  // ---- designer settings ----
  engine::Ref<TextUtils::TextLocalization> m_sectorName, m_sectorSize, m_sectorResearched;
  engine::Ref<engine::GameObject> m_PenaltyDescription;  // holds a PenaltySign and a localized text
  engine::Ref<engine::GameObject> m_StoryIcon;
  engine::Ref<ProgressBar> m_StarsProgressBar;
  engine::Ref<engine::Button> m_confirmButton, m_rejectButton;
  engine::Ref<TextUtils::TextLocalization> m_confirmTextLoc, m_rejectTextLoc;

  MethodCall ConfirmCallback;
  MethodCall RejectCallback;
  bool SendSimpleConfirmEvent = false;
  bool SendSimpleRejectEvent = false;
  SimpleEvents ConfirmEvent = SimpleEvents::Unknown;
  SimpleEvents RejectEvent = SimpleEvents::Unknown;
  bool HideConfirmButton = false;
  bool m_hideRejectButton = true;
  bool CloseOnConfirm = false;
  bool CloseOnReject = false;

  // Fills the dialog from a sector; called before Open.
  void Setup(const Sector& sector);
  void SetConfirmHandler(Callback handler) { m_onConfirm = std::move(handler); }
  void SetRejectHandler(Callback handler) { m_onReject = std::move(handler); }
  bool HasRejectHandler() const { return static_cast<bool>(m_onReject); }
  bool HideRejectButton() const { return m_hideRejectButton; }
  void SetHideRejectButton(bool value);
  std::string ConfirmButtonTextId() const;
  void SetConfirmButtonTextId(std::string_view id);
  std::string RejectButtonTextId() const;
  void SetRejectButtonTextId(std::string_view id);
  float OverlayAlpha() const { return m_overlayAlpha; }
  void SetOverlayAlpha(float value) { m_overlayAlpha = value; }

  void OnConfirmButtonClicked();
  void OnRejectButtonClicked();

  void Awake() override;
  void OnEnable() override;
  void Open(Callback onClose = nullptr) override;
  void Close() override;
  void OnClose() override {}
  std::string MessageText() const override;

  // The texts of the three information lines' tokens for a sector.
  static std::string LengthToken(const Sector& sector);
  static std::string ResearchedToken(const Sector& sector);

 private:
  void Bind();
  void ApplyVisibility();
  Callback m_onConfirm, m_onReject;
  engine::Ref<engine::Button> m_boundConfirm, m_boundReject;
};

class DialogGalaxyNoLives : public DialogBase {
 public:
  ENGINE_COMPONENT(DialogGalaxyNoLives)

  engine::Ref<engine::Button> m_opt1Button, m_opt3Button;
  engine::Ref<TextUtils::TextLocalization> m_opt1ButtonText;
  engine::Ref<engine::GameObject> m_Opt3Part;  // children "Header", "Text", "ConfirmButton/ButtonText"

  void SetOpt1Handler(Callback handler) { m_onOpt1 = std::move(handler); }
  void SetOpt3Handler(Callback handler) { m_onOpt3 = std::move(handler); }
  bool HasHandlers() const { return m_onOpt1 || m_onOpt3; }
  // The texts of the restart part (the map sets them before it opens the dialog).
  void SetupOpt3Texts();
  float OverlayAlpha() const { return m_overlayAlpha; }
  void SetOverlayAlpha(float value) { m_overlayAlpha = value; }

  void OnOpt1ButtonClicked();
  void OnOpt3ButtonClicked();

  void Awake() override;
  void Open(Callback onClose = nullptr) override;
  void Close() override;

 private:
  void Bind();
  Callback m_onOpt1, m_onOpt3;
  engine::Ref<engine::Button> m_bound1, m_bound3;
};

class SectorScrollList;

class SectorViewButton : public engine::Component {
 public:
  ENGINE_COMPONENT(SectorViewButton)

  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> m_SectorName, m_Distance, m_Loses, m_ShipClass, m_ShipName;
  std::string m_WinIcon, m_LoseIcon;
  engine::Ref<engine::Image> m_WinLoseIcon, m_ShipImage;

  void Setup(std::shared_ptr<Sector> currentSector, SectorScrollList* currentList);
  void HandleClick();
  void ScaleUp() { scale(1.25f); }
  void ScaleDown() { scale(1.0f); }
  void scale(float scaleValue);
  const std::shared_ptr<Sector>& GetSector() const { return m_Sector; }
  // The number of losses shown for a sector.
  static int Losses(const Sector& sector);

  void Start() override;

 private:
  std::shared_ptr<Sector> m_Sector;
  engine::Ref<SectorScrollList> m_ScrollList;
  bool m_hooked = false;
};

class SectorScrollList : public engine::Component {
 public:
  ENGINE_COMPONENT(SectorScrollList)

  engine::Ref<engine::RectTransform> m_contentPanel;
  engine::Ref<engine::ObjectPool> buttonObjectPool;
  engine::AudioClipRef m_SoundSector;

  // 0: passed sectors, 1: sectors not passed, anything else: all.
  void AddButtons(int sectorState);
  void RemoveButtons();
  void RefreshDisplay(int sectorState) {
    RemoveButtons();
    AddButtons(sectorState);
  }
  void ProcessButtonClick(const std::shared_ptr<Sector>& sectorToExplore, SectorViewButton* svb);
  const std::shared_ptr<Sector>& SelectedSector() const { return m_SelectedSector; }
  SectorViewButton* SelectedButton() const { return m_SectorViewButton.Get(); }

 private:
  engine::Ref<SectorViewButton> m_SectorViewButton;
  std::shared_ptr<Sector> m_SelectedSector;
};

void RegisterSectorViewTypes();
