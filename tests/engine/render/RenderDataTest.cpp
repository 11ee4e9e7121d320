// The backend-free half of drawing: render components from scene files, unit
// meshes, generated textures, the camera's projection and the frame's draw list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/Meshes.h"
#include "engine/render/Sky.h"
#include "engine/render/Textures.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/core/TestSupport.h"

using namespace engine;

namespace {

// Loads a scene written inline; answers the load's error text.
std::string loadInline(World& world, const std::string& json) {
    // The process id in the file name keeps test programs running side by side from overwriting
    // each other's scene.
    auto dir = std::filesystem::temp_directory_path() / "rd_render_test";
    std::filesystem::create_directories(dir);
    auto file = dir / ("scene_" + std::to_string(::getpid()) + ".json");
    // The temporary stream is closed, and so flushed, before the scene is loaded.
    std::ofstream(file) << json;
    // Scene files are named relative to the assets folder.
    std::string relative = std::filesystem::relative(file, world.settings().assetsFolder).string();
    // The error is kept so that the file can be removed whether or not the load worked.
    std::string err = world.loadSceneFile(relative, "inline");
    std::filesystem::remove(file);
    return err;
}

TEST(RenderComponents, FieldsAreReadByName) {
    World world(enginetest::quietSettings());
    // Env2 gives its Sky no fields at all, and the load must accept that too.
    ASSERT_EQ(loadInline(world, R"({"objects": [
        {"name": "Plate", "components": [{"type": "Shape", "fields": {
            "kind": "cylinder", "color": [1, 0, 0], "texture": "steel", "tiling": [2, 3],
            "castShadows": false}}]},
        {"name": "Sun", "components": [{"type": "Light", "fields": {"intensity": 0.5}}]},
        {"name": "Env", "components": [{"type": "Sky", "fields": {"fogDensity": 0.02}}]},
        {"name": "Env2", "components": [{"type": "Sky"}]}]})"),
              "");
    auto* s = world.findNamed("Plate")->getComponent<Shape>();
    EXPECT_EQ(s->kind, ShapeKind::Cylinder);
    // The data gives three numbers, and alpha is filled in as 1.
    EXPECT_EQ(s->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(s->texture, TextureId::Steel);
    EXPECT_EQ(s->tiling, Vec2(2, 3));
    EXPECT_FALSE(s->castShadows);
    EXPECT_FLOAT_EQ(world.findNamed("Sun")->getComponent<Light>()->intensity, 0.5f);
    EXPECT_FLOAT_EQ(world.findNamed("Env")->getComponent<Sky>()->fogDensity, 0.02f);
}

TEST(RenderComponents, BadValuesAreRefusedNamingTheField) {
    struct Case {
        const char* component;
        const char* fields;
        const char* expected;
    };
    const Case cases[] = {
        {"Shape", R"({"kind": "cube"})", "Shape.kind: unknown shape kind 'cube' (known: box,"},
        {"Shape", R"({"kind": 3})", "Shape.kind: expected a shape kind name"},
        {"Shape", R"({"texture": "brick"})",
         "Shape.texture: unknown texture 'brick' (known: target,"},
        {"Shape", R"({"texture": 1})", "Shape.texture: expected a texture name"},
        {"Light", R"({"color": "red"})", "Light.color: expected an array of 3 or 4 numbers"},
    };
    for (const Case& c : cases) {
        // Each bad value gets its own world, so nothing from a refused load reaches the next case.
        World world(enginetest::quietSettings());
        std::string err = loadInline(
            world, std::string(R"({"objects": [{"name": "Thing", "components": [{"type": ")") +
                       c.component + R"(", "fields": )" + c.fields + "}]}]}");
        // The text may stand anywhere in the error. The lists of known names are matched only up
        // to their first entry, so adding a kind at the end doesn't break the test.
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.fields << " -> " << err;
        // The error must also name the object, so that the bad value can be found in a large
        // scene.
        EXPECT_NE(err.find("Thing"), std::string::npos) << err;
    }
}

// The half extents are measured from the mesh's own origin along x, y and z. A cylinder with {0.5,
// 1, 0.5} is 1 wide and 2 high, and a plane with {5, 0, 5} is a flat 10 by 10.
struct MeshCase {
    ShapeKind kind;
    Vec3 halfExtent;
};

