/*
 * Plays the picture stories: the opening comics, the galaxy comics pages inside their scene, and
 * the illustrated text between episodes. The first two keep a frame counter that nextFrame moves
 * forward, whether a key or an auto-skip timer asks; each frame change hides the old frame, shows
 * the new one and runs its script, if it has one. Scripts start tweens and routines, and the
 * routines recheck the objects they hold after each wait. Closing the opening comics jumps the
 * counter past the end and loads the menu, while a galaxy page leaves the choice of the next scene
 * to ComicsEpisodes.
 */
#include "screens/comics/Comics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TypeFields.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene2d/Animation.h"
#include "engine/scene2d/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Constants.h"
#include "foundation/PrefsExtensions.h"
#include "progression/GameData.h"
#include "progression/GamePlayer.h"
#include "text/TextLocalization.h"

namespace {

constexpr const char* kExplodeState = "BigAlienExplode";
constexpr const char* kMainMenuScene = "LaunchExpedition";

// Height of a part as drawn: its rectangle height times its vertical scale.
float DrawnHeight(engine::GameObject* o) {
  // A missing object counts as height 0, and so does one without a rectangle, so a move by this
  // height goes nowhere.
  if (!o) return 0;
  float h = 0;
  if (auto* rt = o->GetComponent<engine::RectTransform>()) h = rt->rect().h;
  // A rectangle 200 high at scale 1.5 gives 300. Only the object's own scale counts, not its
  // parents', because MoveBy works on the local position.
  return h * o->transform().localScale.y;
}

float RectHeight(engine::GameObject* o) {
  auto* rt = o ? o->GetComponent<engine::RectTransform>() : nullptr;
  return rt ? rt->rect().h : 0;
}

// The target is fixed at the time of the call, not when the delay ends: from y 100, a dy of -300
// aims at -200. Positive dy goes up.
void MoveBy(engine::GameObject* o, float dy, float duration, float delay) {
  if (!o) return;
  engine::Vec3 to = o->transform().localPosition;
  to.y += dy;
  engine::Tween::Move(o, to, duration).SetDelay(delay);
}

// A missing object is passed over silently; an object without an animation is logged, since its
// part of the scene would just stand still.
void PlayState(engine::GameObject* o, const char* state) {
  if (!o) return;
  if (auto* anim = o->GetComponent<engine::Animation>()) anim->Play(state);
  else engine::Log::Warning(std::string("Comics: \"") + o->Name() + "\" has no animation to play \"" + state + "\"");
}

std::string Numbered(const std::string& prefix, int n) { return prefix + std::to_string(n); }

// The back key, while the screen's way out is shown.
bool BackPressed(engine::GameObject* way) {
  // Answers on release, and only while the button and its parents are active, so hiding the exit
  // button also turns the back key off.
  return way && way->activeInHierarchy() && engine::Input::GetKeyUp(engine::Key::Back);
}

// Enter, Space or the Right arrow (a controller's A arrives as Enter): what a tap does.
// The focus navigation takes these keys while its ring is shown (on the exit button).
bool AdvancePressed() {
  using engine::Input;
  using engine::Key;
  return Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Right);
}

}  // namespace

// ================================================================ opening comics

engine::GameObject* Comics::Frame(int k) const {
  // An index out of range and an empty reference both give null, so callers need a single test.
  if (k < 0 || k >= static_cast<int>(FrameObj.size())) return nullptr;
  return FrameObj[static_cast<size_t>(k)].Get();
}

void Comics::SetupScripts() {
  // An empty entry means the frame has no script; FrameChange tests for it before calling.
  FrameInit.fill(nullptr);
  FrameDeInit.fill(nullptr);
  FrameInit[0] = [this] { Frame0Init(); };
  FrameInit[1] = [this] { Frame1Init(); };
  FrameInit[5] = [this] { Frame5Init(); };
  FrameInit[6] = [this] { Frame6Init(); };
  FrameInit[10] = [this] { Frame10Init(); };
  // A leaving script runs when the following frame comes in, so it is not run for the last frame
  // or when the comics are closed early.
  FrameDeInit[0] = [this] { Frame0DeInit(); };
  FrameDeInit[1] = [this] { LeaveAliens(1); };
  FrameDeInit[2] = [this] { LeaveAliens(2); };
}

