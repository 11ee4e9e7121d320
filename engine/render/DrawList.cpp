// Gathers a frame's shapes, interface rectangles, light and sky from the scene.
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Sky.h"
#include "engine/render/TargetPalette.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine {

// Flattens the active and kept scenes into one frame's lists: shapes batched by kind, texture and
// shadow casting, plus interface quads, labels, particle sprites, one light, one sky and the view.
// collectDrawList clears the list, then walks the objects once and sends enabled components to the
// helper or list for their type. The shape groups are laid out once, at index (kind *
// kTextureCount + texture) * 2, plus 1 for shapes that cast no shadow; addShape computes the same
// index, so the two formulas must change together. Quads are kept in walk order, which decides
// what covers what.
std::array<ShapeBatch, DrawList::kGroupCount> DrawList::makeGroups() {
    std::array<ShapeBatch, kGroupCount> g{};
    for (int k = 0; k < kShapeKindCount; ++k)
        for (int t = 0; t < kTextureCount; ++t)
            for (int c = 0; c < 2; ++c) {
                ShapeBatch& b = g[static_cast<size_t>((k * kTextureCount + t) * 2 + c)];
                b.kind = static_cast<ShapeKind>(k);
                b.texture = static_cast<TextureId>(t);
                b.castsShadows = c == 0;
            }
    return g;
}

// The pointers lead into this list's own groups, so they are good only while the list lives, and
// the next clear() empties what they point to. Groups without instances are left out.
std::vector<const ShapeBatch*> DrawList::batches() const {
    std::vector<const ShapeBatch*> out;
    for (const ShapeBatch& b : groups_)
        if (!b.instances.empty()) out.push_back(&b);
    return out;
}

int DrawList::shapeCount() const {
    size_t n = 0;
    for (const ShapeBatch& b : groups_)
        n += b.instances.size();
    return static_cast<int>(n);
}

// Empties the groups but leaves their kind, texture and shadow flag, which addShape never sets
// again. quality and unknownSprites are not reset: the first keeps its last value when the world
// has no Device, the second must outlast the frame for its warnings to stay single.
void DrawList::clear() {
    for (ShapeBatch& b : groups_)
        b.instances.clear();
    quads.clear();
    labels.clear();
    sprites.clear();
    view = ViewPoint{};
    screen = kLogicalScreen;
    light = LightSetting{};
    sky = SkySetting{};
}

void DrawList::addShape(ShapeKind kind, TextureId texture, const ShapeInstance& instance,
                        bool castsShadows) {
    int group = (static_cast<int>(kind) * kTextureCount + static_cast<int>(texture)) * 2 +
                (castsShadows ? 0 : 1);
    groups_[static_cast<size_t>(group)].instances.push_back(instance);
}

