// Fuzz target: the outcome-string language, alone and applied to a cabin. Every step
// of a parsed outcome is either an action or a log line; the parameter is one of the
// nine names and the value a part of "xyzcd"; applying any outcome keeps the seven
// quantities inside their bounds.
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "expedition/Expedition.h"
#include "expedition/ExpeditionDialogs.h"
#include "expedition/GameEvent.h"
#include "expedition/Resources.h"
#include "progression/GameData.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

struct Cabin {
  Expedition* expedition = nullptr;
  Cabin() {
    // Magnitudes for every quantity, so that applied amounts are not all 0.
    auto catalogue = engine::GameObject::MakeDetached("GameData");
    GameData* data = catalogue->AddComponent<GameData>();
    GameData::Parameter_XYZ xyz{3, 40, 500, 6000, 2000000000};
    for (auto* p : {&data->FuelXYZ, &data->FoodXYZ, &data->AirXYZ, &data->DronesXYZ, &data->HealthXYZ,
                    &data->StrengthXYZ, &data->EnergyXYZ, &data->CreditsXYZ, &data->MineralsXYZ})
      *p = xyz;
    engine::SceneManager::Active().AddRoot(std::move(catalogue));
    auto root = engine::GameObject::MakeDetached("Cabin");
    expedition = root->AddComponent<Expedition>();
    auto resource = [&](auto* r, const char* name) {
      using T = std::remove_pointer_t<decltype(r)>;
      T* made = root->CreateChild(name)->template AddComponent<T>();
      made->m_MinValue = 0;
      made->m_MaxValue = 100;
      made->m_StartValue = 50;
      return made;
    };
    expedition->m_Energy = resource(static_cast<PrimaryResource*>(nullptr), "Energy");
    expedition->m_Air = resource(static_cast<SecondaryResource*>(nullptr), "Air");
    expedition->m_Food = resource(static_cast<SecondaryResource*>(nullptr), "Food");
    expedition->m_Fuel = resource(static_cast<SecondaryResource*>(nullptr), "Fuel");
    expedition->m_Drones = resource(static_cast<SpecialResource*>(nullptr), "Drones");
    expedition->m_Health = resource(static_cast<GameParameter*>(nullptr), "Health");
    expedition->m_Strength = resource(static_cast<GameParameter*>(nullptr), "Strength");
    engine::SceneManager::Active().AddRoot(std::move(root));
    // Tear the scenes down before the statics they use are destroyed at exit.
    std::atexit([] { engine::SceneManager::Shutdown(); });
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Cabin cabin;
  if (size > 4096) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  size_t actions = 0;
  for (const OutcomeStep& step : ParseOutcome(text)) {
    Check(step.action.has_value() != !step.problem.empty());
    if (!step.action) continue;
    ++actions;
    OutcomeParameter p;
    Check(OutcomeParameterFromName(step.action->parameterName, p) && p == step.action->parameter);
    Check(std::string_view("xyzcd").find(step.action->value) != std::string_view::npos);
  }
  Check(actions <= text.size() / 5 + 1);

  EventResultDialogModel& dialog = ExpeditionDialogs::EventResult();
  dialog.RemoveIconValues();
  cabin.expedition->ApplyEvent(std::string(text), dialog);
  Check(dialog.rows.size() <= actions);
  for (BasicResource* r :
       {static_cast<BasicResource*>(cabin.expedition->m_Energy.Get()), static_cast<BasicResource*>(cabin.expedition->m_Air.Get()),
        static_cast<BasicResource*>(cabin.expedition->m_Food.Get()), static_cast<BasicResource*>(cabin.expedition->m_Fuel.Get()),
        static_cast<BasicResource*>(cabin.expedition->m_Drones.Get()), static_cast<BasicResource*>(cabin.expedition->m_Health.Get()),
        static_cast<BasicResource*>(cabin.expedition->m_Strength.Get())}) {
    Check(r->CurrentValue() >= r->MinValue() && r->CurrentValue() <= r->MaxValue());
  }
  return 0;
}