void Comics::Start() {
  engine::Platform::Analytics().CutsceneStart("Comics");
  // Starting at -1 makes the first nextFrame open frame 0 and pass the minimum viewing time, as no
  // frame is shown yet.
  comicsFrame = -1;
  SetupScripts();
  for (int k = 0; k < static_cast<int>(FrameObj.size()); ++k)
    if (engine::GameObject* f = Frame(k)) f->SetActive(false);
  if (static_cast<int>(FrameObj.size()) != MAX_COMICS_FRAMES)
    engine::Log::Error("Comics: " + std::to_string(FrameObj.size()) + " frame objects instead of " +
                       std::to_string(MAX_COMICS_FRAMES) + "; the missing frames show only their background");
  // The first viewing cannot be skipped as a whole.
  if (engine::GameObject* b = exitButton.Get())
    b->SetActive(PrefsExtensions::GetBool(Constants::PrefKeys::c_ComicsShown, false));
  // Comes last: it needs the scripts in place and the frames switched off.
  nextFrame();
}

void Comics::Update() {
  // Once the end is reached, keys are ignored while the next scene loads.
  if (m_ended) return;
  if (BackPressed(exitButton.Get())) closeComics();
  else if (AdvancePressed()) nextFrame();
}

void Comics::nextFrame() {
  if (m_ended) return;
  // Before the first frame (-1) and after closeComics (MAX_COMICS_FRAMES) there is no frame to
  // protect, so the time check and the timer are passed over.
  if (comicsFrame >= 0 && comicsFrame < MAX_COMICS_FRAMES) {
    // A press that comes too early is dropped, not remembered. The auto-skip timer passes here
    // too, so its time must be longer than UNSKIPABLE_TIME, or the frame goes on waiting for a
    // tap.
    if (engine::Time::time() - timeFromFrameStart < UNSKIPABLE_TIME) return;
    if (m_autoSkipRunning) {
      // Otherwise the timer of the frame being left would cut the next one short.
      StopRoutine(m_autoSkip);
      m_autoSkipRunning = false;
    }
  }
  comicsFrame += 1;
  if (comicsFrame < MAX_COMICS_FRAMES) {
    StartRoutine(FrameChange(comicsFrame));
    return;
  }
  EndComics();
}

void Comics::closeComics() {
  // With the counter at the end, nextFrame skips the minimum viewing time and goes straight to
  // EndComics, so leaving works at any moment.
  comicsFrame = MAX_COMICS_FRAMES;
  nextFrame();
}

void Comics::EndComics() {
  // Set first, so that a later call, such as the one from Frame10End, finds the comics ended and
  // does not load the scene twice.
  m_ended = true;
  engine::Platform::Analytics().CustomEvent("cutscene_end", {{"name", std::string("Comics")}});
  // Every later viewing (and the first, once stored) leads back to the main menu;
  // the menu's "Fly" then starts a new player's first flight.
  if (!PrefsExtensions::GetBool(Constants::PrefKeys::c_ComicsShown, false)) {
    // Stored only on the first viewing; from then on Start shows the exit button.
    PrefsExtensions::SetBool(Constants::PrefKeys::c_ComicsShown, true);
    engine::Prefs::Save();
  }
  engine::SceneManager::Load(kMainMenuScene);
}

