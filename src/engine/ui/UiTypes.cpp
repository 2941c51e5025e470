// Registration of the UI, camera, sprite and collider components for scene and
// template files. Field names (all optional; defaults in the headers):
//
// RectTransform   m_anchorMin [x,y], m_anchorMax [x,y], m_pivot [x,y], m_sizeDelta [w,h],
//                 m_anchoredPosition [x,y] (the object's local position x, y)
// Canvas          m_renderMode ScreenSpaceOverlay|ScreenSpaceCamera|WorldSpace, m_worldCamera (object
//                 path), m_sortingLayer, m_sortingOrder, m_overrideSorting
// CanvasScaler    m_uiScaleMode ConstantPixelSize|ScaleWithScreenSize, m_referenceResolution [w,h],
//                 m_screenMatchMode MatchWidthOrHeight|Expand|Shrink, m_matchWidthOrHeight, m_scaleFactor
// CanvasGroup     m_alpha, m_interactable, m_blocksRaycasts, m_ignoreParentGroups
// RectMask2D      (no fields)
// Image           m_sprite "art/x.svg", m_color "#RRGGBB[AA]", m_raycastTarget, m_type Simple|Sliced|Filled,
//                 m_fillMethod Horizontal|Vertical|Radial360, m_fillOrigin, m_fillClockwise, m_fillAmount,
//                 m_preserveAspect, m_border [l,b,r,t], m_pixelsPerUnitMultiplier; method SetNativeSize
// Text            m_text, m_font "fonts/X.ttf", m_fontSize, m_fontStyle Normal|Bold, m_alignment
//                 UpperLeft..LowerRight, m_horizontalOverflow Wrap|Overflow, m_verticalOverflow
//                 Truncate|Overflow, m_lineSpacing, m_bestFit, m_minSize, m_maxSize, m_color, m_raycastTarget
// TextMesh        m_text, m_font, m_fontSize, m_fontStyle, m_characterSize, m_anchor, m_alignment,
//                 m_lineSpacing, m_color, m_sortingLayer, m_sortingOrder
// Button          m_interactable, m_transition None|ColorTint, m_targetGraphic, m_normalColor,
//                 m_highlightedColor, m_pressedColor, m_disabledColor, m_colorMultiplier, m_fadeDuration,
//                 m_onClick [{"object": P, "component": T, "method": M} | {"message": ID}]; method Press
// Toggle          the Button fields without m_onClick, and m_isOn, m_group (object path), m_graphic,
//                 m_onValueChanged [calls]
// ToggleGroup     m_allowSwitchOff
// ScrollRect      m_content, m_viewport (object paths), m_horizontal, m_vertical, m_movementType
//                 Unrestricted|Elastic|Clamped, m_elasticity, m_inertia, m_decelerationRate,
//                 m_scrollSensitivity, m_onValueChanged [calls]; method StopMovement
// LayoutElement   m_ignoreLayout, m_minWidth, m_minHeight, m_preferredWidth, m_preferredHeight,
//                 m_flexibleWidth, m_flexibleHeight (-1: not set)
// HorizontalLayoutGroup, VerticalLayoutGroup
//                 m_padding [l,r,t,b], m_childAlignment, m_spacing, m_childForceExpandWidth,
//                 m_childForceExpandHeight, m_childControlWidth, m_childControlHeight, m_reverseArrangement
// GridLayoutGroup m_padding, m_childAlignment, m_cellSize [w,h], m_spacing [x,y], m_startCorner
//                 UpperLeft|UpperRight|LowerLeft|LowerRight, m_startAxis Horizontal|Vertical,
//                 m_constraint Flexible|FixedColumnCount|FixedRowCount, m_constraintCount
// ContentSizeFitter m_horizontalFit, m_verticalFit Unconstrained|MinSize|PreferredSize
// Camera          m_orthographicSize, m_minVisibleWidth, m_depth, m_cullingMask (number, or list of layer names, or
//                 "Everything"/"Nothing"), m_clearFlags SolidColor|Depth|Nothing, m_backgroundColor,
//                 m_viewport [x,y,w,h] (0..1)
// SpriteRenderer  m_sprite, m_color, m_size [w,h] (world units; [0,0] = picture size / m_pixelsPerUnit),
//                 m_pixelsPerUnit, m_flipX, m_flipY, m_sortingLayer, m_sortingOrder
// BoxCollider2D   m_offset [x,y], m_size [w,h], m_isTrigger
// BoxCollider     m_center [x,y,z], m_size [x,y,z], m_isTrigger
#include "engine/ui/UiTypes.h"

