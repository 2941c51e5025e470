// The drawer's shortcuts around slow software blending must not change a pixel
// (beyond rounding): pictures split into an inner rectangle and border strips,
// translucent rectangles blended straight into the target surface, and a clear
// left out under an opaque full-screen picture.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempAssets.h"
#include "engine/data/AssetDatabase.h"
#include "engine/render/DrawList.h"
#include "engine/render/Fonts.h"
#include "engine/render/ImageAssets.h"
#include "engine/render/SdlDrawer.h"
#include "engine/render/SoftwareTarget.h"

namespace {

using engine::DrawCmd;

constexpr int kW = 320, kH = 200;

// Largest per-channel difference between two surfaces of the same size, and where.
struct Diff {
  int max = 0, x = -1, y = -1;
};
Diff Compare(SDL_Surface* a, SDL_Surface* b) {
  Diff d;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      Uint32 pa = 0, pb = 0;
      std::memcpy(&pa, static_cast<const Uint8*>(a->pixels) + y * a->pitch + x * 4, 4);
      std::memcpy(&pb, static_cast<const Uint8*>(b->pixels) + y * b->pitch + x * 4, 4);
      for (int sh = 0; sh < 32; sh += 8) {
        int diff = std::abs(static_cast<int>((pa >> sh) & 0xFF) - static_cast<int>((pb >> sh) & 0xFF));
        if (diff > d.max) d = {diff, x, y};
      }
    }
  return d;
}

DrawCmd Picture(const std::string& sprite, float cx, float cy, float w, float h, float alpha = 1) {
  DrawCmd c;
  c.kind = DrawCmd::Kind::Image;
  c.sprite = sprite;
  c.center = {cx, cy};
  c.size = {w, h};
  c.color = {1, 1, 1, alpha};
  return c;
}

DrawCmd Solid(engine::Color color, float cx, float cy, float w, float h) {
  DrawCmd c;
  c.kind = DrawCmd::Kind::Image;
  c.center = {cx, cy};
  c.size = {w, h};
  c.color = color;
  return c;
}

DrawCmd ClearAll(engine::Color color) {
  DrawCmd c;
  c.kind = DrawCmd::Kind::Clear;
  c.center = {kW * 0.5f, kH * 0.5f};
  c.size = {kW, kH};
  c.color = color;
  return c;
}

class DrawShortcuts : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeTestAssetRoot("draw_shortcuts");
    Write("art/back.svg",
          "<svg xmlns='http://www.w3.org/2000/svg' width='320' height='200'>"
          "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'>"
          "<stop offset='0' stop-color='#20c040'/><stop offset='1' stop-color='#d03080'/></linearGradient></defs>"
          "<rect width='320' height='200' fill='url(#g)'/></svg>");
    // Opaque inside, rounded and soft at the edges: an opaque inner rectangle.
    Write("art/panel.svg",
          "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='80'>"
          "<rect x='2' y='2' width='116' height='76' rx='16' fill='#1b2460' stroke='#ffa62b' stroke-width='3'/>"
          "<rect x='10' y='10' width='100' height='20' fill='#ffffff' opacity='0.3'/></svg>");
    // A window frame: a ring around a transparent hole.
    Write("art/ring.svg",
          "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
          "<path d='M4 4 H96 V96 H4 Z M20 20 V80 H80 V20 Z' fill='#8b98b8' fill-rule='evenodd'/>"
          "<circle cx='12' cy='12' r='4' fill='#e4eaf6' opacity='0.7'/></svg>");
    engine::AssetDatabase::SetRoot(root_);
    engine::ImageAssets::ClearCache();
  }
  void TearDown() override {
    engine::ImageAssets::ClearCache();
    engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  }
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }

  // The reference: the same pictures blitted by SDL onto a plain surface, whole.
  static void BlitWhole(SDL_Surface* dst, const std::string& sprite, const DrawCmd& c) {
    int w = static_cast<int>(c.size.x), h = static_cast<int>(c.size.y);
    SDL_Surface* s = engine::ImageAssets::Rasterize(sprite, w, h, false);
    ASSERT_NE(s, nullptr) << sprite;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(s, c.color.A8());
    SDL_Rect d{static_cast<int>(c.center.x - w / 2), static_cast<int>(kH - c.center.y - h / 2), w, h};
    SDL_BlitSurface(s, nullptr, dst, &d);
    SDL_FreeSurface(s);
  }

  std::filesystem::path root_;
};