// The order hides the change: the old frame's leaving script, curtain to black, swap of frame and
// background, curtain away, then the new frame's script. Without a curtain there are no waits and
// it all happens in one go.
engine::Routine Comics::FrameChange(int k) {
  const bool withCurtain = UsesCurtain(k);
  if (k > 0 && FrameDeInit[static_cast<size_t>(k - 1)]) FrameDeInit[static_cast<size_t>(k - 1)]();
  engine::Image* c = curtain.Get();
  if (withCurtain && c) {
    c->gameObject()->SetActive(true);
    engine::Tween::Color(c, engine::Color{0, 0, 0, 1}, 1.0f);
    // Waits out the whole fade to black, so the old frame disappears unseen.
    co_await engine::Seconds(1.0);
  }
  if (k > 0)
    if (engine::GameObject* prev = Frame(k - 1)) prev->SetActive(false);
  if (engine::Image* b = back.Get()) {
    // A frame without an entry in the list keeps the previous background.
    if (k < static_cast<int>(comicsBacksImages.size())) b->SetSprite(comicsBacksImages[static_cast<size_t>(k)]);
  }
  if (withCurtain && c) {
    engine::Tween::Color(c, engine::Color{0, 0, 0, 0}, 1.0f);
    // Shorter than the 1-second fade on purpose of overlap: the frame appears and its script
    // starts 0.2 seconds before the curtain is fully clear.
    co_await engine::Seconds(0.8);
  }
  if (engine::GameObject* f = Frame(k)) f->SetActive(true);
  if (FrameInit[static_cast<size_t>(k)]) FrameInit[static_cast<size_t>(k)]();
  // A missing or zero time means that the frame waits for a tap.
  if (k < static_cast<int>(autoSkipTime.size()) && autoSkipTime[static_cast<size_t>(k)] > 0) {
    m_autoSkip = StartRoutine(AutoSkip(autoSkipTime[static_cast<size_t>(k)]));
    m_autoSkipRunning = true;
  }
  // The minimum viewing time counts from here, after the 1.8 seconds of curtain, not from the
  // press that asked for the frame.
  timeFromFrameStart = engine::Time::time();
}

engine::Routine Comics::AutoSkip(float seconds) {
  co_await engine::Seconds(seconds);
  // Cleared before nextFrame, which would otherwise stop the very routine that is calling it.
  m_autoSkipRunning = false;
  nextFrame();
}

void Comics::Frame0Init() {
  engine::GameObject* f = Frame(0);
  engine::GameObject* alien = f ? f->Find("Big_Alien") : nullptr;
  // The alien sinks by its own drawn height from second 1 to second 5, while the background dims
  // to 70% over the same time.
  if (alien) MoveBy(alien, -DrawnHeight(alien), 4.0f, 1.0f);
  if (engine::Image* b = back.Get()) engine::Tween::Color(b, engine::Color{0.7f, 0.7f, 0.7f, 1}, 4.0f).SetDelay(1.0f);
}

void Comics::Frame0DeInit() {
  if (engine::Image* b = back.Get()) {
    // Cancel comes before the colour: leaving before second 5 finds the dimming still running, and
    // it would write over the white. The following frames share this background image.
    engine::Tween::Cancel(b->gameObject());
    b->SetColor(engine::Color{1, 1, 1, 1});
  }
}

// Hides the whole swarm first; Frame1Aliens then shows it one by one. Both use the same counts, 11
// big and 10 small, so change them together. Missing numbers are passed over.
void Comics::Frame1Init() {
  engine::GameObject* f = Frame(1);
  if (!f) return;
  for (int n = 1; n <= 11; ++n)
    if (engine::GameObject* a = f->Find(Numbered("BigAlien", n))) a->SetActive(false);
  for (int n = 1; n <= 10; ++n) {
    if (engine::GameObject* a = f->Find(Numbered("SmallAlien", n))) {
      // A swarm of different sizes: half to twice the drawn size (presentation only).
      const float s = engine::CosmeticRandom::Range(50.0f, 200.0f) / 100.0f;
      a->transform().localScale = {s, s, 1};
      a->SetActive(false);
    }
  }
  StartRoutine(Frame1Aliens(f));
}

engine::Routine Comics::Frame1Aliens(engine::GameObject* frame) {
  // The frame may be destroyed during a wait, so the reference is tested again after each one.
  engine::Ref<engine::GameObject> f(frame);
  for (int n = 1; n <= 11; ++n) {
    co_await engine::Seconds(0.1);
    if (!f) co_return;
    if (engine::GameObject* a = f->Find(Numbered("BigAlien", n))) a->SetActive(true);
  }
  for (int n = 1; n <= 10; ++n) {
    // The big aliens take 11 x 0.1 = 1.1 seconds and the small ones 10 x 0.02 = 0.2, so the swarm
    // is complete after about 1.3 seconds.
    co_await engine::Seconds(0.02);
    if (!f) co_return;
    if (engine::GameObject* a = f->Find(Numbered("SmallAlien", n))) a->SetActive(true);
  }
}

