#pragma once
// The story's three comics players, one scene each:
//  - `Comics` ("Comics"): the opening, eleven frames with scripted animation, faded
//    through a black curtain; shown on the first run and replayed from the menu;
//  - `ComicsEpisodes` ("ComicsEpisodes") with one `CommonEpisodeComics` page per
//    galaxy (`Episode2Comics` ... `Episode5Comics` add their frame scripts): shown
//    when a galaxy is completed and replayed from the galaxy map;
//  - `ComicsIntermediate` ("ComicsIntermediate"): a text that grows by one part
//    per tap, shown once in a galaxy when its last sector comes within reach.
// A tap advances a frame, but never within UNSKIPABLE_TIME of the frame appearing;
// a frame may also advance by itself after its designer-set time. Enter, Space and the
// Right arrow (a controller's A) do what a tap does; the back key (B) what the shown
// exit button does.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
}
namespace TextUtils {
class TextLocalization;
}

class Comics : public engine::Component {
 public:
  ENGINE_COMPONENT(Comics)
  using FrameDelegate = std::function<void()>;
  static constexpr float UNSKIPABLE_TIME = 2.0f;
  static constexpr int MAX_COMICS_FRAMES = 11;

  int comicsFrame = -1;
  double timeFromFrameStart = 0;  // game time at which the current frame finished appearing

  // ---- designer data ----
  std::vector<std::string> comicsBacksImages;                // one background picture per frame
  engine::Ref<engine::Image> back;                           // the background
  engine::Ref<engine::Image> curtain;                        // full-screen black, for the fades
  std::vector<engine::Ref<engine::GameObject>> FrameObj;     // the eleven frames
  std::vector<engine::Ref<engine::GameObject>> Frame10Ship;  // three ships of the last frame
  engine::Ref<engine::Image> secondBack;                     // the last frame's "SecondBack" (found there when unset)
  engine::Ref<engine::GameObject> exitButton;
  std::vector<float> autoSkipTime;  // per frame; > 0: advances by itself after that many seconds

  std::array<FrameDelegate, MAX_COMICS_FRAMES> FrameInit{};
  std::array<FrameDelegate, MAX_COMICS_FRAMES> FrameDeInit{};

  void Start() override;
  // The back key does what the exit button does, while it is shown; Enter, Space and
  // the Right arrow do what a tap does.
  void Update() override;

  // A tap anywhere on the comics.
  void nextFrame();
  // The exit button: ends the comics at once.
  void closeComics();

  bool Ended() const { return m_ended; }
  // Whether frame k fades through the black curtain.
  static bool UsesCurtain(int frame) { return frame != 0 && frame != 4 && frame != 8; }

 private:
  engine::Routine FrameChange(int k);
  engine::Routine AutoSkip(float seconds);
  engine::Routine Frame1Aliens(engine::GameObject* frame);
  engine::Routine PlayExplosions(engine::GameObject* frame, std::string prefix, int count);
  engine::Routine Frame10Sequence();
  engine::Routine Frame10End();
  void EndComics();
  void SetupScripts();
  engine::GameObject* Frame(int k) const;

  void Frame0Init();
  void Frame0DeInit();
  void Frame1Init();
  void LeaveAliens(int frame);
  void Frame5Init();
  void Frame6Init();
  void Frame10Init();

  engine::RoutineHandle m_autoSkip{};
  bool m_autoSkipRunning = false;
  bool m_ended = false;
};

// One page of the galaxy comics: its frames are the frame objects, shown in turn.
class CommonEpisodeComics : public engine::Component {
 public:
  ENGINE_COMPONENT(CommonEpisodeComics)
  using FrameDelegate = std::function<void()>;
  static constexpr float UNSKIPABLE_TIME = 2.0f;

  int MAX_COMICS_FRAMES = 0;
  int comicsFrame = -1;
  double timeFromFrameStart = 0;

  // ---- designer data ----
  engine::Ref<engine::Image> curtain;  // the scene's curtain (faded by ComicsEpisodes, not here)
  engine::Ref<engine::GameObject> exitButton;
  std::vector<engine::Ref<engine::GameObject>> FrameObj;
  std::vector<float> autoSkipTime;

  std::vector<FrameDelegate> FrameFunc;

  void OnEnable() override;

  void nextFrame();
  void closeComics();
  bool Closed() const { return comicsFrame >= MAX_COMICS_FRAMES; }

 protected:
  // Fills FrameFunc; the base page has no scripts.
  virtual void Init() {}
  engine::GameObject* Frame(int k) const;
  // A named part of frame k (logged once when missing).
  engine::GameObject* Part(int k, const char* path) const;

 private:
  void FrameChange(int k);
  engine::Routine AutoSkip(float seconds);
  engine::RoutineHandle m_autoSkip{};
  bool m_autoSkipRunning = false;
};

class Episode2Comics : public CommonEpisodeComics {
 public:
  ENGINE_COMPONENT(Episode2Comics)

 protected:
  void Init() override;

 private:
  void RockAlienShip(int frame);
};

class Episode3Comics : public CommonEpisodeComics {
 public:
  ENGINE_COMPONENT(Episode3Comics)

 protected:
  void Init() override;

 private:
  engine::Routine ExplodeLater(engine::GameObject* alien);
};

// The last two galaxies' pages are plain frames.
class Episode4Comics : public CommonEpisodeComics {
 public:
  ENGINE_COMPONENT(Episode4Comics)
};
class Episode5Comics : public CommonEpisodeComics {
 public:
  ENGINE_COMPONENT(Episode5Comics)
};

// The galaxy comics scene: shows the page of the displayed galaxy.
class ComicsEpisodes : public engine::Component {
 public:
  ENGINE_COMPONENT(ComicsEpisodes)
  engine::Ref<engine::Image> curtain;
  std::vector<engine::Ref<engine::GameObject>> FrameObj;  // one page per galaxy

  void Start() override;
  void Update() override;
  void showComics(int pageID);
  // The exit button: leaves for where the story goes on.
  void closeComics();

  int ShownPage() const { return m_shownPage; }

 private:
  int m_shownPage = -1;
};

// The intermediate comics: one more part of the galaxy's text on every tap.
class ComicsIntermediate : public engine::Component {
 public:
  ENGINE_COMPONENT(ComicsIntermediate)
  int _idx = 0;
  int _galaxy = 0;
  engine::Ref<engine::GameObject> CloseButton;
  engine::Ref<engine::Image> Background;
  engine::Ref<TextUtils::TextLocalization> ComicsText;
  // One picture per galaxy drawn beside the text (none when the list is short).
  engine::Ref<engine::Image> Illustration;
  std::vector<std::string> m_Illustrations;

  void Awake() override;
  void Start() override;
  void Update() override;
  void showComics();
  void closeComics();
};

void RegisterComicsTypes();