TEST(Meshes, UnitSizesAndOutwardFrontFaces) {
    const MeshCase cases[] = {
        {ShapeKind::Box, {0.5f, 0.5f, 0.5f}},      {ShapeKind::Sphere, {0.5f, 0.5f, 0.5f}},
        {ShapeKind::Cylinder, {0.5f, 1.0f, 0.5f}}, {ShapeKind::Capsule, {0.5f, 1.0f, 0.5f}},
        {ShapeKind::Plane, {5.0f, 0.0f, 5.0f}},    {ShapeKind::Quad, {0.5f, 0.5f, 0.0f}},
        {ShapeKind::BevelBox, {0.5f, 0.5f, 0.5f}}, {ShapeKind::Rod, {0.5f, 0.5f, 0.5f}},
    };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(shapeKindName(c.kind));
        MeshData m = makeMesh(c.kind);
        ASSERT_GT(m.triangleCount(), 0);
        // The bounds start inside out, so the first vertex replaces both of them.
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const MeshVertex& v : m.vertices) {
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], v.position[i]);
                hi[i] = std::max(hi[i], v.position[i]);
            }
            EXPECT_NEAR(v.normal.length(), 1.0f, 1e-4f);
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.y, 1.0f);
        }
        // Checking both ends, and not just the size, also proves that the mesh is centred on its
        // origin.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(hi[i], c.halfExtent[i], 1e-4f);
            EXPECT_NEAR(lo[i], -c.halfExtent[i], 1e-4f);
        }
        // The front of a triangle faces where its normals point; with the
        // engine's left-handed axes that makes the edge cross product point
        // inwards. Closed shapes' normals also point away from the centre.
        bool closed = c.kind != ShapeKind::Plane && c.kind != ShapeKind::Quad;
        // Three indices in a row make one triangle, and their order decides which side is its
        // front.
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex& a = m.vertices[m.indices[t]];
            const MeshVertex& b = m.vertices[m.indices[t + 1]];
            const MeshVertex& d = m.vertices[m.indices[t + 2]];
            // The corners of a rounded shape have different normals, so their average stands for
            // the triangle.
            Vec3 n = (a.normal + b.normal + d.normal).normalized();
            Vec3 f = cross(b.position - a.position, d.position - a.position);
            // A negative product means that the corner order agrees with the normals. Turning
            // round two corners of a triangle would flip the sign.
            ASSERT_LT(dot(f, n), 0.0f) << "triangle " << t / 3 << " faces inwards";
            if (closed) {
                // The shapes are centred on the origin, so the triangle's centre is also the
                // direction outwards. This catches normals and corner order that agree with each
                // other but both point inwards. Flat shapes are left out, as they pass through the
                // origin and have no inside.
                Vec3 centre = (a.position + b.position + d.position) / 3.0f;
                ASSERT_GE(dot(n, centre), -1e-4f) << "triangle " << t / 3;
            }
        }
    }
    // Six faces of two triangles each.
    EXPECT_EQ(makeMesh(ShapeKind::Box).triangleCount(), 12);
    // The gun and hands are built from dozens of these; their cost is counted per part.
    EXPECT_EQ(makeMesh(ShapeKind::BevelBox).triangleCount(), 28);
    EXPECT_EQ(makeMesh(ShapeKind::Rod).triangleCount(), 64);
}

// The mean colour difference between two columns of an image.
double columnDifference(const TextureImage& img, int a, int b) {
    // Alpha is left out. The sum is divided by the rows but not by the three channels, so the
    // result runs from 0 to 765.
    double sum = 0;
    for (int y = 0; y < img.height; ++y)
        for (int ch = 0; ch < 3; ++ch)
            sum += std::abs(int(img.at(a, y)[ch]) - int(img.at(b, y)[ch]));
    return sum / img.height;
}