void Comics::LeaveAliens(int frame) {
  engine::GameObject* f = Frame(frame);
  if (!f) return;
  for (const char* prefix : {"BigAlien", "SmallAlien"}) {
    // Counts up until a number is missing, so it fits frames with different swarms; a gap in the
    // numbering would leave the aliens after it unfaded.
    for (int n = 1;; ++n) {
      engine::GameObject* a = f->Find(Numbered(prefix, n));
      if (!a) break;
      // The fade lasts as long as the curtain takes to close. Without a curtain the frame is
      // hidden at once and the fade is not seen.
      engine::Tween::Alpha(a, 0.0f, 1.0f);
    }
  }
}

// The two frames name their parts differently, BigAlienExplode1 to 5 here and BigAlien1 to 20 in
// the next, but play the same animation state.
void Comics::Frame5Init() { StartRoutine(PlayExplosions(Frame(5), "BigAlienExplode", 5)); }
void Comics::Frame6Init() { StartRoutine(PlayExplosions(Frame(6), "BigAlien", 20)); }

// The prefix is taken by value because the routine goes on after the caller's temporary string is
// gone.
engine::Routine Comics::PlayExplosions(engine::GameObject* frame, std::string prefix, int count) {
  engine::Ref<engine::GameObject> f(frame);
  co_await engine::Seconds(1.0);
  for (int n = 1; n <= count; ++n) {
    // Explosion n comes at 1 + 0.2 x n seconds: the first at 1.2, the fifth at 2.0 and the
    // twentieth at 5.0.
    co_await engine::Seconds(0.2);
    if (!f) co_return;
    if (engine::GameObject* a = f->Find(Numbered(prefix, n))) PlayState(a, kExplodeState);
  }
}

void Comics::Frame10Init() {
  // Ship 0 is the flagship and stays visible; the two others wait for Frame10Sequence to bring
  // them in.
  for (size_t i = 1; i < Frame10Ship.size() && i <= 2; ++i)
    if (engine::GameObject* s = Frame10Ship[i].Get()) s->SetActive(false);
  StartRoutine(Frame10Sequence());
  // The closing timer runs beside the sequence, so the frame ends on its own even when nobody
  // taps.
  StartRoutine(Frame10End());
}

engine::Routine Comics::Frame10Sequence() {
  // The fleet jumps: the flagship climbs away, the burning world sinks and fades
  // into the open sky behind it, and the view shakes with the jump.
  if (Frame10Ship.size() > 0)
    if (engine::GameObject* s0 = Frame10Ship[0].Get()) MoveBy(s0, DrawnHeight(s0), 4.0f, 1.0f);
  if (engine::Image* b = back.Get()) {
    engine::Tween::Alpha(b, 0.0f, 3.0f).SetDelay(2.0f);
    // Uses the plain rectangle height, without the scale that the flagship's move takes into
    // account.
    MoveBy(b->gameObject(), -RectHeight(b->gameObject()), 3.0f, 1.0f);
  }
  // The field comes first; if it is empty, a child of the frame called "SecondBack" is used
  // instead.
  engine::Image* second = secondBack.Get();
  if (!second)
    if (engine::GameObject* f = Frame(10))
      if (engine::GameObject* sb = f->Find("SecondBack")) second = sb->GetComponent<engine::Image>();
  // Same delay and length as the fade of the first background, so the two cross over between
  // seconds 2 and 5.
  if (second) engine::Tween::Alpha(second, 1.0f, 3.0f).SetDelay(2.0f);
  if (engine::Camera* cam = engine::Camera::main()) cam->Shake(2.0f, 25.0f);
  co_await engine::Seconds(1.2);
  // Set at 1.2 seconds, before the background begins to fade at 2.0. The camera is looked up again
  // because time has passed since the shake.
  if (engine::Camera* cam = engine::Camera::main()) cam->m_backgroundColor = engine::Color::FromRgba8(34, 86, 144, 255);
  // 1.2 + 0.8 = 2.0 seconds: the two other ships appear as the backgrounds begin to cross over.
  co_await engine::Seconds(0.8);
  for (size_t i = 1; i < Frame10Ship.size() && i <= 2; ++i)
    if (engine::GameObject* s = Frame10Ship[i].Get()) s->SetActive(true);
}

engine::Routine Comics::Frame10End() {
  co_await engine::Seconds(11.0);
  // Does nothing if the player has already left, as nextFrame returns once the comics have ended.
  closeComics();
}

// ================================================================ galaxy comics pages