namespace {

// Turns a corner-based rectangle into centre and size: x 100 with width 40 gives centre 120. The
// colour is a placeholder that both callers overwrite.
ScreenQuad quadOf(const Widget& w) {
    engine::ScreenRect r = w.rect();
    return {{r.x + r.w * 0.5f, r.y + r.h * 0.5f}, {r.w, r.h}, Color{}};
}

// The picture an image names: one of the range's textures; unknown names are
// warned about once and drawn as plain rectangles.
TextureId spriteTexture(const World& world, const Image& image, DrawList& out) {
    if (image.sprite.empty()) return TextureId::None;
    if (auto t = textureByName(image.sprite)) return *t;
    // insert().second is true only the first time a name is seen, so a bad name doesn't fill the
    // log on every frame.
    if (out.unknownSprites.insert(image.sprite).second)
        const_cast<World&>(world).log().warning(image.gameObject().path() + ": Image.sprite '" +
                                                image.sprite +
                                                "' names no picture; drawn as a plain rectangle");
    return TextureId::None;
}

// A toggle's tick: the image on a "Checkmark" object under the toggle (directly,
// or under its background), shown only while the toggle is on.
bool hiddenCheckmark(const GameObject& o) {
    if (o.name() != "Checkmark") return false;
    const Transform* t = o.transform().parent();
    // Looks at the parent and grandparent only, and the nearest toggle decides. A toggle that is
    // disabled or inactive hides nothing, so its tick is drawn even when it is off.
    for (int up = 0; t && up < 2; ++up, t = t->parent())
        if (const auto* toggle = t->gameObject().getComponent<Toggle>())
            return toggle->isActiveAndEnabled() && !toggle->isOn();
    return false;
}

// The order of steps matters: the focus frame is pushed before the picture so that it lies
// beneath, and it takes the full rectangle because the slider cut comes later.
void addImage(const World& world, const Image& image, DrawList& out) {
    if (hiddenCheckmark(image.gameObject())) return;
    ScreenQuad q = quadOf(image);
    q.color = image.color;
    q.texture = spriteTexture(world, image, out);
    const GameObject& o = image.gameObject();
    if (const auto* s = o.getComponent<Selectable>(); s && s->isActiveAndEnabled()) {
        // The focus frame lies under the widget's own picture, a border round it.
        if (s->focused)
            out.quads.push_back(
                {q.center, q.size + Vec2{2 * kFocusFrame, 2 * kFocusFrame}, kFocusColor});
        // Pressed and disabled widgets are darkened alike; only a disabled one also loses opacity.
        float shade = s->pressed() || !s->interactable ? kPressedShade : 1.0f;
        q.color = {q.color.r * shade, q.color.g * shade, q.color.b * shade,
                   q.color.a * (s->interactable ? 1.0f : kDisabledOpacity)};
    }
    // A slider's fill grows from its left edge with the value.
    if (o.name() == "Fill" && o.transform().parent()) {
        const auto* slider = o.transform().parent()->gameObject().getComponent<Slider>();
        if (slider && slider->isActiveAndEnabled()) {
            // The left edge is taken before the width shrinks, then the centre is moved to keep
            // that edge still. A fill 200 wide centred at 100 with value 0.25 becomes 50 wide,
            // centred at 25.
            float left = q.center.x - q.size.x * 0.5f;
            q.size.x *= slider->normalizedValue();
            q.center.x = left + q.size.x * 0.5f;
        }
    }
    // A slider at zero leaves a fill of no width, which is dropped here.
    if (q.size.x > 0 && q.size.y > 0) out.quads.push_back(q);
}

void addText(const Text& text, DrawList& out) {
    if (text.text.empty()) return;
    ScreenQuad q = quadOf(text);
    q.color = text.color;
    q.text = text.text;
    // Only the vertical scale affects the letters; the quad's own size comes from the widget's
    // rectangle.
    q.fontSize = static_cast<float>(text.fontSize) * text.transform().lossyScale().y;
    q.alignment = text.alignment;
    out.quads.push_back(q);
}

// Visits a parent before its children, so a child's quads follow its parent's. Inactive objects
// are visited too; the callback has to skip them.
template <class F>
void visitTree(GameObject& o, F& f) {
    f(o);
    for (Transform* c : o.transform().children())
        visitTree(c->gameObject(), f);
}

template <class F>
void forEachInDrawOrder(const World& world, F&& f) {
    // The reverse of the order Camera::main searches in. It also means that a light or sky in the
    // active scene wins over one on a kept object.
    for (const Scene* s : {&world.activeScene(), &world.keptScene()})
        for (GameObject* r : s->roots())
            visitTree(*r, f);
}

}  // namespace

