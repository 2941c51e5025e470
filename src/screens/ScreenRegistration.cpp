/*
 * Calls the registration function of each screen group in turn, so that one call makes the
 * component types of the cabin, expedition dialogs, menus, galaxy map, hangar, library, settings
 * and comics known to the type registry.
 */
#include "screens/ScreenRegistration.h"

#include "screens/cabin/CabinPauseMenu.h"
#include "screens/cabin/CabinScreen.h"
#include "screens/cabin/CabinWidgets.h"
#include "screens/cabin/ExpeditionDialogViews.h"
#include "screens/comics/Comics.h"
#include "screens/globalmap/GlobalMap.h"
#include "screens/hangar/SpaceshipScreen.h"
#include "screens/library/LibraryScreens.h"
#include "screens/menu/LaunchExpeditionUpdater.h"
#include "screens/settings/SettingsScreen.h"

void RegisterScreenTypes() {
  RegisterCabinWidgetTypes();
  RegisterCabinScreenTypes();
  RegisterCabinPauseMenuTypes();
  RegisterExpeditionDialogTypes();
  RegisterMenuTypes();
  RegisterGlobalMapTypes();
  RegisterHangarTypes();
  RegisterLibraryTypes();
  RegisterSettingsTypes();
  RegisterComicsTypes();
}