engine::GameObject* CommonEpisodeComics::Frame(int k) const {
  if (k < 0 || k >= static_cast<int>(FrameObj.size())) return nullptr;
  return FrameObj[static_cast<size_t>(k)].Get();
}

// Logs a missing frame and a missing part alike and returns null, so a frame script only has to
// skip its effect.
engine::GameObject* CommonEpisodeComics::Part(int k, const char* path) const {
  engine::GameObject* f = Frame(k);
  engine::GameObject* p = f ? f->Find(path) : nullptr;
  if (!p)
    engine::Log::Warning(std::string(TypeName()) + ": frame " + std::to_string(k) + " has no part \"" + path + "\"");
  return p;
}

void CommonEpisodeComics::OnEnable() {
  // The frame count comes from the page's own list, so pages may differ in length.
  MAX_COMICS_FRAMES = static_cast<int>(FrameObj.size());
  comicsFrame = -1;
  m_autoSkipRunning = false;
  for (int k = 0; k < MAX_COMICS_FRAMES; ++k)
    if (engine::GameObject* f = Frame(k)) f->SetActive(false);
  // Must come before Init, which fills entries by index, and it drops the scripts of an earlier
  // showing.
  FrameFunc.assign(static_cast<size_t>(MAX_COMICS_FRAMES), nullptr);
  Init();
  GamePlayer* gp = GamePlayer::Instance();
  // Without a player object the page counts as a replay, and the exit button is shown.
  const bool storyFlow = gp && gp->m_sceneToReturn == "Cabin";
  // A replay can be left at any time; the story flow only at its end.
  if (engine::GameObject* b = exitButton.Get()) b->SetActive(!storyFlow);
  nextFrame();
}

void CommonEpisodeComics::nextFrame() {
  if (comicsFrame >= 0 && comicsFrame < MAX_COMICS_FRAMES) {
    if (engine::Time::time() - timeFromFrameStart < UNSKIPABLE_TIME) return;
    if (m_autoSkipRunning) {
      StopRoutine(m_autoSkip);
      m_autoSkipRunning = false;
    }
  }
  // Past the last frame nothing more happens: that frame stays on screen and the counter stays
  // put. Leaving is up to ComicsEpisodes.
  if (comicsFrame >= MAX_COMICS_FRAMES) return;
  comicsFrame += 1;
  if (comicsFrame < MAX_COMICS_FRAMES) FrameChange(comicsFrame);
}

// Only moves the counter to the end; it loads no scene and hides no frame. A timer still running
// then finds nothing to advance.
void CommonEpisodeComics::closeComics() {
  comicsFrame = MAX_COMICS_FRAMES;
  nextFrame();
}

void CommonEpisodeComics::FrameChange(int k) {
  if (k > 0)
    if (engine::GameObject* prev = Frame(k - 1)) prev->SetActive(false);
  if (engine::GameObject* f = Frame(k)) f->SetActive(true);
  if (FrameFunc[static_cast<size_t>(k)]) FrameFunc[static_cast<size_t>(k)]();
  if (k == MAX_COMICS_FRAMES - 1) {
    GamePlayer* gp = GamePlayer::Instance();
    engine::GameObject* b = exitButton.Get();
    // In the story flow the button appears only now. In a replay it has been visible since
    // OnEnable, so it pulses to draw attention instead.
    if (b && gp && gp->m_sceneToReturn == "Cabin") {
      b->SetActive(true);
    } else if (b) {
      engine::Tween::Scale(b, {0.5f, 0.5f, 0.5f}, 0.25f).SetLoopPingPong(3).SetFrom(engine::Vec3{1, 1, 1});
    }
  }
  if (k < static_cast<int>(autoSkipTime.size()) && autoSkipTime[static_cast<size_t>(k)] > 0) {
    m_autoSkip = StartRoutine(AutoSkip(autoSkipTime[static_cast<size_t>(k)]));
    m_autoSkipRunning = true;
  }
  timeFromFrameStart = engine::Time::time();
}

engine::Routine CommonEpisodeComics::AutoSkip(float seconds) {
  co_await engine::Seconds(seconds);
  m_autoSkipRunning = false;
  nextFrame();
}