#include <algorithm>
#include <cctype>

#include "engine/scene2d/Collider.h"
#include "engine/scene2d/SpriteRenderer.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextMesh.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFields.h"

namespace engine {
namespace {

// Compares the end of the path without regard to case, so "art/A.SVG" matches ".svg". The
// extensions passed in must be lower case and include the dot, because only the path is lowered.
bool HasExtension(const std::string& p, std::initializer_list<const char*> exts) {
  std::string lower = p;
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold in non-ASCII paths.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* e : exts) {
    std::string s(e);
    // The length is tested first, since the unsigned subtraction would wrap around for a path
    // shorter than the extension.
    if (lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0) return true;
  }
  return false;
}

// Accepts only an array of exactly n numbers. A bad entry can leave earlier values in out, so
// callers read into a local array and copy it only on success.
bool ReadNumbers(const Json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// Reads the object form of the same values. An unknown key or a non-number fails the whole read,
// while a missing key leaves its slot alone; callers zero the array first, so {"left": 4} gives 4,
// 0, 0, 0.
bool ReadNamed(const Json& j, const char* const* names, float* out, size_t n) {
  if (!j.is_object()) return false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    size_t k = 0;
    while (k < n && it.key() != names[k]) ++k;
    if (k == n || !it->is_number()) return false;
  }
  // Values are copied only after the loop above has checked every key, so a rejected object writes
  // nothing.
  for (size_t k = 0; k < n; ++k)
    if (j.contains(names[k])) out[k] = j.at(names[k]).get<float>();
  return true;
}

// Retypes a pointer to an inherited member as one of the derived class. Even
// &Toggle::m_interactable has the type bool Selectable::*, and template deduction does not make
// the base-to-derived conversion by itself, so the field helpers below ask for it explicitly.
template <class C, class B, class M>
M C::*Member(M B::*p) {
  return static_cast<M C::*>(p);
}

// Shared by Image and Text. TextMesh and SpriteRenderer have their own m_color and register it
// themselves.
template <class C>
void GraphicFields(Registrar<C>& r) {
  r.Field("m_color", Member<C>(&Graphic::m_color)).Field("m_raycastTarget", Member<C>(&Graphic::m_raycastTarget));
}

// Shared by Button and Toggle, so a field added here becomes available in the scene data of both.
template <class C>
void SelectableFields(Registrar<C>& r) {
  r.Field("m_interactable", Member<C>(&Selectable::m_interactable))
      .Field("m_transition", Member<C>(&Selectable::m_transition))
      .Field("m_targetGraphic", Member<C>(&Selectable::m_targetGraphic))
      .Field("m_normalColor", Member<C>(&Selectable::m_normalColor))
      .Field("m_highlightedColor", Member<C>(&Selectable::m_highlightedColor))
      .Field("m_pressedColor", Member<C>(&Selectable::m_pressedColor))
      .Field("m_disabledColor", Member<C>(&Selectable::m_disabledColor))
      .Field("m_colorMultiplier", Member<C>(&Selectable::m_colorMultiplier))
      .Field("m_fadeDuration", Member<C>(&Selectable::m_fadeDuration));
}

// Holds just what grids have in common with rows and columns. Spacing is left out because the grid
// declares an m_spacing of its own.
template <class C>
void LayoutGroupFields(Registrar<C>& r) {
  r.Field("m_padding", Member<C>(&LayoutGroup::m_padding))
      .Field("m_childAlignment", Member<C>(&LayoutGroup::m_childAlignment));
}

// Builds on LayoutGroupFields, so a row or column needs this one call and must not register the
// padding and alignment again.
template <class C>
void HvFields(Registrar<C>& r) {
  LayoutGroupFields(r);
  r.Field("m_spacing", Member<C>(&HorizontalOrVerticalLayoutGroup::m_spacing))
      .Field("m_childForceExpandWidth", Member<C>(&HorizontalOrVerticalLayoutGroup::m_childForceExpandWidth))
      .Field("m_childForceExpandHeight", Member<C>(&HorizontalOrVerticalLayoutGroup::m_childForceExpandHeight))
      .Field("m_childControlWidth", Member<C>(&HorizontalOrVerticalLayoutGroup::m_childControlWidth))
      .Field("m_childControlHeight", Member<C>(&HorizontalOrVerticalLayoutGroup::m_childControlHeight))
      .Field("m_reverseArrangement", Member<C>(&HorizontalOrVerticalLayoutGroup::m_reverseArrangement));
}

// Used for the world renderers TextMesh and SpriteRenderer; Canvas registers sorting members of
// its own under the same names.
template <class C>
void RendererFields(Registrar<C>& r) {
  r.Field("m_sortingLayer", Member<C>(&Renderer::m_sortingLayer))
      .Field("m_sortingOrder", Member<C>(&Renderer::m_sortingOrder));
}

// Checks the extension before asking the context for the asset path, and writes out only when both
// succeed, so a rejected font leaves the previous one in place. An empty string is an error here,
// unlike for a Sprite, because it has no font extension.
bool ReadFont(std::string& out, const Json& j, FieldContext& ctx) {
  if (!j.is_string()) return ctx.Problem("expected a font path"), false;
  const std::string& p = j.get_ref<const std::string&>();
  if (!HasExtension(p, {".ttf", ".otf"})) return ctx.Problem("a font must be a .ttf or .otf file"), false;
  std::string safe = ctx.AssetPath(p);
  if (safe.empty()) return false;
  out = safe;
  return true;
}

// Takes a number as the raw mask, the words Everything and Nothing, or a list of layers. A single
// layer still has to be written as a list, since a lone string is compared with those two words
// only. An empty list gives 0, the same as Nothing.
bool ReadLayerMask(int& out, const Json& j, FieldContext& ctx) {
  if (j.is_number_integer()) {
    // Going through long long lets a mask be written unsigned: 4294967295 becomes -1, which has
    // all 32 bits set like Everything.
    out = static_cast<int>(j.get<long long>());
    return true;
  }
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s == "Everything") out = -1;
    else if (s == "Nothing") out = 0;
    else return ctx.Problem("expected a layer mask"), false;
    return true;
  }
  if (!j.is_array()) return ctx.Problem("expected a layer mask: a number or a list of layer names"), false;
  // Bits are gathered in a local and stored at the end, so one bad entry leaves the old mask
  // whole. Layers 0 and 3 give 1 | 8 = 9.
  int mask = 0;
  for (auto& v : j) {
    // Entries may be names or layer indexes, mixed freely. Any other kind of value becomes -1, so
    // the range check below rejects it and also keeps the shift under 32.
    int layer = v.is_string() ? LayerFromName(v.get<std::string>()) : (v.is_number_integer() ? v.get<int>() : -1);
    // The replace handler matters because dump throws on invalid UTF-8 by default, which would
    // turn a reportable mistake into an exception.
    if (layer < 0 || layer >= 32) return ctx.Problem("unknown layer " + v.dump(-1, ' ', false, Json::error_handler_t::replace)), false;
    mask |= 1 << layer;
  }
  out = mask;
  return true;
}

}  // namespace

