#pragma once
// The first scene's component. When created it switches the analytics client's
// logging on and initialises the client with the project key from the settings.
// When it starts it records the game start on both analytics channels, shows the
// narrow picture (aspect <= 1.34) or the wide one, keeps the screen awake for the
// rest of the run, waits 3 s and opens the main menu ("LaunchExpedition") when the
// opening comics were seen ("ComicsShown" = 1), otherwise the comics ("Comics").
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
}

class Splash : public engine::Component {
 public:
  ENGINE_COMPONENT(Splash)

  // Designer fields: picture asset paths and the image that shows one of them.
  std::string m_splash4x3;
  std::string m_splash16x9;
  engine::Ref<engine::Image> m_targetImage;

  static constexpr float kNarrowAspectLimit = 1.34f;
  static constexpr double kSplashSeconds = 3.0;
  static constexpr const char* kMainMenuScene = "LaunchExpedition";
  static constexpr const char* kComicsScene = "Comics";

  // The picture for a screen of this aspect ratio (width / height); the wide one
  // when the aspect is unknown (0).
  const std::string& PictureFor(float aspect) const;
  // Width / height of the main camera's view (the screen without a camera); 0 when unknown.
  static float MainCameraAspect();
  // The scene the splash opens, from the "ComicsShown" preference.
  static const char* NextScene();

  void Awake() override;
  void Start() override;

 private:
  engine::Routine Run();
};

// Registers Splash with the type registry.
void RegisterSplashTypes();