void Episode2Comics::RockAlienShip(int frame) {
  engine::GameObject* ship = Part(frame, "AlienShip");
  if (!ship) return;
  // Tilts one way or the other and back, forever (the side is presentation only).
  const float degrees = engine::CosmeticRandom::Value() > 0.5f ? 30.0f : -30.0f;
  // The tilt is relative to the ship's laid-out angle: one placed at 10 degrees swings to 40 or
  // -20 and back.
  engine::Tween::RotateZ(ship, ship->transform().localEulerAngles.z + degrees, 6.0f)
      .SetEase(engine::Ease::InOutSine)
      .SetLoopPingPong(engine::Tween::kEndless);
}

void Episode2Comics::Init() {
  // The number is captured by value because the script runs long after this loop. The check
  // against the frame count keeps a shorter page from writing past the end of FrameFunc.
  for (int k : {0, 3, 9})
    if (k < MAX_COMICS_FRAMES) FrameFunc[static_cast<size_t>(k)] = [this, k] { RockAlienShip(k); };
  if (MAX_COMICS_FRAMES > 1)
    FrameFunc[1] = [this] {
      if (engine::GameObject* s = Part(1, "Spaceship")) {
        engine::Vec3 p = s->transform().localPosition;
        // Dropping the signs mirrors the ship into the upper right: from (-400, -150) it flies to
        // (400, 150). A ship laid out there already would not move.
        engine::Tween::Move(s, {std::fabs(p.x), std::fabs(p.y), p.z}, 6.0f);
      }
    };
  if (MAX_COMICS_FRAMES > 2)
    FrameFunc[2] = [this] {
      RockAlienShip(2);
      // Drifts to its parent's origin, slowly enough to keep moving through a long look at the
      // frame.
      if (engine::GameObject* s = Part(2, "Spaceship")) engine::Tween::Move(s, {0, 0, 0}, 30.0f);
    };
}

void Episode3Comics::Init() {
  if (MAX_COMICS_FRAMES > 0)
    FrameFunc[0] = [this] {
      if (engine::GameObject* s = Part(0, "Spaceship")) {
        engine::Vec3 p = s->transform().localPosition;
        engine::Tween::Move(s, {std::fabs(p.x), std::fabs(p.y), p.z}, 6.0f);
      }
    };
  if (MAX_COMICS_FRAMES > 1)
    FrameFunc[1] = [this] {
      if (engine::GameObject* r = Part(1, "Background/Radar"))
        engine::Tween::Scale(r, {4, 4, 1}, 2.0f).SetLoopPingPong(engine::Tween::kEndless);
    };
  if (MAX_COMICS_FRAMES > 3)
    FrameFunc[3] = [this] {
      if (engine::GameObject* a = Part(3, "BigAlien1")) StartRoutine(ExplodeLater(a));
    };
  if (MAX_COMICS_FRAMES > 7)
    FrameFunc[7] = [this] {
      if (engine::GameObject* s = Part(7, "Spaceship")) {
        // Growing and flying share the same 6 seconds, so the ship reaches full size just as it
        // arrives; its depth is kept.
        engine::Tween::Scale(s, {1, 1, 1}, 6.0f);
        engine::Tween::Move(s, {1600, 200, s->transform().localPosition.z}, 6.0f);
      }
    };
}

engine::Routine Episode3Comics::ExplodeLater(engine::GameObject* alien) {
  // The alien may be gone by the end of the 6 seconds, so it is held by a reference and tested
  // before playing.
  engine::Ref<engine::GameObject> a(alien);
  co_await engine::Seconds(6.0);
  if (a) PlayState(a.Get(), kExplodeState);
}

// ================================================================ galaxy comics scene

void ComicsEpisodes::Start() {
  GamePlayer* gp = GamePlayer::Instance();
  // The page number is the displayed galaxy's index; without a player object it is page 0.
  showComics(gp ? gp->m_DisplayedGalaxy : 0);
}

void ComicsEpisodes::Update() {
  // Stays null when no page is shown or the page has no exit button, and the back key then does
  // nothing.
  engine::GameObject* exit = nullptr;
  if (m_shownPage >= 0 && m_shownPage < static_cast<int>(FrameObj.size()))
    if (engine::GameObject* p = FrameObj[static_cast<size_t>(m_shownPage)].Get())
      if (auto* page = p->GetComponent<CommonEpisodeComics>()) exit = page->exitButton.Get();
  if (BackPressed(exit)) {
    closeComics();
  } else if (AdvancePressed() && m_shownPage >= 0 && m_shownPage < static_cast<int>(FrameObj.size())) {
    // No time check is needed here, because the page's own nextFrame refuses presses that come too
    // early.
    if (engine::GameObject* p = FrameObj[static_cast<size_t>(m_shownPage)].Get())
      if (auto* page = p->GetComponent<CommonEpisodeComics>()) page->nextFrame();
  }
}

