#include "screens/ScreenRegistration.h"

#include "screens/cabin/CabinPauseMenu.h"
#include "screens/cabin/CabinScreen.h"
#include "screens/cabin/CabinWidgets.h"
#include "screens/cabin/ExpeditionDialogViews.h"
#include "screens/globalmap/GlobalMap.h"
#include "screens/menu/LaunchExpeditionUpdater.h"

void RegisterScreenTypes() {
  RegisterCabinWidgetTypes();
  RegisterCabinScreenTypes();
  RegisterCabinPauseMenuTypes();
  RegisterExpeditionDialogTypes();
  RegisterMenuTypes();
  RegisterGlobalMapTypes();
}
