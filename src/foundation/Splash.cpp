/*
 * Runs the opening screen as one routine: report the game start, choose and show a picture, wait,
 * then load the next scene. Awake sets up the analytics client that the routine later sends its
 * event through. Problems with the screen size or the picture are only logged, so the routine
 * still reaches the scene change.
 */
#include "foundation/Splash.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TypeFields.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/render/Screen.h"
#include "engine/scene2d/Camera.h"
#include "engine/ui/Image.h"
#include "foundation/Constants.h"
#include "foundation/PrefsExtensions.h"

float Splash::MainCameraAspect() {
  engine::Rect r{0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
  if (engine::Camera* cam = engine::Camera::main()) r = cam->pixelRect();
  // A zero width or height gives 0 instead of a division by zero, and PictureFor treats 0 as
  // unknown.
  return (r.w > 0 && r.h > 0) ? r.w / r.h : 0.0f;
}

const std::string& Splash::PictureFor(float aspect) const {
  // A 1024 x 768 view gives about 1.333 and takes the narrow picture; 1280 x 800 gives 1.6 and
  // takes the wide one.
  return (aspect > 0 && aspect <= kNarrowAspectLimit) ? m_splash4x3 : m_splash16x9;
}

const char* Splash::NextScene() {
  // The default is false, so a player with no stored preference counts as not having seen the
  // comics.
  if (PrefsExtensions::GetBool(Constants::PrefKeys::c_ComicsShown, false)) return kMainMenuScene;
  // A build without the opening comics must not leave a new player on the splash.
  if (!engine::SceneManager::Exists(kComicsScene)) {
    engine::Log::Warning(std::string("Splash: no \"") + kComicsScene + "\" scene in this build; opening the main menu");
    return kMainMenuScene;
  }
  return kComicsScene;
}

void Splash::Awake() {
  engine::IAnalyticsClient& client = engine::Platform::AnalyticsClient();
  client.SetLogging(true);
  client.Init(engine::Settings::Current().analyticsKey);
}

void Splash::Start() { StartRoutine(Run()); }

engine::Routine Splash::Run() {
  engine::Platform::Analytics().GameStart();
  engine::Platform::AnalyticsClient().LogEvent("game_start");

  float aspect = MainCameraAspect();
  if (aspect <= 0) engine::Log::Warning("Splash: the screen size is unknown; showing the wide picture");
  const std::string& picture = PictureFor(aspect);
  if (!m_targetImage) engine::Log::Error("Splash: no target image; the splash picture is not shown");
  else if (picture.empty()) engine::Log::Error("Splash: no picture for this screen shape");
  else m_targetImage->SetSprite(picture);

  engine::Application::SetKeepAwake(true);
  // The start-up work above is done: a click, a tap or a key skips the rest of the wait.
  const double end = engine::Time::time() + kSplashSeconds;
  // The small tolerance absorbs rounding in the clock: with an end of 5.0, a time of 4.9999999995
  // already finishes the wait.
  co_await engine::Until([end] {
    return engine::Time::time() + 1e-9 >= end || engine::Input::anyKeyDown() || engine::Input::GetMouseButtonDown(0) ||
           engine::Input::GetMouseButtonDown(1);
  });
  // The scene is chosen after the wait, so the preference is read at the moment of leaving.
  engine::SceneManager::Load(NextScene());
}

namespace {
// A picture field: an asset path that must name an existing file inside the assets.
std::function<bool(Splash&, const engine::Json&, engine::FieldContext&)> PictureField(std::string Splash::*member) {
  // The captured member pointer lets one function serve both picture fields. The field is assigned
  // last, so a refused value leaves the earlier path in place.
  return [member](Splash& s, const engine::Json& j, engine::FieldContext& ctx) {
    if (!j.is_string()) return ctx.Problem("expected a picture path"), false;
    std::string path = ctx.AssetPath(j.get<std::string>());
    if (path.empty()) return false;  // AssetPath reported why
    s.*member = std::move(path);
    return true;
  };
}
}  // namespace

void RegisterSplashTypes() {
  engine::Register<Splash>()
      .Custom("m_splash4x3", "asset", PictureField(&Splash::m_splash4x3))
      .Custom("m_splash16x9", "asset", PictureField(&Splash::m_splash16x9))
      .Field("m_targetImage", &Splash::m_targetImage);
}