void ComicsEpisodes::showComics(int pageID) {
  if (pageID < 0 || pageID >= static_cast<int>(FrameObj.size())) {
    engine::Log::Error("ComicsEpisodes: no page " + std::to_string(pageID) + " among " +
                       std::to_string(FrameObj.size()) + "; showing the nearest");
    // With 5 pages, 7 becomes 4 and -1 becomes 0. With no pages the result is 0, which the size
    // check below then turns away.
    pageID = std::clamp(pageID, 0, std::max(0, static_cast<int>(FrameObj.size()) - 1));
  }
  // Pages start (and reset themselves) when they are enabled: the others stay off.
  for (int i = 0; i < static_cast<int>(FrameObj.size()); ++i)
    if (engine::GameObject* p = FrameObj[static_cast<size_t>(i)].Get()) p->SetActive(false);
  if (pageID < static_cast<int>(FrameObj.size()))
    if (engine::GameObject* p = FrameObj[static_cast<size_t>(pageID)].Get()) p->SetActive(true);
  m_shownPage = pageID;
  if (engine::Image* c = curtain.Get()) engine::Tween::Color(c, engine::Color{0, 0, 0, 0}, 2.0f);
}

void ComicsEpisodes::closeComics() {
  GamePlayer* gp = GamePlayer::Instance();
  if (!gp) {
    engine::SceneManager::Load(kMainMenuScene);
    return;
  }
  // A finished game goes to "About" before the map is considered, in the story flow and in a
  // replay alike.
  if (!gp->GameNotFinished()) {
    gp->OpenScene("About", kMainMenuScene);
    return;
  }
  // After the story flow the map opens on the current galaxy; a replay stays on the galaxy whose
  // comics were shown. It has to be set before the map is opened.
  if (gp->m_sceneToReturn == "Cabin") gp->m_DisplayedGalaxy = gp->m_CurrentGalaxy;
  gp->OpenGlobalMap(kMainMenuScene);
}

// ================================================================ intermediate comics

void ComicsIntermediate::Awake() {
  GamePlayer* gp = GamePlayer::Instance();
  _galaxy = gp ? gp->m_DisplayedGalaxy : 0;
  GameData* gd = GameData::Instance();
  if (engine::Image* bg = Background.Get()) {
    // A galaxy index out of range or an empty picture name leaves the background as laid out.
    if (gd && _galaxy >= 0 && _galaxy < static_cast<int>(gd->m_Galaxies.size()) &&
        !gd->m_Galaxies[static_cast<size_t>(_galaxy)].m_GalaxyBack.empty())
      bg->SetSprite(gd->m_Galaxies[static_cast<size_t>(_galaxy)].m_GalaxyBack);
  }
  if (engine::Image* pic = Illustration.Get()) {
    const bool has = _galaxy >= 0 && _galaxy < static_cast<int>(m_Illustrations.size());
    if (has) pic->SetSprite(m_Illustrations[static_cast<size_t>(_galaxy)]);
    // A galaxy without an illustration hides the picture object rather than showing the one from
    // the layout.
    pic->gameObject()->SetActive(has);
  }
  // Hidden, which also turns the back key off, until showComics has reached the last part.
  if (engine::GameObject* b = CloseButton.Get()) b->SetActive(false);
}

void ComicsIntermediate::Start() {
  // Counts how many parts the next showComics will put on screen, so it starts at 1, not 0.
  _idx = 1;
  showComics();
}

void ComicsIntermediate::Update() {
  if (BackPressed(CloseButton.Get())) closeComics();
  else if (AdvancePressed()) showComics();
}