TEST(Textures, EveryNamedTextureIsMadeAndTilesWhereItRepeats) {
    // The cast relies on the texture ids running from 0 to kTextureCount - 1 without gaps.
    for (int i = 0; i < kTextureCount; ++i) {
        auto id = static_cast<TextureId>(i);
        SCOPED_TRACE(textureName(id));
        // The name must lead back to the same id, because scene files choose textures by name.
        EXPECT_EQ(textureByName(textureName(id)), id);
        TextureImage img = makeTexture(id);
        ASSERT_GT(img.width, 0);
        ASSERT_EQ(img.rgba.size(), size_t(img.width) * size_t(img.height) * 4);
        // A second making must give the same bytes, so a texture can't depend on random state or
        // on what was made before it.
        EXPECT_EQ(makeTexture(id).rgba, img.rgba) << "not the same every time";
        if (!textureTiles(id)) continue;
        // Across the wrap the colour changes no more than between neighbours inside
        // (on average: stones and joints make single columns jump).
        double inside = 0;
        for (int x = 0; x + 1 < img.width; ++x)
            inside += columnDifference(img, x, x + 1);
        // A picture of n columns has n - 1 pairs of neighbours.
        inside /= img.width - 1;
        // The last column and the first one touch when the texture repeats. With an average of 4
        // inside, the limit is 12. The added 2 keeps a nearly flat texture, whose average is close
        // to 0, from failing over a tiny step.
        EXPECT_LE(columnDifference(img, img.width - 1, 0), inside * 2.5 + 2);
    }
    // The look-up minds upper and lower case: the known name is "target".
    EXPECT_FALSE(textureByName("Target"));
}

TEST(Textures, TargetFaceShowsItsScoringRings) {
    EXPECT_EQ(targetRingAt(0, 0), 10);
    // A ring's radius is its outer edge, so just inside the edge of 10 still scores 10, and just
    // outside it scores 9.
    EXPECT_EQ(targetRingAt(0.99f * targetRingRadius(10), 0), 10);
    EXPECT_EQ(targetRingAt(0, 1.01f * targetRingRadius(10)), 9);
    // Halfway between the edges of 4 and 3 lies in ring 3. The negative x shows that the distance
    // counts and not the side.
    EXPECT_EQ(targetRingAt(-0.5f * (targetRingRadius(3) + targetRingRadius(4)), 0), 3);
    EXPECT_EQ(targetRingAt(0.99f * targetRingRadius(1), 0), 1);
    // This point is 1.13 from the centre, beyond the outermost ring, so it scores nothing.
    EXPECT_EQ(targetRingAt(0.8f, 0.8f), 0);
    TextureImage img = makeTexture(TextureId::Target);
    auto brightnessAtRadius = [&](float r) {
        // The face runs from -1 to 1 across the picture. A radius of 0 falls on the middle column,
        // and 0.99 falls at 99.5 percent of the width.
        int x = int((r * 0.5f + 0.5f) * img.width), y = img.height / 2 + 3;
        const uint8_t* p = img.at(x, y);
        return (p[0] + p[1] + p[2]) / 3;
    };
    // The centre zones (7 to 10) are black, the outer ones white paper.
    EXPECT_LT(brightnessAtRadius(0.5f * (targetRingRadius(8) + targetRingRadius(9))), 60);
    EXPECT_GT(brightnessAtRadius(0.5f * (targetRingRadius(2) + targetRingRadius(3)) + 0.02f), 200);
    EXPECT_GT(brightnessAtRadius(0.99f), 200);
}

