/*
 * Walks the object tree once to collect what can be drawn, then emits it in paint order.
 * Walk::Visit passes placement, opacity and clipping down through a State and files graphics into
 * the batch of their canvas and renderers into a world list. BuildFrame then sorts and emits the
 * world items and canvases of each camera, and the overlay canvases last. A sequence number shared
 * by batches and renderers keeps hierarchy order among equals. The walk must be finished before
 * emission, since the sorted lists hold pointers into its vectors.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene2d/Camera.h"
#include "engine/scene2d/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Roots are depth 0; objects deeper than this are left out together with their children.
constexpr int kMaxDepth = 256;

// A graphic with everything it inherited, so emission need not look at its parents again.
struct Item {
  const Graphic* g;
  RectTransform* rt;
  Rect rect;  // rt's rectangle, computed once on the way down
  Affine2 world;
  float alpha;
  bool blocks;
  bool clipped;
  Rect clip;
};

// The graphics that sort as one unit, kept in hierarchy order. World items and other batches go
// before or after a batch as a whole.
struct Batch {
  RenderMode mode = RenderMode::ScreenSpaceOverlay;
  Camera* camera = nullptr;
  int objectLayer = 0;
  int layer = 0, order = 0, seq = 0;
  float z = 0;
  std::vector<Item> items;
};

struct WorldItem {
  const Renderer* r;
  Affine2 world;
  int layer, order, seq, objectLayer;
  float z;
};

// What a child inherits. It is copied at each level, so changes made for one object reach its
// descendants and not its siblings.
struct State {
  Affine2 world;
  float alpha = 1;
  bool blocks = true;
  bool clipped = false;
  Rect clip{};
  // Index of the enclosing batch, or -1 outside any canvas. An index stays valid when the batch
  // vector grows, where a pointer would not.
  int batch = -1;
  Rect rect{};  // this object's rectangle (a child's parent rectangle); empty without one
};

struct Walk {
  std::vector<Batch> batches;
  std::vector<WorldItem> world;
  int seq = 0;

  void Visit(GameObject* o, const State& parent, int depth) {
    // Returning here also skips the children, so an inactive object hides its whole subtree.
    if (!o->activeSelf() || o->IsDestroying() || depth > kMaxDepth) return;
    State s = parent;
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    RectTransform* rt = nullptr;
    bool hasDrawables = false;
    for (auto& c : o->Components()) {
      Component* comp = c.get();
      if (!comp->enabled()) continue;
      // The typed slot tells the kind without casts (the first of each kind counts).
      switch (comp->Slot()) {
        case RectTransform::kSlot:
          if (!rt) rt = static_cast<RectTransform*>(comp);
          break;
        case Canvas::kSlot:
          if (!canvas) canvas = static_cast<Canvas*>(comp);
          break;
        case CanvasGroup::kSlot:
          if (!group) group = static_cast<CanvasGroup*>(comp);
          break;
        case RectMask2D::kSlot:
          if (!mask) mask = static_cast<RectMask2D*>(comp);
          break;
        case Graphic::kSlot:
        case Renderer::kSlot:
          hasDrawables = true;
          break;
        default:
          break;
      }
    }
    Rect area;
    float scale = 1;
    // A screen-space canvas counts as a root just when no canvas encloses it; a nested one is
    // placed like an ordinary child.
    bool screenRoot = canvas && parent.batch < 0 && canvas->ScreenSpaceArea(area, scale);
    // Rectangles top-down: each from its parent's, once a frame.
    Affine2 local;
    // Asked for again because rt holds just an enabled component, while placement goes by what
    // GetComponent finds.
    if (RectTransform* anyRt = o->GetComponent<RectTransform>()) {
      s.rect = anyRt->RectInParent(parent.rect);
      local = anyRt->LocalMatrixInParent(parent.rect);
    } else {
      s.rect = Rect{};
      const Transform& t = o->transform();
      local = Affine2::TRS(t.localPosition.xy(), t.localEulerAngles.z, t.localScale.xy());
    }
    // A screen root ignores the transforms of its parents.
    s.world = screenRoot ? local : parent.world * local;

    // A nested canvas that does not override sorting opens no batch, so its graphics join the
    // enclosing one.
    if (canvas && (parent.batch < 0 || canvas->m_overrideSorting)) {
      Batch b;
      if (parent.batch < 0) {
        b.mode = canvas->m_renderMode;
        b.camera = canvas->EventCamera();
        // Masks found above a root canvas do not clip its content.
        s.clipped = false;
      } else {
        // A nested batch is drawn by the same camera and in the same mode as its parent; just its
        // sorting differs.
        b.mode = batches[parent.batch].mode;
        b.camera = batches[parent.batch].camera;
      }
      b.objectLayer = o->layer;
      b.layer = SortingLayers::IndexOf(canvas->m_sortingLayer);
      b.order = canvas->m_sortingOrder;
      b.seq = seq++;
      b.z = o->transform().Position().z;
      // Sorts the canvas as if it lay 100 units from the camera along z. With the camera at -10 it
      // gets 90, so it is painted before a world item at 0 with equal layer and order.
      if (b.mode == RenderMode::ScreenSpaceCamera && b.camera) b.z = b.camera->ViewPosition().z + 100.0f;
      batches.push_back(std::move(b));
      s.batch = static_cast<int>(batches.size()) - 1;
    }
    if (group) {
      // Opacity multiplies down the tree: 0.5 inside 0.5 gives 0.25. A group that ignores its
      // parents starts again from its own values.
      s.alpha = group->m_ignoreParentGroups ? group->m_alpha : s.alpha * group->m_alpha;
      s.blocks = group->m_ignoreParentGroups ? group->m_blocksRaycasts : (s.blocks && group->m_blocksRaycasts);
    }
    if (mask && rt) {
      // Needs the final world matrix, so it follows the placement steps. Clips are axis-aligned: a
      // rotated mask clips to its bounding box, and nested masks to their intersection.
      Rect r = MapRectBounds(s.world, s.rect);
      s.clip = s.clipped ? IntersectRects(s.clip, r) : r;
      s.clipped = true;
    }
    // A second pass, because a group or mask may stand after the graphic in the component list and
    // must still apply to it.
    if (hasDrawables) {
      for (auto& c : o->Components()) {
        Component* comp = c.get();
        if (!comp->enabled()) continue;
        const int slot = comp->Slot();
        if (slot == Graphic::kSlot) {
          auto* g = static_cast<Graphic*>(comp);
          // A graphic outside any canvas, or without an enabled RectTransform, is not drawn.
          if (s.batch >= 0 && rt)
            batches[s.batch].items.push_back({g, rt, s.rect, s.world, s.alpha, s.blocks, s.clipped, s.clip});
        } else if (slot == Renderer::kSlot) {
          auto* r = static_cast<Renderer*>(comp);
          world.push_back({r, s.world, SortingLayers::IndexOf(r->m_sortingLayer), r->m_sortingOrder, seq++, o->layer,
                           o->transform().Position().z});
        }
      }
    }
    // Children come after their parent's own drawables, so within a batch they are painted over
    // it.
    for (size_t i = 0; i < o->ChildCount(); ++i) Visit(o->Child(i), s, depth + 1);
  }
};

// Here m takes batch coordinates to the screen, and baseClip is the camera's viewport when
// baseClipped is set. Both outputs may be null.
void EmitBatch(const Batch& b, const Affine2& m, bool baseClipped, const Rect& baseClip, DrawList* draw,
               std::vector<UiHitTarget>* hits) {
  Rect screen{0, 0, Screen::size().x, Screen::size().y};
  for (const Item& it : b.items) {
    EmitContext ctx;
    ctx.screenFromLocal = m * it.world;
    ctx.alpha = it.alpha;
    ctx.clipped = baseClipped || it.clipped;
    if (it.clipped) {
      Rect c = MapRectBounds(m, it.clip);
      ctx.clip = baseClipped ? IntersectRects(c, baseClip) : c;
    } else {
      ctx.clip = baseClip;
    }
    ctx.localRect = it.rect;
    ctx.hasLocalRect = true;
    Rect bounds = MapRectBounds(ctx.screenFromLocal, it.rect);
    // An element fully outside its clip can be neither seen nor hit. One whose bounds have no size
    // is kept, since a text may still draw outside them.
    if (ctx.clipped && !RectsOverlap(bounds, ctx.clip) && (bounds.w > 0 || bounds.h > 0)) continue;
    // Recorded before the screen test, so an element off screen is still listed. Later entries lie
    // on top.
    if (hits)
      hits->push_back({const_cast<Graphic*>(it.g), it.rt, ctx.screenFromLocal, ctx.clipped, ctx.clip, it.blocks});
    if (draw) {
      // Pictures wholly off screen are skipped; texts may overflow their rectangle.
      if (dynamic_cast<const Text*>(it.g) == nullptr && !RectsOverlap(bounds, screen)) continue;
      it.g->Emit(*draw, ctx);
    }
  }
}

}  // namespace

void BuildFrame(DrawList* draw, std::vector<UiHitTarget>* hits) {
  Walk walk;
  // The persistent scene is walked second, so its objects get higher sequence numbers and win
  // ties.
  for (Scene* scene : {&SceneManager::Active(), &SceneManager::Persistent()})
    for (GameObject* root : scene->Roots()) walk.Visit(root, State{}, 0);

  Vec2 ss = Screen::size();
  const std::vector<Camera*> cameras = Camera::allCameras();
  // The screen starts black unless the first camera clears all of it anyway.
  bool coveredByCamera = false;
  // Just the first camera with a non-empty viewport decides, hence the break at the end.
  for (Camera* cam : cameras) {
    Rect pr = cam->pixelRect();
    if (pr.w <= 0 || pr.h <= 0) continue;
    coveredByCamera = cam->m_clearFlags == CameraClearFlags::SolidColor && pr.x <= 0 && pr.y <= 0 &&
                      pr.x + pr.w >= ss.x && pr.y + pr.h >= ss.y;
    break;
  }
  if (draw && !coveredByCamera) {
    DrawCmd clear;
    clear.kind = DrawCmd::Kind::Clear;
    clear.center = {ss.x * 0.5f, ss.y * 0.5f};
    clear.size = ss;
    clear.color = {0, 0, 0, 1};
    draw->push_back(clear);
  }

  for (Camera* cam : cameras) {
    Rect pr = cam->pixelRect();
    if (pr.w <= 0 || pr.h <= 0) continue;
    if (draw && cam->m_clearFlags == CameraClearFlags::SolidColor) {
      DrawCmd clear;
      clear.kind = DrawCmd::Kind::Clear;
      clear.center = {pr.x + pr.w * 0.5f, pr.y + pr.h * 0.5f};
      clear.size = {pr.w, pr.h};
      clear.color = cam->m_backgroundColor;
      // Forces an opaque clear, whatever alpha the background colour has.
      clear.color.a = 1;
      draw->push_back(clear);
    }
    Affine2 m = cam->WorldToScreenMatrix();
    struct Entry {
      int layer, order, seq;
      float z;
      const WorldItem* w;
      const Batch* b;
    };
    std::vector<Entry> entries;
    for (const WorldItem& w : walk.world)
      if (cam->SeesLayer(w.objectLayer)) entries.push_back({w.layer, w.order, w.seq, w.z, &w, nullptr});
    for (const Batch& b : walk.batches)
      if (b.camera == cam && b.mode != RenderMode::ScreenSpaceOverlay && cam->SeesLayer(b.objectLayer))
        entries.push_back({b.layer, b.order, b.seq, b.z, nullptr, &b});
    // Sorting layer outranks order, and order outranks depth: layer 0 with order 5 is painted
    // before layer 1 with order 0. Sequence numbers are unique, so no two entries tie and the
    // result is the same on each run.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      if (a.z != b.z) return a.z > b.z;  // farther first
      return a.seq < b.seq;
    });
    for (const Entry& e : entries) {
      if (e.w) {
        if (draw) e.w->r->EmitWorld(*draw, WorldEmitContext{m, e.w->world, true, pr});
      } else {
        // World-space canvases still need the camera matrix; camera canvases are already laid out
        // in screen coordinates, so they take the identity. Both are clipped to the viewport.
        EmitBatch(*e.b, e.b->mode == RenderMode::WorldSpace ? m : Affine2{}, true, pr, draw, hits);
      }
    }
  }

  // A camera canvas that has no camera falls back to being an overlay.
  std::vector<const Batch*> overlays;
  for (const Batch& b : walk.batches)
    if (b.mode == RenderMode::ScreenSpaceOverlay || (b.mode == RenderMode::ScreenSpaceCamera && !b.camera))
      overlays.push_back(&b);
  // Depth plays no part among overlays.
  std::stable_sort(overlays.begin(), overlays.end(), [](const Batch* a, const Batch* b) {
    if (a->layer != b->layer) return a->layer < b->layer;
    if (a->order != b->order) return a->order < b->order;
    return a->seq < b->seq;
  });
  for (const Batch* b : overlays) EmitBatch(*b, Affine2{}, false, Rect{}, draw, hits);
}

}  // namespace engine