// A null camera is allowed: the view then keeps the defaults set by clear(), apart from the
// aspect, and no shape counts as carried.
void collectDrawList(const World& world, const Camera* camera, Vec2 screen, DrawList& out) {
    out.clear();
    out.screen = screen;
    bool haveLight = false, haveSky = false;
    if (const auto* device = world.service<Device>())
        out.quality = renderQualityFor(device->qualityLevel());
    const auto* palette = world.service<TargetPalette>();
    const TargetPaletteId paletteId = palette ? palette->palette() : TargetPaletteId::Standard;
    const float particleShare = out.quality.particleShare;
    const Transform* carried = camera ? &camera->transform() : nullptr;
    // The kept objects come last, so their interface (a loading screen, an
    // advertisement) is drawn over whatever scene is under it.
    forEachInDrawOrder(world, [&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (Component* c : o.components()) {
            if (!c->enabled()) continue;
            if (auto* s = dynamic_cast<Shape*>(c)) {
                const Transform& t = o.transform();
                Color color = s->color;
                TextureId texture = s->texture;
                // A slot above zero replaces both the shape's own colour and its texture with the
                // chosen palette's; otherwise the shape's own are used.
                if (s->paletteSlot > 0) {
                    ZoneLook look = zoneLook(paletteId, s->paletteSlot);
                    color = look.color;
                    texture = look.texture;
                }
                // What the camera carries (the hands and the gun) is drawn at
                // the eye, not where it would stand in the range: it casts nothing.
                bool casts = s->castShadows && !(carried && t.isChildOf(carried));
                out.addShape(s->kind, texture,
                             {t.position(), t.rotation(), t.lossyScale(), color, s->tiling}, casts);
            } else if (auto* wt = dynamic_cast<WorldText*>(c)) {
                if (wt->text.empty()) continue;
                const Transform& t = o.transform();
                // One character cell is characterSize world units at font size 10.
                float size = wt->fontSize > 0 ? static_cast<float>(wt->fontSize) : 10.0f;
                // A characterSize of 0.5 at font size 20 gives cells of 0.5 * 20 / 10 = 1 world
                // unit.
                out.labels.push_back({t.position(), t.rotation(), t.lossyScale(), wt->text,
                                      wt->color, wt->characterSize * size / 10.0f, wt->anchor});
            } else if (auto* fx = dynamic_cast<ParticleEffect*>(c)) {
                size_t before = out.sprites.size();
                addParticleSprites(*fx, out.sprites);
                size_t made = out.sprites.size() - before;
                // Lower quality cuts the tail of this effect's sprites, leaving those of earlier
                // effects alone. The count rounds up and never falls below one, so an effect can't
                // vanish: 10 sprites at a share of 0.25 leave 3.
                if (made > 1 && particleShare < 1) {
                    auto keep =
                        static_cast<size_t>(std::ceil(static_cast<float>(made) * particleShare));
                    out.sprites.resize(before + std::max<size_t>(keep, 1));
                }
            } else if (auto* image = dynamic_cast<Image*>(c)) {
                addImage(world, *image, out);
            } else if (auto* text = dynamic_cast<Text*>(c)) {
                addText(*text, out);
            } else if (auto* l = dynamic_cast<Light*>(c); l && !haveLight) {
                // The first enabled light in walk order is used and later ones are ignored.
                // Intensity is multiplied into the colour, which may go above 1; the ambient
                // colour is not scaled by it.
                haveLight = true;
                Color k = l->color;
                float i = l->intensity;
                out.light.direction = o.transform().forward().normalized();
                out.light.color = {k.r * i, k.g * i, k.b * i, 1};
                out.light.ambient = l->ambientColor;
            } else if (auto* sky = dynamic_cast<Sky*>(c); sky && !haveSky) {
                haveSky = true;
                out.sky = {sky->topColor, sky->horizonColor, sky->groundColor, sky->fogColor,
                           sky->fogDensity};
            }
        }
    });
    // A screen of no height would divide by zero, so it counts as square.
    out.view.aspect = screen.y > 0 ? screen.x / screen.y : 1;
    if (camera) {
        out.view.position = camera->transform().position();
        out.view.rotation = camera->transform().rotation();
        out.view.fieldOfView = camera->fieldOfView();
        out.view.nearClip = camera->nearClipPlane();
        out.view.farClip = camera->farClipPlane();
    }
}

}  // namespace engine