TEST(View, ProjectionFollowsTheEngineAxes) {
    // Only the position is set. The checks below rest on the default view, which looks along
    // positive z with a vertical angle of 60 degrees.
    ViewPoint v;
    v.position = {0, 1, -10};
    Vec2 s;
    ASSERT_TRUE(projectToScreen(v, {0, 1, 0}, &s));
    EXPECT_NEAR(s.x, kLogicalScreenWidth / 2.0f, 0.01f);
    EXPECT_NEAR(s.y, kLogicalScreenHeight / 2.0f, 0.01f);
    // One unit right and one up must raise both screen coordinates, since the screen's y grows
    // upwards.
    ASSERT_TRUE(projectToScreen(v, {1, 2, 0}, &s));
    EXPECT_GT(s.x, kLogicalScreenWidth / 2.0f);
    EXPECT_GT(s.y, kLogicalScreenHeight / 2.0f);
    // A point at the top edge of the vertical field of view reaches the top of the screen.
    ASSERT_TRUE(projectToScreen(v, {0, 1 + 10 * std::tan(30 * kDegToRad), 0}, &s));
    EXPECT_NEAR(s.y, kLogicalScreenHeight, 0.05f);
    // This point is 10 units behind the camera, so there is no place on the screen for it.
    EXPECT_FALSE(projectToScreen(v, {0, 1, -20}, &s));
    // Turning right (positive y) moves what was ahead to the left; looking
    // down (positive x) moves it up.
    v.rotation = Quat::euler(0, 20, 0);
    ASSERT_TRUE(projectToScreen(v, {0, 1, 0}, &s));
    EXPECT_LT(s.x, kLogicalScreenWidth / 2.0f);
    v.rotation = Quat::euler(20, 0, 0);
    ASSERT_TRUE(projectToScreen(v, {0, 1, 0}, &s));
    EXPECT_GT(s.y, kLogicalScreenHeight / 2.0f);
    // Depth runs from -1 at the near plane to 1 at the far one.
    v.rotation = {};
    Mat4 vp = v.viewProjection();
    EXPECT_NEAR(vp.transformPoint({0, 1, -10 + v.nearClip}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(vp.transformPoint({0, 1, -10 + v.farClip}).z, 1.0f, 1e-3f);
}

TEST(DrawListTest, GroupsShapesAndKeepsInterfaceOrder) {
    World world(enginetest::quietSettings());
    // The later checks go by position in the lists, so adding or moving an object in this scene
    // shifts their indices. Off and Disabled are there to be left out: one has an inactive object,
    // the other a disabled component.
    ASSERT_EQ(loadInline(world, R"({"objects": [
        {"name": "Eye", "position": [0, 1.6, -3], "rotation": [10, 0, 0], "components": [
            {"type": "Camera", "fields": {"fieldOfView": 40}}]},
        {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "Light", "fields": {
            "color": [1, 0.5, 0.5], "intensity": 2}}]},
        {"name": "A", "components": [{"type": "Shape", "fields": {"texture": "wood"}}]},
        {"name": "B", "position": [1, 0, 0], "scale": [2, 3, 4], "components": [
            {"type": "Shape", "fields": {"texture": "wood", "color": [0, 1, 0]}}]},
        {"name": "C", "components": [{"type": "Shape", "fields": {"kind": "sphere"}}]},
        {"name": "Off", "active": false, "components": [{"type": "Shape"}]},
        {"name": "Disabled", "components": [{"type": "Shape", "enabled": false}]},
        {"name": "Back", "position": [640, 360, 0], "components": [{"type": "Image", "fields": {
            "size": [100, 50]}}], "children": [
            {"name": "Front", "position": [10, 0, 0], "scale": 0.5, "components": [
                {"type": "Image", "fields": {"size": [20, 20], "color": [1, 0, 0, 0.5],
                                             "sprite": "circle"}}]}]},
        {"name": "Label", "position": [100, 100, 0], "scale": 2, "components": [
            {"type": "Text", "fields": {"text": "10", "fontSize": 12, "size": [50, 20]}}]},
        {"name": "Bar", "position": [300, 100, 0], "components": [
            {"type": "Image", "fields": {"size": [200, 10]}},
            {"type": "Slider", "fields": {"value": 0.25}}], "children": [
            {"name": "Fill", "components": [{"type": "Image", "fields": {"size": [200, 10]}}]}]},
        {"name": "Odd", "components": [{"type": "Image", "fields": {"sprite": "brick"}}]},
        {"name": "Sign", "position": [0, 2, 5], "components": [{"type": "WorldText", "fields": {
            "text": "LANE 1", "characterSize": 0.05, "fontSize": 40, "anchor": "MiddleCenter"}}]},
        {"name": "Sound", "position": [50, 600, 0], "components": [
            {"type": "Toggle", "fields": {"size": [30, 30]}}], "children": [
            {"name": "Background", "children": [
                {"name": "Checkmark", "components": [
                    {"type": "Image", "fields": {"size": [20, 20]}}]}]}]}]})"),
              "");
    DrawList list;
    collectDrawList(world, world.findNamed("Eye")->getComponent<Camera>(), {1280, 720}, list);
    auto batches = list.batches();
    // A and B share box and wood and so make one batch, though their colours differ, because
    // colour belongs to the instance. The sphere without a texture makes the second.
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0]->kind, ShapeKind::Box);
    EXPECT_EQ(batches[0]->texture, TextureId::Wood);
    ASSERT_EQ(batches[0]->instances.size(), 2u);
    EXPECT_EQ(batches[0]->instances[1].position, Vec3(1, 0, 0));
    EXPECT_EQ(batches[0]->instances[1].scale, Vec3(2, 3, 4));
    EXPECT_EQ(batches[0]->instances[1].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(batches[1]->kind, ShapeKind::Sphere);
    EXPECT_EQ(list.shapeCount(), 3);

    // Interface in drawing order: parent, child, text, slider back, its fill,
    // the odd one, the tick of the toggle that is on.
    ASSERT_EQ(list.quads.size(), 7u);
    // The tick has no position of its own, so it sits where the Sound object is. Background has no
    // Image and adds no quad.
    EXPECT_EQ(list.quads[6].center, Vec2(50, 600));
    EXPECT_EQ(list.quads[0].center, Vec2(640, 360));
    // The child's offset of 10 is added to its parent's 640, and its own scale of 0.5 halves the
    // size from 20 to 10.
    EXPECT_EQ(list.quads[1].center, Vec2(650, 360));
    EXPECT_EQ(list.quads[1].size, Vec2(10, 10));
    EXPECT_FLOAT_EQ(list.quads[1].color.a, 0.5f);
    EXPECT_EQ(list.quads[1].texture, TextureId::Circle);
    EXPECT_EQ(list.quads[2].text, "10");
    // The object's scale of 2 enlarges the font from 12 to 24 as well as the box from 50 x 20 to
    // 100 x 40.
    EXPECT_FLOAT_EQ(list.quads[2].fontSize, 24);
    EXPECT_EQ(list.quads[2].size, Vec2(100, 40));
    // The fill covers a quarter of the bar, from its left edge.
    EXPECT_EQ(list.quads[4].size, Vec2(50, 10));
    // The bar is 200 wide around x = 300, so its left edge is at 200. A fill of 50 from there has
    // its centre at 225.
    EXPECT_EQ(list.quads[4].center, Vec2(225, 100));
    // A picture with no texture of its name is drawn plain and warned about once.
    EXPECT_EQ(list.quads[5].texture, TextureId::None);
    // The name is kept in the list, which is how a warning can be given once and not on every
    // frame.
    EXPECT_EQ(list.unknownSprites.count("brick"), 1u);

    ASSERT_EQ(list.labels.size(), 1u);
    EXPECT_EQ(list.labels[0].text, "LANE 1");
    // 0.05 x 40 is 2, and the line height is a tenth of that.
    EXPECT_FLOAT_EQ(list.labels[0].lineHeight, 0.2f);
    EXPECT_EQ(list.labels[0].anchor, TextAnchor::MiddleCenter);
    EXPECT_EQ(list.labels[0].position, Vec3(0, 2, 5));

    // A pitch of 90 degrees turns the light's forward axis straight down.
    EXPECT_NEAR(list.light.direction.y, -1.0f, 1e-5f);
    // The intensity of 2 is multiplied into the colour: 1 becomes 2 and 0.5 becomes 1. Alpha is
    // left alone.
    EXPECT_EQ(list.light.color, (Color{2, 1, 1, 1}));
    EXPECT_NEAR(list.view.position.z, -3.0f, 1e-6f);
    EXPECT_NEAR(list.view.rotation.eulerAngles().x, 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(list.view.fieldOfView, 40);

    // A pressed slider is darkened; storage is reused and the next frame starts afresh.
    world.findNamed("A")->setActive(false);
    // The same list is passed again, now without a camera. The view falls back to its defaults,
    // and only the aspect follows the screen size.
    collectDrawList(world, nullptr, {800, 600}, list);
    // B and the sphere are left. Shapes kept from the first collection would make the count
    // higher.
    EXPECT_EQ(list.shapeCount(), 2);
    EXPECT_EQ(list.view.position, ViewPoint{}.position);
    EXPECT_FLOAT_EQ(list.view.aspect, 800.0f / 600.0f);
    EXPECT_EQ(list.screen, Vec2(800, 600));
    auto* slider = world.findNamed("Bar")->getComponent<Slider>();
    // The slider is switched off here, not held down. Its background then takes both the darker
    // shade and the lower opacity.
    slider->interactable = false;
    world.findNamed("Sound")->getComponent<Toggle>()->setIsOn(false);
    collectDrawList(world, nullptr, {1280, 720}, list);
    // The tick was the last of the seven quads, so losing it moves no other index, and quad 3 is
    // still the slider's background.
    EXPECT_EQ(list.quads.size(), 6u) << "the tick of a toggle that is off shows";
    EXPECT_FLOAT_EQ(list.quads[3].color.r, kPressedShade);
    EXPECT_FLOAT_EQ(list.quads[3].color.a, kDisabledOpacity);
}

}  // namespace