void ComicsIntermediate::showComics() {
  GamePlayer* gp = GamePlayer::Instance();
  Episode* ep = gp ? gp->CurrentEpisode() : nullptr;
  const int n = ep ? static_cast<int>(ep->m_ComicsInterPartsIds.size()) : 0;
  // Also covers a missing player or episode, where n is 0. As _idx is at least 1, the code below
  // is reached only with a valid episode.
  if (_idx > n) {
    // Nothing (more) to tell: let the player leave.
    if (engine::GameObject* b = CloseButton.Get()) b->SetActive(true);
    return;
  }
  // The text grows rather than being replaced: with 3 parts, successive calls show part 1, parts 1
  // and 2, then all three. The tap hint follows every state but the last.
  std::vector<std::string> ids(ep->m_ComicsInterPartsIds.begin(), ep->m_ComicsInterPartsIds.begin() + _idx);
  if (_idx < n) ids.emplace_back(Constants::TextIds::c_TAP_TOCONTINUE);
  if (TextUtils::TextLocalization* text = ComicsText.Get()) {
    // The blank line between parts is wanted for this call only, so the field's own delimiter is
    // put back afterwards.
    const std::string saved = text->m_multiLineDelimiter;
    text->m_multiLineDelimiter = "\n\n";
    text->SetMultipleTextIDs(ids);
    text->m_multiLineDelimiter = saved;
  }
  _idx += 1;
  // With 3 parts, _idx becomes 4 after the third, and the close button appears together with the
  // final text.
  if (_idx > n)
    if (engine::GameObject* b = CloseButton.Get()) b->SetActive(true);
}

void ComicsIntermediate::closeComics() {
  if (GamePlayer* gp = GamePlayer::Instance()) gp->CloseScene();
  else engine::SceneManager::Load(kMainMenuScene);
}

// ================================================================ registration

namespace {
template <typename C>
void RegisterPage(engine::Registrar<C> r) {
  // The fields live in CommonEpisodeComics: name their types so they bind to C.
  r.template Field<engine::Ref<engine::Image>>("curtain", &C::curtain)
      .template Field<engine::Ref<engine::GameObject>>("exitButton", &C::exitButton)
      .template Field<std::vector<engine::Ref<engine::GameObject>>>("FrameObj", &C::FrameObj)
      .template Field<std::vector<float>>("autoSkipTime", &C::autoSkipTime);
  // Added by hand because nextFrame belongs to the base class; the cast relies on the component
  // really being a C.
  r.Info().methods.push_back(
      engine::MethodInfo{"nextFrame", [](engine::Component& c) { static_cast<C&>(c).nextFrame(); }});
  r.Info().methods.push_back(
      engine::MethodInfo{"closeComics", [](engine::Component& c) { static_cast<C&>(c).closeComics(); }});
}
}  // namespace

void RegisterComicsTypes() {
  engine::Register<Comics>()
      .Field("comicsBacksImages", &Comics::comicsBacksImages)
      .Field("back", &Comics::back)
      .Field("curtain", &Comics::curtain)
      .Field("FrameObj", &Comics::FrameObj)
      .Field("Frame10Ship", &Comics::Frame10Ship)
      .Field("secondBack", &Comics::secondBack)
      .Field("exitButton", &Comics::exitButton)
      .Field("autoSkipTime", &Comics::autoSkipTime)
      .Method("nextFrame", &Comics::nextFrame)
      .Method("closeComics", &Comics::closeComics);
  RegisterPage(engine::Register<CommonEpisodeComics>());
  RegisterPage(engine::Register<Episode2Comics>());
  RegisterPage(engine::Register<Episode3Comics>());
  RegisterPage(engine::Register<Episode4Comics>());
  RegisterPage(engine::Register<Episode5Comics>());
  // FrameObj holds whole pages here, each with a CommonEpisodeComics of its own, not single
  // frames.
  engine::Register<ComicsEpisodes>()
      .Field("curtain", &ComicsEpisodes::curtain)
      .Field("FrameObj", &ComicsEpisodes::FrameObj)
      .Method("closeComics", &ComicsEpisodes::closeComics);
  engine::Register<ComicsIntermediate>()
      .Field("CloseButton", &ComicsIntermediate::CloseButton)
      .Field("Background", &ComicsIntermediate::Background)
      .Field("ComicsText", &ComicsIntermediate::ComicsText)
      .Field("Illustration", &ComicsIntermediate::Illustration)
      .Field("m_Illustrations", &ComicsIntermediate::m_Illustrations)
      .Method("showComics", &ComicsIntermediate::showComics)
      .Method("closeComics", &ComicsIntermediate::closeComics);
}