// Both null and an empty string are valid and clear the picture, which lets designer data remove a
// default. Any other value must pass the extension and path checks before out changes.
bool FieldReader<Sprite>::Read(Sprite& out, const Json& j, FieldContext& ctx) {
  if (j.is_null()) {
    out = {};
    return true;
  }
  if (!j.is_string()) return ctx.Problem("expected a picture path"), false;
  const std::string& p = j.get_ref<const std::string&>();
  if (p.empty()) {
    out = {};
    return true;
  }
  if (!HasExtension(p, {".svg", ".png"})) return ctx.Problem("a picture must be an .svg or .png file"), false;
  std::string safe = ctx.AssetPath(p);
  if (safe.empty()) return false;
  // What is stored is the path the context returned, not the text written in the file.
  out.path = safe;
  return true;
}

// The order is left, bottom, right, top, which differs from RectOffset: [1, 2, 3, 4] has bottom 2
// here but right 2 there. The names array must keep the order of the list form, because both forms
// fill the same indexes.
bool FieldReader<Insets>::Read(Insets& out, const Json& j, FieldContext& ctx) {
  float v[4] = {0, 0, 0, 0};
  static const char* const names[] = {"left", "bottom", "right", "top"};
  // An object fails ReadNumbers before anything is written, so ReadNamed starts from zeros. A
  // faulty array fails both, and its partly filled values are dropped.
  if (!ReadNumbers(j, v, 4) && !ReadNamed(j, names, v, 4))
    return ctx.Problem("expected [left, bottom, right, top]"), false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// Works like the Insets reader, but with the two horizontal sides first and then the two vertical
// ones.
bool FieldReader<RectOffset>::Read(RectOffset& out, const Json& j, FieldContext& ctx) {
  float v[4] = {0, 0, 0, 0};
  static const char* const names[] = {"left", "right", "top", "bottom"};
  if (!ReadNumbers(j, v, 4) && !ReadNamed(j, names, v, 4))
    return ctx.Problem("expected [left, right, top, bottom]"), false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// Only the list form is accepted. The array needs no initial values because ReadNumbers fills all
// four before it returns true.
bool FieldReader<Rect>::Read(Rect& out, const Json& j, FieldContext& ctx) {
  float v[4];
  if (!ReadNumbers(j, v, 4)) return ctx.Problem("expected [x, y, width, height]"), false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// Reads one call and checks as much as possible at load time, so a misspelt type or method is
// reported then and not at the first click. A "message" key decides the kind by itself: any
// object, component or method beside it is ignored.
bool ReadPersistentCall(PersistentCall& out, const Json& j, FieldContext& ctx) {
  // Clearing first keeps values of an earlier read from surviving; after a failure out may be
  // partly filled.
  out = {};
  if (!j.is_object()) return ctx.Problem("a call is {\"object\", \"component\", \"method\"} or {\"message\"}"), false;
  if (j.contains("message")) {
    const Json& m = j.at("message");
    if (!m.is_number_integer()) return ctx.Problem("message: expected a message number"), false;
    out.isMessage = true;
    out.message = static_cast<int>(m.get<long long>());
    return true;
  }
  auto str = [&](const char* key, std::string& dst) {
    if (!j.contains(key) || !j.at(key).is_string()) return false;
    dst = j.at(key).get<std::string>();
    return true;
  };
  if (!str("object", out.targetPath) || !str("component", out.component) || !str("method", out.method))
    return ctx.Problem("a call needs \"object\", \"component\" and \"method\" strings"), false;
  // The registry is consulted while reading, so the component type must already be registered when
  // the scene data is read.
  const TypeInfo* info = TypeRegistry::Instance().Find(out.component);
  if (!info) return ctx.Problem("unknown component type " + out.component), false;
  if (!info->FindOwnMethod(out.method))
    return ctx.Problem(out.component + " has no bindable method " + out.method), false;
  // The target object may not exist yet, so its lookup is deferred. The callback keeps raw
  // pointers to the call and the context: both must outlive it, and the call must not move in
  // memory. That is why the Signal reader resizes its vector once before filling it, as growing it
  // later would leave slot dangling.
  PersistentCall* slot = &out;
  FieldContext* c = &ctx;
  std::string path = out.targetPath, comp = out.component;
  ctx.ResolveLater(path, [slot, c, path, comp](GameObject* o) {
    // A missing component is reported, but the target is stored all the same; invoking the call
    // then logs a warning. A null object is stored as null without a message from here.
    if (o && !o->GetComponentByTypeName(comp)) c->Problem("object " + path + " has no " + comp);
    slot->target = o;
  });
  return true;
}

// Binds the keys of scene data to members. The strings are the file format, so renaming a C++
// member is harmless while renaming a key breaks existing data. Each field type needs a reader,
// and enumerations need their name table from UiFields.h. Methods become available to designer
// calls only when listed with Method.
void RegisterUiTypes() {
  Register<RectTransform>()
      .Field("m_anchorMin", &RectTransform::m_anchorMin)
      .Field("m_anchorMax", &RectTransform::m_anchorMax)
      .Field("m_pivot", &RectTransform::m_pivot)
      .Field("m_sizeDelta", &RectTransform::m_sizeDelta)
      .Custom("m_anchoredPosition", "vec2", [](RectTransform& rt, const Json& j, FieldContext& ctx) {
        // Read into a local so that a bad value leaves the position untouched, then applied
        // through the setter instead of a member pointer.
        Vec2 v;
        if (!FieldReader<Vec2>::Read(v, j, ctx)) return false;
        rt.SetAnchoredPosition(v);
        return true;
      });
  Register<Canvas>()
      .Field("m_renderMode", &Canvas::m_renderMode)
      .Field("m_worldCamera", &Canvas::m_worldCamera)
      .Field("m_sortingLayer", &Canvas::m_sortingLayer)
      .Field("m_sortingOrder", &Canvas::m_sortingOrder)
      .Field("m_overrideSorting", &Canvas::m_overrideSorting);
  Register<CanvasScaler>()
      .Field("m_uiScaleMode", &CanvasScaler::m_uiScaleMode)
      .Field("m_referenceResolution", &CanvasScaler::m_referenceResolution)
      .Field("m_screenMatchMode", &CanvasScaler::m_screenMatchMode)
      .Field("m_matchWidthOrHeight", &CanvasScaler::m_matchWidthOrHeight)
      .Field("m_scaleFactor", &CanvasScaler::m_scaleFactor);
  Register<CanvasGroup>()
      .Field("m_alpha", &CanvasGroup::m_alpha)
      .Field("m_interactable", &CanvasGroup::m_interactable)
      .Field("m_blocksRaycasts", &CanvasGroup::m_blocksRaycasts)
      .Field("m_ignoreParentGroups", &CanvasGroup::m_ignoreParentGroups);
  // Has nothing to configure, but still needs registering for its type name to be found.
  Register<RectMask2D>();

  {
    // The registrar gets a name because the field helpers take a non-const reference, which a
    // temporary cannot bind to. The braces let each block reuse r.
    auto r = Register<Image>();
    GraphicFields(r);
    r.Field("m_sprite", &Image::m_sprite)
        .Field("m_type", &Image::m_type)
        .Field("m_fillMethod", &Image::m_fillMethod)
        .Field("m_fillOrigin", &Image::m_fillOrigin)
        .Field("m_fillClockwise", &Image::m_fillClockwise)
        .Field("m_fillAmount", &Image::m_fillAmount)
        .Field("m_preserveAspect", &Image::m_preserveAspect)
        .Field("m_border", &Image::m_border)
        .Field("m_pixelsPerUnitMultiplier", &Image::m_pixelsPerUnitMultiplier)
        .Method("SetNativeSize", &Image::SetNativeSize);
  }
  {
    // m_font is a plain std::string like m_text, so ReadFont is attached by hand to add the
    // extension and path checks.
    auto r = Register<Text>();
    GraphicFields(r);
    r.Field("m_text", &Text::m_text)
        .Custom("m_font", "font", [](Text& t, const Json& j, FieldContext& ctx) { return ReadFont(t.m_font, j, ctx); })
        .Field("m_fontSize", &Text::m_fontSize)
        .Field("m_fontStyle", &Text::m_fontStyle)
        .Field("m_alignment", &Text::m_alignment)
        .Field("m_horizontalOverflow", &Text::m_horizontalOverflow)
        .Field("m_verticalOverflow", &Text::m_verticalOverflow)
        .Field("m_lineSpacing", &Text::m_lineSpacing)
        .Field("m_bestFit", &Text::m_bestFit)
        .Field("m_minSize", &Text::m_minSize)
        .Field("m_maxSize", &Text::m_maxSize);
  }
  {
    // Not a Graphic, so the sorting fields come from Renderer and there is no m_raycastTarget.
    auto r = Register<TextMesh>();
    RendererFields(r);
    r.Field("m_text", &TextMesh::m_text)
        .Custom("m_font", "font", [](TextMesh& t, const Json& j, FieldContext& ctx) { return ReadFont(t.m_font, j, ctx); })
        .Field("m_fontSize", &TextMesh::m_fontSize)
        .Field("m_fontStyle", &TextMesh::m_fontStyle)
        .Field("m_characterSize", &TextMesh::m_characterSize)
        .Field("m_anchor", &TextMesh::m_anchor)
        .Field("m_alignment", &TextMesh::m_alignment)
        .Field("m_lineSpacing", &TextMesh::m_lineSpacing)
        .Field("m_color", &TextMesh::m_color);
  }
  {
    // The key m_onClick differs from the member name onClick. Press is bindable, so one control's
    // callback can press another button.
    auto r = Register<Button>();
    SelectableFields(r);
    r.Field("m_onClick", &Button::onClick).Method("Press", &Button::Press);
  }
  {
    // m_isOn and m_group are bound as plain members, bypassing SetIsOn and SetGroup, so storing a
    // loaded value does not itself raise onValueChanged.
    auto r = Register<Toggle>();
    SelectableFields(r);
    r.Field("m_isOn", &Toggle::m_isOn)
        .Field("m_group", &Toggle::m_group)
        .Field("m_graphic", &Toggle::m_graphic)
        .Field("m_onValueChanged", &Toggle::onValueChanged);
  }
  Register<ToggleGroup>().Field("m_allowSwitchOff", &ToggleGroup::m_allowSwitchOff);
  // Designer calls in m_onValueChanged run without the scroll value, because InvokePersistentCall
  // receives only the call; listeners added in code do get the arguments.
  Register<ScrollRect>()
      .Field("m_content", &ScrollRect::m_content)
      .Field("m_viewport", &ScrollRect::m_viewport)
      .Field("m_horizontal", &ScrollRect::m_horizontal)
      .Field("m_vertical", &ScrollRect::m_vertical)
      .Field("m_movementType", &ScrollRect::m_movementType)
      .Field("m_elasticity", &ScrollRect::m_elasticity)
      .Field("m_inertia", &ScrollRect::m_inertia)
      .Field("m_decelerationRate", &ScrollRect::m_decelerationRate)
      .Field("m_scrollSensitivity", &ScrollRect::m_scrollSensitivity)
      .Field("m_onValueChanged", &ScrollRect::onValueChanged)
      .Method("StopMovement", &ScrollRect::StopMovement);
  Register<LayoutElement>()
      .Field("m_ignoreLayout", &LayoutElement::m_ignoreLayout)
      .Field("m_minWidth", &LayoutElement::m_minWidth)
      .Field("m_minHeight", &LayoutElement::m_minHeight)
      .Field("m_preferredWidth", &LayoutElement::m_preferredWidth)
      .Field("m_preferredHeight", &LayoutElement::m_preferredHeight)
      .Field("m_flexibleWidth", &LayoutElement::m_flexibleWidth)
      .Field("m_flexibleHeight", &LayoutElement::m_flexibleHeight);
  {
    // Rows and columns take the same keys, so neither adds anything after HvFields.
    auto r = Register<HorizontalLayoutGroup>();
    HvFields(r);
  }
  {
    auto r = Register<VerticalLayoutGroup>();
    HvFields(r);
  }
  {
    // Uses the smaller helper and adds its own spacing, which has separate x and y parts, where
    // rows and columns have a single number.
    auto r = Register<GridLayoutGroup>();
    LayoutGroupFields(r);
    r.Field("m_cellSize", &GridLayoutGroup::m_cellSize)
        .Field("m_spacing", &GridLayoutGroup::m_spacing)
        .Field("m_startCorner", &GridLayoutGroup::m_startCorner)
        .Field("m_startAxis", &GridLayoutGroup::m_startAxis)
        .Field("m_constraint", &GridLayoutGroup::m_constraint)
        .Field("m_constraintCount", &GridLayoutGroup::m_constraintCount);
  }
  Register<ContentSizeFitter>()
      .Field("m_horizontalFit", &ContentSizeFitter::m_horizontalFit)
      .Field("m_verticalFit", &ContentSizeFitter::m_verticalFit);
  // m_cullingMask is an int, so the custom reader is what allows layer names in the data.
  // m_viewport goes through the Rect reader and therefore must be a list of four numbers.
  Register<Camera>()
      .Field("m_orthographicSize", &Camera::m_orthographicSize)
      .Field("m_minVisibleWidth", &Camera::m_minVisibleWidth)
      .Field("m_depth", &Camera::m_depth)
      .Custom("m_cullingMask", "layermask",
              [](Camera& c, const Json& j, FieldContext& ctx) { return ReadLayerMask(c.m_cullingMask, j, ctx); })
      .Field("m_clearFlags", &Camera::m_clearFlags)
      .Field("m_backgroundColor", &Camera::m_backgroundColor)
      .Field("m_viewport", &Camera::m_viewport)
      .Method("StopShake", &Camera::StopShake);
  {
    // Takes its sorting keys from the same helper as TextMesh, so both world renderers are ordered
    // by the same two settings.
    auto r = Register<SpriteRenderer>();
    RendererFields(r);
    r.Field("m_sprite", &SpriteRenderer::m_sprite)
        .Field("m_color", &SpriteRenderer::m_color)
        .Field("m_size", &SpriteRenderer::m_size)
        .Field("m_pixelsPerUnit", &SpriteRenderer::m_pixelsPerUnit)
        .Field("m_flipX", &SpriteRenderer::m_flipX)
        .Field("m_flipY", &SpriteRenderer::m_flipY);
  }
  // The offset and trigger flag are inherited from Collider2D and need Member; the size belongs to
  // the box itself.
  Register<BoxCollider2D>()
      .Field("m_offset", Member<BoxCollider2D>(&Collider2D::m_offset))
      .Field("m_size", &BoxCollider2D::m_size)
      .Field("m_isTrigger", Member<BoxCollider2D>(&Collider2D::m_isTrigger));
  // Here the centre is the box's own member, so only the trigger flag needs the conversion from
  // the base.
  Register<BoxCollider>()
      .Field("m_center", &BoxCollider::m_center)
      .Field("m_size", &BoxCollider::m_size)
      .Field("m_isTrigger", Member<BoxCollider>(&Collider::m_isTrigger));
}

}  // namespace engine
