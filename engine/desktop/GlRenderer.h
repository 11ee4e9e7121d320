// Private to the desktop front-end: draws a frame's draw list with OpenGL 3.3
// core. Shapes go out as one instanced draw call per mesh and texture, the
// sky as one full-screen triangle, the interface as runs of quads that share
// a texture, all inside the letterboxed logical screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/desktop/Desktop.h"
#include "engine/desktop/Gl.h"
#include "engine/desktop/OffscreenTarget.h"
#include "engine/desktop/TextCache.h"
#include "engine/render/DrawList.h"

namespace engine {

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current context with the functions loaded; answers an error text.
    std::string init();
    // Draws into the current framebuffer of drawable size width x height.
    void draw(const DrawList& list, int width, int height);
    const FrameStats& stats() const { return stats_; }
    // The whole drawable as RGBA rows from the bottom up.
    CapturedFrame readPixels(int width, int height) const;

private:
    struct Mesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
    };
    struct Program {
        GLuint id = 0;
        GLint viewProj = -1, cameraPos = -1, lightDir = -1, lightColor = -1, ambient = -1,
              fogColor = -1, fogDensity = -1, texture = -1;
        GLint right = -1, up = -1, forward = -1, tanHalf = -1, top = -1, horizon = -1, ground = -1,
              screen = -1;
        GLint shadowMatrix = -1, shadowMap = -1, shadows = -1;
    };
    // The most metres from the middle of the sun's square to its sides; casters
    // further out than that from the middle of them all cast nothing.
    static constexpr float kShadowRadius = 40.0f;

    void uploadInstances(const std::vector<const ShapeBatch*>& batches);
    void bindBatch(size_t index, ShapeKind kind);
    bool ensureShadowMap(int size);
    void releaseShadowMap();
    Mat4 sunMatrix(const DrawList& list, const std::vector<const ShapeBatch*>& batches);
    void drawShadowMap(const DrawList& list, const std::vector<const ShapeBatch*>& batches);
    void drawSky(const DrawList& list);
    void drawShapes(const DrawList& list, const std::vector<const ShapeBatch*>& batches);
    void drawLabels(const DrawList& list);
    void drawSprites(const DrawList& list);
    void drawInterface(const DrawList& list, float scale);

    Program shapes_, cutouts_, shadow_, sky_, ui_, labels_;
    // The frame's shapes, batch after batch, in one buffer.
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<ShapeInstance> instanceData_;
    std::vector<size_t> batchFirst_;
    GLuint shadowFbo_ = 0, shadowDepth_ = 0;
    int shadowSize_ = 0;
    bool shadowsDrawn_ = false;
    uint64_t shadowPrint_ = 0;
    Vec3 shadowSun_;
    int framesSinceShadows_ = 0;
    // Frames between two drawings of the map while casters keep moving.
    static constexpr int kShadowRefreshFrames = 3;
    Mat4 sunViewProj_;
    GLuint labelVao_ = 0, labelBuffer_ = 0;
    std::vector<float> labelVertices_;
    GLuint spriteVao_ = 0, spriteBuffer_ = 0;
    std::vector<float> spriteVertices_;
    std::array<Mesh, kShapeKindCount> meshes_{};
    std::array<int, kShapeKindCount> meshTriangles_{};
    std::array<GLuint, kTextureCount> textures_{};
    GLuint emptyVao_ = 0;
    GLuint uiVao_ = 0, uiBuffer_ = 0;
    size_t uiCapacity_ = 0;
    std::vector<float> uiVertices_;
    std::vector<GLuint> uiTextures_;  // per quad
    TextCache texts_;
    OffscreenTarget offscreen_;
    FrameStats stats_;
};

}  // namespace engine
