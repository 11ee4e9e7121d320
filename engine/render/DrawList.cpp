// Gathers a frame's shapes, interface rectangles, light and sky from the scene.
#include "engine/render/DrawList.h"

#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/ScreenRect.h"
#include "engine/render/Sky.h"

namespace engine {

std::array<ShapeBatch, kShapeKindCount * kTextureCount> DrawList::makeGroups() {
    std::array<ShapeBatch, kShapeKindCount * kTextureCount> g{};
    for (int k = 0; k < kShapeKindCount; ++k)
        for (int t = 0; t < kTextureCount; ++t) {
            ShapeBatch& b = g[static_cast<size_t>(k * kTextureCount + t)];
            b.kind = static_cast<ShapeKind>(k);
            b.texture = static_cast<TextureId>(t);
        }
    return g;
}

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

void DrawList::clear() {
    for (ShapeBatch& b : groups_)
        b.instances.clear();
    quads.clear();
    view = ViewPoint{};
    light = LightSetting{};
    sky = SkySetting{};
}

void DrawList::addShape(ShapeKind kind, TextureId texture, const ShapeInstance& instance) {
    groups_[static_cast<size_t>(static_cast<int>(kind) * kTextureCount + static_cast<int>(texture))]
        .instances.push_back(instance);
}

void collectDrawList(const World& world, const GameObject* camera, DrawList& out) {
    out.clear();
    bool haveLight = false, haveSky = false;
    world.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (Component* c : o.components()) {
            if (!c->enabled()) continue;
            if (auto* s = dynamic_cast<Shape*>(c)) {
                const Transform& t = o.transform();
                out.addShape(s->kind, s->texture,
                             {t.position(), t.rotation(), t.lossyScale(), s->color, s->tiling});
            } else if (auto* r = dynamic_cast<ScreenRect*>(c)) {
                const Transform& t = o.transform();
                Vec3 p = t.position(), sc = t.lossyScale();
                out.quads.push_back(
                    {{p.x, p.y}, {r->size.x * sc.x, r->size.y * sc.y}, r->color, r->texture});
            } else if (auto* l = dynamic_cast<Light*>(c); l && !haveLight) {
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
    if (camera) {
        out.view.position = camera->transform().position();
        out.view.rotation = camera->transform().rotation();
    }
}

}  // namespace engine