TEST_F(DrawShortcuts, SplitPicturesMatchWholeBlits) {
  // Each picture at full opacity and half faded, one partly off the screen.
  const std::vector<DrawCmd> pictures = {
      Picture("art/panel.svg", 80, 60, 120, 80),     Picture("art/panel.svg", 230, 60, 120, 80, 0.5f),
      Picture("art/ring.svg", 70, 150, 100, 100),    Picture("art/ring.svg", 190, 150, 100, 100, 0.5f),
      Picture("art/panel.svg", 300, 170, 120, 80),
  };
  engine::DrawList list{ClearAll({0, 0, 0, 1}), Picture("art/back.svg", kW / 2.0f, kH / 2.0f, kW, kH)};
  list.insert(list.end(), pictures.begin(), pictures.end());

  engine::SoftwareTarget drawn(kW, kH);
  engine::SdlDrawer& drawer = drawn.drawer();
  drawer.Draw(list);  // rasterizes and caches
  drawer.Draw(list);  // the cached frame, background clear left out
  drawn.Flush();
  EXPECT_GE(drawer.stats().splitCopies, 2 * static_cast<int>(pictures.size()))
      << "both kinds of picture were drawn split";

  SDL_Surface* ref = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(ref, nullptr, SDL_MapRGBA(ref->format, 0, 0, 0, 255));
  BlitWhole(ref, "art/back.svg", list[1]);
  for (const DrawCmd& c : pictures) BlitWhole(ref, c.sprite, c);
  Diff d = Compare(drawn.surface(), ref);
  SDL_FreeSurface(ref);
  EXPECT_EQ(d.max, 0) << "first difference at " << d.x << "," << d.y;
}

TEST_F(DrawShortcuts, TranslucentRectanglesBlendLikeSdl) {
  struct Case {
    engine::Color color;
    float cx, cy, w, h;
    bool clipped;
  };
  // Widths that are not multiples of four, a rectangle reaching past the screen, a clipped one.
  const std::vector<Case> cases = {
      {{0, 0, 0, 0.6f}, 160, 100, 320, 200, false},   {{1, 1, 1, 0.01f}, 50, 50, 61, 33, false},
      {{1, 0.5f, 0, 0.5f}, 120, 140, 101, 50, false}, {{0.2f, 0.4f, 1, 0.99f}, 300, 20, 90, 90, false},
      {{0, 1, 0, 0.3f}, 200, 100, 150, 150, true},
  };
  engine::DrawList list{ClearAll({0, 0, 0, 1}), Picture("art/back.svg", kW / 2.0f, kH / 2.0f, kW, kH)};
  for (const Case& c : cases) {
    DrawCmd cmd = Solid(c.color, c.cx, c.cy, c.w, c.h);
    cmd.clipped = c.clipped;
    cmd.clip = {150, 60, 77, 41};
    list.push_back(cmd);
  }

  engine::SoftwareTarget direct(kW, kH), viaSdl(kW, kH);
  engine::SdlDrawer& fast = direct.drawer();
  engine::SdlDrawer plain(viaSdl.renderer());  // knows no surface: SDL blends
  fast.Draw(list);
  plain.Draw(list);
  direct.Flush();
  viaSdl.Flush();
  EXPECT_EQ(fast.stats().directFills, static_cast<int>(cases.size()));
  EXPECT_EQ(plain.stats().directFills, 0);
  Diff d = Compare(direct.surface(), viaSdl.surface());
  EXPECT_LE(d.max, 2) << "largest difference at " << d.x << "," << d.y;
  // The target stays opaque, and the clip held: the green rectangle shows inside it only.
  EXPECT_EQ(direct.PixelAt(10, 190) >> 24, 0xFFu);
  auto green = [&](int x, int y) { return static_cast<int>((direct.PixelAt(x, y) >> 8) & 0xFF); };
  EXPECT_GT(green(160, 120), green(145, 120) + 20);
}

TEST_F(DrawShortcuts, WhatTheNextOpaquePictureCoversIsLeftOut) {
  const DrawCmd back = Picture("art/back.svg", kW / 2.0f, kH / 2.0f, kW, kH);
  // The panel lies wholly under the background that follows it; the clear does not (the panel comes between).
  engine::DrawList list{ClearAll({1, 0, 0, 1}), Picture("art/panel.svg", 80, 60, 120, 80), back};
  engine::SoftwareTarget t(kW, kH), alone(kW, kH);
  t.drawer().Draw(list);  // the background is not cached yet: everything is drawn
  EXPECT_EQ(t.drawer().stats().coveredSkipped, 0);
  t.drawer().Draw(list);
  t.Flush();
  EXPECT_EQ(t.drawer().stats().coveredSkipped, 1) << "the panel, and not the clear";
  alone.drawer().Draw({back});
  alone.Flush();
  Diff d = Compare(t.surface(), alone.surface());
  EXPECT_EQ(d.max, 0) << "at " << d.x << "," << d.y;

  // A faded or clipped cover lets what is under it show: nothing is left out.
  for (auto change : {+[](DrawCmd& c) { c.color.a = 0.5f; },
                      +[](DrawCmd& c) {
                        c.clipped = true;
                        c.clip = {0, 0, kW / 2.0f, kH};
                      }}) {
    engine::DrawList shown = list;
    change(shown.back());
    engine::SoftwareTarget again(kW, kH);
    again.drawer().Draw(shown);
    again.drawer().Draw(shown);
    EXPECT_EQ(again.drawer().stats().coveredSkipped, 0);
  }
}

TEST_F(DrawShortcuts, AWrappedTextStaysInsideItsBoxWhenHintingWidensIt) {
  // Lines break at the layout size (40 units in 920); drawn at 2/3 scale the hinted glyphs
  // of the longest line come out wider than the 613 pixels of the box.
  engine::AssetDatabase::SetRoot(STARHIVE_ASSETS_DIR);
  DrawCmd text;
  text.kind = DrawCmd::Kind::Text;
  text.text = "Dark sector. The scanners see nothing ahead. You will learn how long it is only when you are through.";
  text.font = engine::kDefaultFont;
  text.fontSize = 40;
  text.pixelScale = 2.0f / 3.0f;
  text.wrapWidth = 920;
  text.size = {920 * 2.0f / 3.0f, 160};
  text.center = {360, 100};
  text.color = {1, 1, 1, 1};
  text.alignment = engine::TextAnchor::UpperLeft;
  engine::SoftwareTarget t(720, 200);
  t.drawer().Draw({ClearAll({0, 0, 0, 1}), text});
  t.Flush();
  const int right = static_cast<int>(std::ceil(text.center.x + text.size.x / 2));
  int lit = 0, litOutside = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 720; ++x)
      if ((t.PixelAt(x, y) & 0xFF) > 64) {
        ++lit;
        if (x > right + 1) ++litOutside;
      }
  EXPECT_GT(lit, 1000) << "the text was drawn";
  EXPECT_EQ(litOutside, 0) << "letters right of the box's edge at x=" << right;
}

TEST_F(DrawShortcuts, AWrongTargetFallsBackToSdl) {
  // A target of another size than the renderer's output is not drawn into.
  SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  engine::SoftwareTarget t(kW, kH);
  engine::SdlDrawer drawer(t.renderer(), [&] { return other; });
  drawer.Draw({ClearAll({1, 1, 1, 1}), Solid({0, 0, 0, 0.5f}, 160, 100, 100, 100)});
  t.Flush();
  EXPECT_EQ(drawer.stats().directFills, 0);
  Uint32 centre = t.PixelAt(160, 100);
  EXPECT_NEAR(static_cast<int>(centre & 0xFF), 127, 2) << "drawn by SDL instead";
  SDL_FreeSurface(other);
}

}  // namespace
