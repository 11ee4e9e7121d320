// The OpenGL 3.3 core renderer: sky, lit and fogged shapes, then the interface.
#include "engine/desktop/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/Meshes.h"

namespace engine {

using namespace glapi;

namespace {

// The shape programs are built from one source in two forms: opaque, and
// with CUTOUT defined for marks whose transparent pixels are cut away (only
// those pay for the discard, which keeps early depth tests for the rest).
constexpr const char* kShapeVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 iPosition;
layout(location = 4) in vec4 iRotation;
layout(location = 5) in vec3 iScale;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec2 iTiling;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vShadow;
vec3 rotate(vec4 q, vec3 v) {
    vec3 t = 2.0 * cross(q.xyz, v);
    return v + q.w * t + cross(q.xyz, t);
}
void main() {
    vWorld = iPosition + rotate(iRotation, aPosition * iScale);
    // Normals scale inversely; a flattened axis keeps its normal upright.
    vec3 s = mix(vec3(1e-6), iScale, greaterThan(abs(iScale), vec3(1e-6)));
    vNormal = rotate(iRotation, aNormal / s);
    // Negative tiling gives the metres one repeat spans, laid on the face
    // the vertex belongs to, so a wall of any size shows blocks of one size.
    if (iTiling.x < 0.0) {
        vec3 p = aPosition * iScale;
        vec3 a = abs(aNormal);
        vec2 st = a.x > 0.5 ? p.zy : (a.y > 0.5 ? p.xz : p.xy);
        vUv = st / -iTiling;
    } else {
        vUv = aUv * iTiling;
    }
    vColor = iColor;
    // Looked up a little off the surface, so a face does not shadow itself.
    vShadow = (uShadowMatrix * vec4(vWorld + normalize(vNormal) * 0.03, 1.0)).xyz;
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// Lights one pixel: texture times instance colour times ambient plus sun, then fog. The shadow
// lookup compares the pixel's depth with the map and gives the lit share, 0 to 1. Back faces turn
// their normal round, so both sides of a thin shape are lit properly. The ambient factor runs from
// 0.7 facing down through 0.85 on walls to 1 facing up. With a fog density of 0.01, a point 100
// units away keeps exp(-1), about 37 percent, of its own colour. Alpha is written as 1, so shapes
// do not blend.
constexpr const char* kShapeFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform float uShadows;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
#ifdef CUTOUT
    if (t.a < 0.5) discard;
#endif
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    // Outside the shadow map's square the sun shines.
    if (uShadows > 0.0 && diffuse > 0.0 && all(greaterThan(vShadow, vec3(0.0))) &&
        all(lessThan(vShadow, vec3(1.0))))
        diffuse *= texture(uShadowMap, vShadow);
    // A touch of light from the sky above on faces turned up, so shaded
    // sides of a wall still show their shape.
    vec3 ambient = uAmbient * (0.85 + 0.15 * n.y);
    vec3 c = t.rgb * vColor.rgb * (ambient + uLightColor * diffuse);
    // exp(-(density * distance)^2), from the squared distance: no square root.
    vec3 toCamera = vWorld - uCameraPos;
    float fog = exp(-uFogDensity * uFogDensity * dot(toCamera, toCamera));
    fragColor = vec4(mix(uFogColor, c, fog), 1.0);
}
)";

// The sun's view of the casters: depth only.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec3 iPosition;
layout(location = 4) in vec4 iRotation;
layout(location = 5) in vec3 iScale;
uniform mat4 uViewProj;
vec3 rotate(vec4 q, vec3 v) {
    vec3 t = 2.0 * cross(q.xyz, v);
    return v + q.w * t + cross(q.xyz, t);
}
void main() {
    gl_Position = uViewProj * vec4(iPosition + rotate(iRotation, aPosition * iScale), 1.0);
}
)";

// Empty because the depth is written without any help and the shadow framebuffer has no colour to
// fill. The version line comes from the prefix given to link.
constexpr const char* kShadowFragment = R"(
void main() {}
)";

// One triangle that covers the screen. The view ray is linear across the
// screen before it is normalised, so the vertices work it out and each pixel
// only normalises its share: a software renderer pays for every pixel.
constexpr const char* kSkyVertex = R"(#version 330 core
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTanHalf;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vRay = uForward + uRight * p.x * uTanHalf.x + uUp * p.y * uTanHalf.y;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec3 d = vRay * inversesqrt(dot(vRay, vRay));
    float h = d.y;
    // Eased so the colour changes fast near the horizon and slowly overhead.
    float a = abs(h);
    float t = a * (2.0 - a);
    vec3 far = h >= 0.0 ? uTop : uGround;
    vec3 c = mix(uHorizon, far, t);
    // The sun: a bright disc with a glow round it.
    float s = max(dot(d, uSunDir), 0.0);
    float s2 = s * s, s8 = s2 * s2 * s2 * s2;
    c += uSunColor * (0.25 * s8 * s8 + (s > 0.9995 ? 1.0 : 0.0));
    // Hills far off along the horizon, hazed into the fog, so the range
    // stands in a landscape and not at the edge of the world.
    float az = atan(d.x, d.z);
    float hill = 0.035 + 0.02 * sin(az * 3.0 + 1.3) + 0.012 * sin(az * 7.0 + 0.4) +
                 0.006 * sin(az * 17.0);
    if (h < hill && h > -0.02) c = mix(uFogColor * 0.82, uHorizon, clamp(h / hill, 0.0, 1.0) * 0.35);
    fragColor = vec4(c, 1.0);
}
)";

// Turns logical screen units into clip space, with the origin at the lower left and y going up. On
// a screen 1280 wide, x = 0 gives -1, 640 gives 0 and 1280 gives 1.
constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shared by the interface, the world texts and the sprites, so the output names of kUiVertex and
// kLabelVertex must both match the inputs here.
constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// World texts: corners placed in the world on the CPU, lettering from the text cache.
constexpr const char* kLabelVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Position 2, texture coordinate 2, colour 4. The sum has to agree with the sizes given to
// makeStreamedArray and with the floats that drawInterface adds per corner.
constexpr int kUiFloatsPerVertex = 8;
// Position 3, texture coordinate 2, colour 4; drawLabels and drawSprites both write this layout.
constexpr int kLabelFloatsPerVertex = 9;
// World texts are rasterised at this many pixels per line, sharp enough up close.
constexpr int kLabelPixels = 64;

// prefix goes before the source: the version line and defines, for sources
// that are built in more than one form.
std::string compile(GLenum type, const char* prefix, const char* source, GLuint* out) {
    // Answers an empty string and sets *out on success. On failure the shader is deleted here and
    // *out stays as it was, so the caller has nothing to clean up for it.
    GLuint s = glCreateShader(type);
    // GL joins the two strings in order. The version line must precede all other code, so it is
    // either in the prefix or, with an empty prefix, at the very start of the source.
    const char* parts[2] = {prefix, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, so it is a valid empty string even if the driver writes no log; a longer log is
        // cut to fit.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        return std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               " shader does not compile: " + log;
    }
    *out = s;
    return {};
}

// Builds one program from two sources. The name only serves error messages. *out is written only
// after a successful link, so a failed program leaves the caller's id unchanged.
std::string link(const char* name, const char* vs, const char* fs, GLuint* out,
                 const char* prefix = "") {
    GLuint v = 0, f = 0;
    std::string err = compile(GL_VERTEX_SHADER, prefix, vs, &v);
    // The fragment shader is tried only once the vertex shader has compiled. An error therefore
    // never leaves a live fragment shader, and the branch below has only v to delete.
    if (err.empty()) err = compile(GL_FRAGMENT_SHADER, prefix, fs, &f);
    if (!err.empty()) {
        if (v) glDeleteShader(v);
        return std::string(name) + " " + err;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here; GL frees it together with the program.
    // Doing it before the status check covers the success and the failure path alike.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        // The log belongs to the program, so it has to be read before the program is deleted.
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        return std::string(name) + " shaders do not link: " + log;
    }
    *out = p;
    return {};
}

// Declared ahead because makeStreamedArray uses it before its definition.
const void* offset(size_t bytes);

// A vertex array over a buffer refilled every frame: float attributes of the
// given sizes, packed one after another in each vertex.
void makeStreamedArray(GLuint& vao, GLuint& buffer, int floatsPerVertex,
                       std::initializer_list<int> sizes) {
    // The array must be bound before the attributes are described, since it is what records them.
    // The buffer must be bound too: each glVertexAttribPointer call remembers the buffer bound at
    // that moment, so drawing later needs only the vertex array.
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = static_cast<GLsizei>(floatsPerVertex * sizeof(float));
    GLuint index = 0;
    size_t at = 0;
    // The position in the list becomes the shader's attribute location. For {3, 2, 4} the
    // attributes start at floats 0, 3 and 5, which is bytes 0, 12 and 20 in a vertex of 36 bytes.
    for (int size : sizes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, offset(at * sizeof(float)));
        ++index;
        at += static_cast<size_t>(size);
    }
}

// With a buffer bound, GL reads the pointer argument of its attribute calls as a byte offset into
// that buffer, so a plain number has to be dressed up as a pointer.
const void* offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

// Everything below is a GL call, so the context that made these objects must still be current when
// the renderer is destroyed.
GlRenderer::~GlRenderer() {
    // Only after init ran with a context; the loaded functions tell.
    if (!glDeleteBuffers) return;
    for (Mesh& m : meshes_) {
        GLuint buffers[2] = {m.vertices, m.indices};
        glDeleteBuffers(2, buffers);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteTextures(kTextureCount, textures_.data());
    glDeleteBuffers(1, &uiBuffer_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &labelBuffer_);
    glDeleteVertexArrays(1, &labelVao_);
    glDeleteBuffers(1, &spriteBuffer_);
    glDeleteVertexArrays(1, &spriteVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    for (Program* p : {&shapes_, &cutouts_, &shadow_, &sky_, &ui_, &labels_})
        if (p->id) glDeleteProgram(p->id);
    releaseShadowMap();
}

// Needs a current context and the functions of Gl.h already loaded. Answers an empty string on
// success, otherwise the first thing that went wrong. Programs come first because the uniform
// locations can only be asked of a linked program.
std::string GlRenderer::init() {
    std::string err =
        link("shape", kShapeVertex, kShapeFragment, &shapes_.id, "#version 330 core\n");
    // Each link runs only while no earlier one has failed, so the message names the first failure
    // and is not overwritten by a later one.
    if (err.empty())
        err = link("cut-out shape", kShapeVertex, kShapeFragment, &cutouts_.id,
                   "#version 330 core\n#define CUTOUT\n");
    if (err.empty())
        err = link("shadow", kShadowVertex, kShadowFragment, &shadow_.id, "#version 330 core\n");
    if (err.empty()) err = link("sky", kSkyVertex, kSkyFragment, &sky_.id);
    if (err.empty()) err = link("interface", kUiVertex, kUiFragment, &ui_.id);
    if (err.empty()) err = link("world text", kLabelVertex, kUiFragment, &labels_.id);
    if (!err.empty()) return err;

    // Both forms get the full set of locations, because drawShapes feeds them in one loop. A
    // uniform the driver has dropped as unused answers -1, and GL ignores values sent to -1.
    for (Program* p : {&shapes_, &cutouts_}) {
        p->viewProj = glGetUniformLocation(p->id, "uViewProj");
        p->cameraPos = glGetUniformLocation(p->id, "uCameraPos");
        p->lightDir = glGetUniformLocation(p->id, "uLightDir");
        p->lightColor = glGetUniformLocation(p->id, "uLightColor");
        p->ambient = glGetUniformLocation(p->id, "uAmbient");
        p->fogColor = glGetUniformLocation(p->id, "uFogColor");
        p->fogDensity = glGetUniformLocation(p->id, "uFogDensity");
        p->texture = glGetUniformLocation(p->id, "uTexture");
        p->shadowMatrix = glGetUniformLocation(p->id, "uShadowMatrix");
        p->shadowMap = glGetUniformLocation(p->id, "uShadowMap");
        p->shadows = glGetUniformLocation(p->id, "uShadows");
    }
    // The shadow program reuses the name uViewProj, but it is given the sun's matrix and not the
    // camera's.
    shadow_.viewProj = glGetUniformLocation(shadow_.id, "uViewProj");
    sky_.right = glGetUniformLocation(sky_.id, "uRight");
    sky_.up = glGetUniformLocation(sky_.id, "uUp");
    sky_.forward = glGetUniformLocation(sky_.id, "uForward");
    sky_.tanHalf = glGetUniformLocation(sky_.id, "uTanHalf");
    sky_.top = glGetUniformLocation(sky_.id, "uTop");
    sky_.horizon = glGetUniformLocation(sky_.id, "uHorizon");
    sky_.ground = glGetUniformLocation(sky_.id, "uGround");
    // This one points towards the sun, while the shapes' uLightDir points the way the light
    // travels; drawSky turns the sign round.
    sky_.lightDir = glGetUniformLocation(sky_.id, "uSunDir");
    sky_.lightColor = glGetUniformLocation(sky_.id, "uSunColor");
    sky_.fogColor = glGetUniformLocation(sky_.id, "uFogColor");
    ui_.texture = glGetUniformLocation(ui_.id, "uTexture");
    ui_.screen = glGetUniformLocation(ui_.id, "uScreen");
    labels_.viewProj = glGetUniformLocation(labels_.id, "uViewProj");
    labels_.texture = glGetUniformLocation(labels_.id, "uTexture");

    // The loop number is the ShapeKind itself, so meshes_ and meshTriangles_ can later be indexed
    // by a batch's kind.
    for (int k = 0; k < kShapeKindCount; ++k) {
        MeshData data = makeMesh(static_cast<ShapeKind>(k));
        Mesh& m = meshes_[static_cast<size_t>(k)];
        // Kept for the statistics, since the mesh data itself goes away at the end of this round
        // and only the GL buffers remain.
        meshTriangles_[static_cast<size_t>(k)] = data.triangleCount();
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        const GLsizei vs = sizeof(MeshVertex);
        // Locations 0 to 2 are the per-vertex inputs of kShapeVertex and must keep its numbering.
        // The shadow program shares these arrays and reads only the position from them.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vs, offset(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vs, offset(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, vs, offset(offsetof(MeshVertex, uv)));
        glGenBuffers(1, &m.indices);
        // The index buffer's binding is stored in the vertex array, so this has to happen while
        // m.vao is bound. Drawing can then pass a null index pointer, meaning offset 0 in this
        // buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        // Per-instance data straight from the draw list's ShapeInstance, from
        // the frame's one instance buffer; each batch points them at its share.
        for (GLuint loc = 3; loc <= 7; ++loc) {
            // A divisor of 1 moves these inputs on once per instance and not once per vertex.
            // Their pointers are not set here, so a mesh can be drawn only after bindBatch has
            // aimed them.
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
    }
    // Only the name is made here; uploadInstances gives it storage.
    glGenBuffers(1, &instanceBuffer_);

    // One GL texture for each TextureId, stored at the id's own number, which is how the draw
    // methods look them up.
    glGenTextures(kTextureCount, textures_.data());
    for (int t = 0; t < kTextureCount; ++t) {
        TextureImage img = makeTexture(static_cast<TextureId>(t));
        glBindTexture(GL_TEXTURE_2D, textures_[static_cast<size_t>(t)]);
        // Rows are read as tightly packed, with no padding between them.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, img.rgba.data());
        // The minifying filter below reads the smaller levels. Without them the texture would
        // count as incomplete and would not sample properly.
        glGenerateMipmap(GL_TEXTURE_2D);
        // Blends texels within the one nearest level and does not blend two levels, which halves
        // the reads for distant surfaces.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Tiling pushes coordinates beyond 1, and tiling in metres also makes them negative, so
        // the picture has to repeat in both directions.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }

    // The core profile refuses to draw without a bound vertex array, even when the shader takes no
    // inputs. The sky makes its corners from gl_VertexID and binds this one.
    glGenVertexArrays(1, &emptyVao_);
    makeStreamedArray(uiVao_, uiBuffer_, kUiFloatsPerVertex, {2, 2, 4});
    makeStreamedArray(labelVao_, labelBuffer_, kLabelFloatsPerVertex, {3, 2, 4});
    // Sprites share the world texts' vertex layout and program.
    makeStreamedArray(spriteVao_, spriteBuffer_, kLabelFloatsPerVertex, {3, 2, 4});
    glBindVertexArray(0);
    // GL keeps an error until it is asked for, so one check here covers all the setup calls above.
    GLenum e = glGetError();
    if (e != GL_NO_ERROR) return "OpenGL reported error " + std::to_string(e) + " while setting up";
    return texts_.init();
}

// Draws one whole frame into the window's framebuffer; width and height are in window pixels. The
// order matters: shadow map, shapes, sky, blended texts and sprites, and last the interface. Each
// step sets the depth, blend and culling state it needs, since the step before may have left it
// otherwise.
void GlRenderer::draw(const DrawList& list, int width, int height) {
    stats_ = {};
    // The sun's view first: it needs its own framebuffer and viewport.
    auto batches = list.batches();
    // Both the shadow pass and the shape pass read this one upload, so it comes before either.
    // With no batches it is skipped, and neither pass then asks for an instance.
    if (!batches.empty()) uploadInstances(batches);
    drawShadowMap(list, batches);
    // Bars first: the whole window black, then the logical screen inside it.
    // Clearing obeys the depth mask and scissor that the last frame left.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The box is used in two ways: as the viewport in window pixels and, through its scale, as the
    // pixels per logical unit for the interface.
    Letterbox box = fitLogicalScreen(width, height, list.screen);
    glViewport(box.x, box.y, box.width, box.height);
    glScissor(box.x, box.y, box.width, box.height);
    glEnable(GL_SCISSOR_TEST);

    // Lower levels draw the range at fewer pixels, higher ones multisampled;
    // either way off screen, then copied in. The interface stays sharp.
    const RenderQuality& q = list.quality;
    // A box 1280 wide at a render scale of 0.75 gives 960. The lower bound of 1 keeps a very small
    // window or scale from asking for a target with no pixels.
    int viewWidth = std::max(1, static_cast<int>(std::lround(box.width * q.renderScale)));
    int viewHeight = std::max(1, static_cast<int>(std::lround(box.height * q.renderScale)));
    // begin is called only when the size differs or samples are wanted. If it answers false, the
    // frame is drawn straight into the window at the full box size.
    bool offscreen = (viewWidth != box.width || viewHeight != box.height || q.msaaSamples > 0) &&
                     offscreen_.begin(viewWidth, viewHeight, q.msaaSamples);
    // Reports what was really used, which can differ from what the quality setting asked for when
    // the off-screen target was not available.
    stats_.viewWidth = offscreen ? viewWidth : box.width;
    stats_.viewHeight = offscreen ? viewHeight : box.height;
    stats_.samples = offscreen ? offscreen_.samples() : 0;

    // The sky goes after the shapes, at the far plane behind everything, so
    // only the pixels the shapes leave open pay for it (software renderers
    // feel every pixel).
    drawShapes(list, batches);
    drawSky(list);
    // The text cache keeps a running total, so this frame's share is the difference between now
    // and the end, with the interface's texts included.
    long rasterised = texts_.rasterisations();
    // Texts and sprites blend with what is already there and write no depth. They have to follow
    // the sky, which would otherwise paint over them wherever no shape is behind.
    drawLabels(list);
    drawSprites(list);
    // The finished view goes into the window before the interface is drawn, so the interface lies
    // on top at full resolution.
    if (offscreen) offscreen_.finish(box.x, box.y, box.width, box.height);
    drawInterface(list, box.scale);
    glBindVertexArray(0);
    stats_.textsRasterised = static_cast<int>(texts_.rasterisations() - rasterised);
    // Comes after the last use of the cache in this frame.
    texts_.endFrame();
}

void GlRenderer::drawSky(const DrawList& list) {
    const ViewPoint& v = list.view;
    Vec3 r = v.rotation * Vec3::right(), u = v.rotation * Vec3::up(),
         f = v.rotation * Vec3::forward();
    // The field of view is the vertical angle. At 60 degrees this is tan 30, about 0.577, and an
    // aspect of 16:9 widens it to about 1.026 across.
    float tanY = std::tan(v.fieldOfView * kDegToRad * 0.5f);
    const SkySetting& s = list.sky;
    glEnable(GL_DEPTH_TEST);
    // The sky triangle lies exactly at depth 1, the value the buffer was cleared to. GL_LESS would
    // reject it everywhere; GL_LEQUAL lets it through just where no shape has been drawn.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(sky_.id);
    glUniform3f(sky_.right, r.x, r.y, r.z);
    glUniform3f(sky_.up, u.x, u.y, u.z);
    glUniform3f(sky_.forward, f.x, f.y, f.z);
    glUniform2f(sky_.tanHalf, tanY * v.aspect, tanY);
    glUniform3f(sky_.top, s.top.r, s.top.g, s.top.b);
    glUniform3f(sky_.horizon, s.horizon.r, s.horizon.g, s.horizon.b);
    glUniform3f(sky_.ground, s.ground.r, s.ground.g, s.ground.b);
    // The light's direction runs from the sun to the ground, while the shader compares the view
    // ray with the direction towards the sun.
    const Vec3 sun = list.light.direction * -1.0f;
    glUniform3f(sky_.lightDir, sun.x, sun.y, sun.z);
    glUniform3f(sky_.lightColor, list.light.color.r, list.light.color.g, list.light.color.b);
    glUniform3f(sky_.fogColor, s.fog.r, s.fog.g, s.fog.b);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats_.drawCalls += 1;
    stats_.triangles += 1;
}

// Lays the instances of all batches end to end and notes where each begins. Batches of 3, 5 and 2
// instances start at 0, 3 and 8. The starts go by position in this vector, so the passes that
// follow must index the same batches in the same order.
void GlRenderer::uploadInstances(const std::vector<const ShapeBatch*>& batches) {
    instanceData_.clear();
    batchFirst_.clear();
    for (const ShapeBatch* b : batches) {
        batchFirst_.push_back(instanceData_.size());
        instanceData_.insert(instanceData_.end(), b->instances.begin(), b->instances.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    size_t bytes = instanceData_.size() * sizeof(ShapeInstance);
    // Grow by doubling; otherwise orphan and refill the same size.
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_STREAM_DRAW);
    // Only the part in use is written; the rest of the storage stays undefined and no batch points
    // into it.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
}

// Aims a mesh's per-instance inputs at one batch's share of the instance buffer and leaves the
// mesh bound for drawing. OpenGL 3.3 has no draw call that takes a first instance, so the pointers
// move instead. The index counts in the vector given to uploadInstances.
void GlRenderer::bindBatch(size_t index, ShapeKind kind) {
    glBindVertexArray(meshes_[static_cast<size_t>(kind)].vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t first = batchFirst_[index] * sizeof(ShapeInstance);
    const GLsizei is = sizeof(ShapeInstance);
    struct Attr {
        GLuint loc;
        GLint size;
        size_t at;
    };
    // Location, number of floats and place in ShapeInstance. The first two must agree with the
    // inputs of kShapeVertex. The shadow program declares only 3 to 5, and GL ignores the others
    // there.
    const Attr attrs[] = {{3, 3, offsetof(ShapeInstance, position)},
                          {4, 4, offsetof(ShapeInstance, rotation)},
                          {5, 3, offsetof(ShapeInstance, scale)},
                          {6, 4, offsetof(ShapeInstance, color)},
                          {7, 2, offsetof(ShapeInstance, tiling)}};
    for (const Attr& a : attrs)
        glVertexAttribPointer(a.loc, a.size, GL_FLOAT, GL_FALSE, is, offset(first + a.at));
}

// Sets the names back to 0, so it can be called again without harm, and clears shadowsDrawn_, so
// the next map is drawn afresh and not taken as still valid.
void GlRenderer::releaseShadowMap() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowDepth_) glDeleteTextures(1, &shadowDepth_);
    shadowFbo_ = shadowDepth_ = 0;
    shadowSize_ = 0;
    shadowsDrawn_ = false;
}

// Answers true when a map of this size is ready. A change of size throws the old map away, and its
// picture with it, so drawShadowMap has to fill the new one. It leaves the window's framebuffer
// bound after building.
bool GlRenderer::ensureShadowMap(int size) {
    if (shadowFbo_ && shadowSize_ == size) return true;
    releaseShadowMap();
    glGenTextures(1, &shadowDepth_);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    // No data is given; this only reserves the storage.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Compared as it is read, with the four nearest texels blended: soft edges for free.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Keeps the blending at the map's edge from picking up texels of the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The shader's sampler2DShadow needs the comparison switched on. With GL_LEQUAL the answer is
    // 1, lit, where the pixel is no farther from the sun than the nearest caster.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth_, 0);
    // The framebuffer has depth only. Without these two settings, which it remembers, GL 3.3 would
    // expect a colour attachment and could call it incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Clears any errors raised while building, so that a refused size shows up only as this
    // method's false and not in some later error check.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!complete) {
        releaseShadowMap();
        return false;
    }
    // Set only on success. After a failure it stays 0, so the next frame that wants shadows tries
    // again.
    shadowSize_ = size;
    return true;
}

// An orthographic view from the sun over the square that holds every
// caster. It does not follow the player, so the picture of the shadows only
// changes when a caster moves (a plate falls, a popper rises) or the sun turns.
Mat4 GlRenderer::sunMatrix(const DrawList& list, const std::vector<const ShapeBatch*>& batches) {
    // An inside-out box: the first caster replaces every bound. If there is no caster, lo stays
    // above hi, which the check after the loop recognises.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const ShapeBatch* b : batches) {
        // Shapes with cut-away pixels are left out, since the shadow shader does not read
        // textures. This test must stay the same here, in casterPrint and in drawShadowMap, or the
        // map would be fitted or refreshed for other shapes than it shows.
        if (!b->castsShadows || textureCutsOut(b->texture)) continue;
        for (const ShapeInstance& i : b->instances) {
            // A sphere round the shape holds it whatever its turn.
            float r = i.scale.length() * (b->kind == ShapeKind::Plane ? 5.0f : 1.0f);
            // A scale of (1, 2, 2) has length 3, so the bounds grow by 3 on each side of the
            // position, or by 15 for a plane.
            lo = {std::min(lo.x, i.position.x - r), std::min(lo.y, i.position.y - r),
                  std::min(lo.z, i.position.z - r)};
            hi = {std::max(hi.x, i.position.x + r), std::max(hi.y, i.position.y + r),
                  std::max(hi.z, i.position.z + r)};
        }
    }
    // With nothing to cast, the view shrinks to a point at the origin, and the smallest radius
    // below still gives a usable matrix.
    if (lo.x > hi.x) lo = hi = Vec3{};
    Vec3 centre = (lo + hi) * 0.5f;
    // Half the box's diagonal reaches its corners from any direction: a box of 6 by 8 by 0 has a
    // diagonal of 10 and a radius of 5. The lower limit avoids dividing by 0. At the upper limit
    // the map no longer reaches everything, and whatever lies outside it counts as lit.
    float radius = std::clamp((hi - lo).length() * 0.5f, 1.0f, kShadowRadius);
    Vec3 d = list.light.direction.normalized();
    // When the sun stands within about 18 degrees of the vertical, the y axis is nearly parallel
    // to its direction and their cross product comes close to zero, so the z axis takes over.
    Vec3 up = std::fabs(d.y) > 0.95f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    Vec3 right = cross(up, d).normalized();
    Vec3 top = cross(d, right);
    Mat4 m;
    // One unit more than the radius, so casters at the very edge stay clear of the near and far
    // planes.
    const float depth = radius + 1;
    // Each row measures a distance along one axis of the sun's view and scales it to -1 to 1; the
    // shift moves the centre to 0. With the centre at 10 along an axis and a radius of 20, a point
    // at 30 gives 1.5 - 0.5 = 1. Depth grows along the light, so what is nearer the sun has the
    // smaller value, as the depth test expects.
    const Vec3 rows[3] = {right * (1 / radius), top * (1 / radius), d * (1 / depth)};
    const float shift[3] = {-dot(centre, right) / radius, -dot(centre, top) / radius,
                            -dot(centre, d) / depth};
    for (int row = 0; row < 3; ++row) {
        m.at(row, 0) = rows[row].x;
        m.at(row, 1) = rows[row].y;
        m.at(row, 2) = rows[row].z;
        m.at(row, 3) = shift[row];
    }
    return m;
}

// A cheap fingerprint of everything the shadow map shows.
static uint64_t casterPrint(const DrawList& list, const std::vector<const ShapeBatch*>& batches,
                            int size) {
    // Each byte is mixed in by exclusive or and then a multiplication, so the order of the data
    // counts as well as its content. The product wraps round in 64 bits, which is well defined for
    // unsigned numbers.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    // A new size or a turned sun changes the map even when no shape has moved.
    mix(&size, sizeof size);
    mix(&list.light.direction, sizeof list.light.direction);
    for (const ShapeBatch* b : batches) {
        if (!b->castsShadows || textureCutsOut(b->texture)) continue;
        mix(&b->kind, sizeof b->kind);
        for (const ShapeInstance& i : b->instances) {
            // Taken field by field, because colour and tiling do not alter a depth picture. A
            // target that merely changes colour does not cause a redraw.
            mix(&i.position, sizeof i.position);
            mix(&i.rotation, sizeof i.rotation);
            mix(&i.scale, sizeof i.scale);
        }
    }
    return h;
}

// Brings the shadow map up to date or leaves it as it is. sunViewProj_ changes only together with
// the picture, because drawShapes has to look the map up with the matrix it was drawn with.
// Instances must have been uploaded before.
void GlRenderer::drawShadowMap(const DrawList& list,
                               const std::vector<const ShapeBatch*>& batches) {
    int size = list.quality.shadowMapSize;
    // A size of 0 or less turns shadows off, and a map that cannot be built has the same effect:
    // drawShapes sees shadowsDrawn_ as false and lights everything.
    if (size <= 0 || !ensureShadowMap(size)) {
        shadowsDrawn_ = false;
        return;
    }
    // Nothing that casts has moved: last frame's map still holds. Casters that
    // move every frame (targets turning to the player, a plate falling) are
    // drawn into it every third frame: their shadows lag by at most two
    // frames, and a software renderer keeps the map's cost off most frames.
    uint64_t print = casterPrint(list, batches, size);
    // Counts frames without a change too, so a caster that moves after a long rest gets its new
    // shadow in that same frame.
    ++framesSinceShadows_;
    if (shadowsDrawn_ && print == shadowPrint_) return;
    // Only moving casters may wait. The first map, or one after the sun has turned, is drawn at
    // once.
    const bool sameSun = shadowsDrawn_ && list.light.direction == shadowSun_;
    // The stored print is left alone when waiting, so the change is still seen next frame. With a
    // limit of 3, the count reaches 1 and 2 and returns, then 3 and draws, even if the caster has
    // stopped by then.
    if (sameSun && framesSinceShadows_ < kShadowRefreshFrames) return;
    shadowPrint_ = print;
    shadowSun_ = list.light.direction;
    framesSinceShadows_ = 0;
    sunViewProj_ = sunMatrix(list, batches);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    // The last frame left the scissor on the letterbox, and it would cut both the clearing and the
    // drawing of the map.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, size, size);
    // Clearing depth obeys this mask, and the interface of the last frame switched it off.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Thin boards and paper would lose their shadow with front faces culled, so
    // both sides go in, pushed back by the slope to keep the faces unshadowed.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The first number grows with a face's slope towards the sun, the second is a fixed small
    // step. Both push the stored depth away from the sun.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadow_.id);
    glUniformMatrix4fv(shadow_.viewProj, 1, GL_FALSE, sunViewProj_.m);
    for (size_t i = 0; i < batches.size(); ++i) {
        const ShapeBatch* b = batches[i];
        if (!b->castsShadows || textureCutsOut(b->texture)) continue;
        // Uses the position among all batches, with the skipped ones counted, because batchFirst_
        // has an entry for each of them.
        bindBatch(i, b->kind);
        GLsizei n = static_cast<GLsizei>(b->instances.size());
        const Mesh& m = meshes_[static_cast<size_t>(b->kind)];
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, n);
        stats_.shadowDrawCalls += 1;
        stats_.shadowTriangles += meshTriangles_[static_cast<size_t>(b->kind)] * n;
    }
    // Left on, it would also shift the depths of the shapes drawn for the camera.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowsDrawn_ = true;
}

// Draws every batch with the camera's view. Shared values go to both programs first; the loop then
// changes only program, mesh, instance range and texture.
void GlRenderer::drawShapes(const DrawList& list, const std::vector<const ShapeBatch*>& batches) {
    if (batches.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    Mat4 vp = list.view.viewProjection();
    // From world to the shadow map's texture and depth range, 0 to 1.
    Mat4 bias;
    // Halves and shifts each axis, so -1 becomes 0, 0 becomes 0.5 and 1 becomes 1.
    for (int i = 0; i < 3; ++i) {
        bias.at(i, i) = 0.5f;
        bias.at(i, 3) = 0.5f;
    }
    // Read from right to left: the sun's view first, then the shift into the 0 to 1 range.
    Mat4 toShadow = bias * sunViewProj_;
    const Vec3 c = list.view.position, d = list.light.direction;
    // The shadow map takes texture unit 1 for the whole pass, while unit 0 changes with each
    // batch.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowsDrawn_ ? shadowDepth_ : 0);
    // Uniform values belong to a program and not to the context, so each of the two needs its own
    // copy.
    for (Program* p : {&shapes_, &cutouts_}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, vp.m);
        glUniformMatrix4fv(p->shadowMatrix, 1, GL_FALSE, toShadow.m);
        glUniform1f(p->shadows, shadowsDrawn_ ? 1.0f : 0.0f);
        glUniform1i(p->shadowMap, 1);
        glUniform3f(p->cameraPos, c.x, c.y, c.z);
        glUniform3f(p->lightDir, d.x, d.y, d.z);
        glUniform3f(p->lightColor, list.light.color.r, list.light.color.g, list.light.color.b);
        glUniform3f(p->ambient, list.light.ambient.r, list.light.ambient.g, list.light.ambient.b);
        glUniform3f(p->fogColor, list.sky.fog.r, list.sky.fog.g, list.sky.fog.b);
        glUniform1f(p->fogDensity, list.sky.fogDensity);
        glUniform1i(p->texture, 0);
    }
    // Back to unit 0, or the binds in the loop below would replace the shadow map.
    glActiveTexture(GL_TEXTURE0);
    // 0 is never the id of a real program, so the first batch always selects one. After that a
    // switch happens only when neighbouring batches differ in kind of program.
    GLuint current = 0;
    for (size_t i = 0; i < batches.size(); ++i) {
        const ShapeBatch* b = batches[i];
        GLuint program = textureCutsOut(b->texture) ? cutouts_.id : shapes_.id;
        if (program != current) glUseProgram(current = program);
        bindBatch(i, b->kind);
        glBindTexture(GL_TEXTURE_2D, textures_[static_cast<size_t>(b->texture)]);
        GLsizei n = static_cast<GLsizei>(b->instances.size());
        const Mesh& m = meshes_[static_cast<size_t>(b->kind)];
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, n);
        stats_.drawCalls += 1;
        stats_.triangles += meshTriangles_[static_cast<size_t>(b->kind)] * n;
        stats_.shapes += n;
    }
}

// Works in two steps: first all corners go into one vertex list with one texture noted per text,
// then a single upload serves one draw call per text. Text i owns the vertices from i * 6 on.
void GlRenderer::drawLabels(const DrawList& list) {
    if (list.labels.empty()) return;
    labelVertices_.clear();
    std::vector<GLuint> textures;
    for (const WorldLabel& l : list.labels) {
        const TextCache::Entry& e = texts_.get(l.text, kLabelPixels);
        // Left out of both lists together, so textures and vertices stay in step.
        if (!e.texture) continue;
        // Converts pixels to world units by the line: with a line height of 0.2, a picture 80
        // pixels high becomes 0.2 * 80 / 64 = 0.25. The width follows from the picture's own
        // proportions.
        float h = l.lineHeight * static_cast<float>(e.height) / kLabelPixels;
        float w = h * static_cast<float>(e.width) / static_cast<float>(e.height);
        // The anchor point is at the object; the text lies on its x-y plane,
        // read by someone looking along the object's forward axis.
        int a = static_cast<int>(l.anchor), col = a % 3, row = a / 3;
        // Anchors count in rows of three, starting at the top left. Column 0 moves the middle half
        // a width to the right, so the text starts at the anchor; column 1 leaves it; column 2
        // moves it left. Row 0 likewise moves it down, so the text hangs below the anchor.
        float cx = static_cast<float>(1 - col) * w * 0.5f;
        float cy = static_cast<float>(row - 1) * h * 0.5f;
        const float corners[6][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1},
                                     {-1, -1, 0, 0}, {1, 1, 1, 1},  {-1, 1, 0, 1}};
        for (const auto& k : corners) {
            // The object's scale is applied before its rotation, so a stretched sign stretches its
            // text along its own axes.
            Vec3 local{(cx + k[0] * w * 0.5f) * l.scale.x, (cy + k[1] * h * 0.5f) * l.scale.y, 0};
            Vec3 p = l.position + l.rotation * local;
            labelVertices_.insert(labelVertices_.end(), {p.x, p.y, p.z, k[2], k[3], l.color.r,
                                                         l.color.g, l.color.b, l.color.a});
        }
        textures.push_back(e.texture);
    }
    // Every text may have been skipped above, and then there is nothing to upload.
    if (textures.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Shapes in front still hide a text, but the clear pixels around its letters leave no depth
    // that could hide what is drawn later.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(labels_.id);
    Mat4 vp = list.view.viewProjection();
    glUniformMatrix4fv(labels_.viewProj, 1, GL_FALSE, vp.m);
    glUniform1i(labels_.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(labelVao_);
    glBindBuffer(GL_ARRAY_BUFFER, labelBuffer_);
    // The size follows this frame's texts, and the whole storage is replaced each time.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(labelVertices_.size() * sizeof(float)),
                 labelVertices_.data(), GL_STREAM_DRAW);
    for (size_t i = 0; i < textures.size(); ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(i * 6), 6);
        stats_.drawCalls += 1;
        stats_.triangles += 2;
    }
    glDisable(GL_BLEND);
}

void GlRenderer::drawSprites(const DrawList& list) {
    if (list.sprites.empty()) return;
    spriteVertices_.clear();
    // Every sprite faces the camera: its corners lie along the view's right and up.
    Vec3 r = list.view.rotation * Vec3::right(), u = list.view.rotation * Vec3::up();
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const Sprite& s : list.sprites) {
        // A sprite's size is its full width and height, so the corners lie half of it away from
        // the centre.
        float h = s.size * 0.5f;
        for (const auto& k : corners) {
            Vec3 p = s.position + r * (k[0] * h) + u * (k[1] * h);
            spriteVertices_.insert(spriteVertices_.end(),
                                   {p.x, p.y, p.z, (k[0] + 1) * 0.5f, (k[1] + 1) * 0.5f, s.color.r,
                                    s.color.g, s.color.b, s.color.a});
        }
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(labels_.id);
    Mat4 vp = list.view.viewProjection();
    // Set again even though drawLabels uses the same program, because that method returns early
    // when the frame has no texts.
    glUniformMatrix4fv(labels_.viewProj, 1, GL_FALSE, vp.m);
    glUniform1i(labels_.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    // All sprites share the circle picture and get their colour from the vertices, so one draw
    // call covers them all.
    glBindTexture(GL_TEXTURE_2D, textures_[static_cast<size_t>(TextureId::Circle)]);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVertices_.size() * sizeof(float)),
                 spriteVertices_.data(), GL_STREAM_DRAW);
    GLsizei n = static_cast<GLsizei>(list.sprites.size());
    glDrawArrays(GL_TRIANGLES, 0, n * 6);
    stats_.drawCalls += 1;
    stats_.triangles += n * 2;
    glDisable(GL_BLEND);
}

// Where a text of size w x h sits in its box, by its anchor.
static Vec2 anchoredCenter(const ScreenQuad& q, float w, float h) {
    // Column 0 is the left. A text 40 wide in a box 100 wide centred at 50 gets 50 - 60 * 0.5 =
    // 20, so it spans 0 to 40. The row is subtracted because y goes up while rows count down. A
    // text larger than its box sticks out on the side away from its anchor.
    int a = static_cast<int>(q.alignment);
    int col = a % 3, row = a / 3;  // row 0 is the top
    float x = q.center.x + static_cast<float>(col - 1) * (q.size.x - w) * 0.5f;
    float y = q.center.y - static_cast<float>(row - 1) * (q.size.y - h) * 0.5f;
    return {x, y};
}

// Builds the whole interface in logical units and draws it last, over the range. The scale is
// window pixels per logical unit and is needed only for texts, which are rasterised in pixels.
void GlRenderer::drawInterface(const DrawList& list, float scale) {
    if (list.quads.empty()) return;
    uiVertices_.clear();
    uiTextures_.clear();
    // Adds six corners and exactly one texture per rectangle. The drawing loop below depends on
    // that: rectangle i starts at vertex i * 6.
    auto emit = [&](Vec2 c, Vec2 size, GLuint texture, const Color& color) {
        float x0 = c.x - size.x * 0.5f, x1 = c.x + size.x * 0.5f;
        float y0 = c.y - size.y * 0.5f, y1 = c.y + size.y * 0.5f;
        const float corners[6][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1},
                                     {x0, y0, 0, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
        for (const auto& p : corners)
            uiVertices_.insert(uiVertices_.end(),
                               {p[0], p[1], p[2], p[3], color.r, color.g, color.b, color.a});
        uiTextures_.push_back(texture);
    };
    for (const ScreenQuad& q : list.quads) {
        // Without text, the entry is a plain textured rectangle that fills its box.
        if (q.text.empty()) {
            emit(q.center, q.size, textures_[static_cast<size_t>(q.texture)], q.color);
            continue;
        }
        // Rasterised at the window's own pixel size, so letters stay sharp in
        // a big window; laid out in its box (lines, wrapping, a smaller size
        // when it would not fit) and reused while the text stays the same.
        int pixels = static_cast<int>(std::lround(q.fontSize * scale));
        // Goes in as pixels and comes back as pixels: a font size of 20 at scale 1.5 asks for 30.
        // The layout may settle on a smaller size, so the calls that follow use layout.pixelSize
        // and divide by the scale to return to logical units.
        const TextLayout& layout = texts_.layout(q.text, pixels, q.size * scale);
        float skip = texts_.lineSkip(layout.pixelSize) / scale;
        size_t n = layout.lines.size();
        // The block of lines sits in the box by the anchor's row, each line by its column.
        float blockHeight = skip * static_cast<float>(n);
        // Only the vertical place is used, so the width does not matter here.
        Vec2 block = anchoredCenter(q, 0, blockHeight);
        float top = block.y + blockHeight * 0.5f;
        for (size_t i = 0; i < n; ++i) {
            const TextCache::Entry& e = texts_.get(layout.lines[i], layout.pixelSize);
            // A line without a picture still keeps its row, since the heights below are worked out
            // from i.
            if (!e.texture) continue;
            Vec2 size{static_cast<float>(e.width) / scale, static_cast<float>(e.height) / scale};
            float x = anchoredCenter(q, size.x, size.y).x;
            // The middle of line i, counted down from the top: with top 100 and a skip of 20, the
            // first two lines lie at 90 and 70.
            float y = top - skip * (static_cast<float>(i) + 0.5f);
            emit({x, y}, size, e.texture, q.color);
        }
    }
    if (uiTextures_.empty()) return;
    // The interface goes over everything, in list order, whatever depth the range left behind.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_.id);
    glUniform1i(ui_.texture, 0);
    // The logical size is mapped onto the viewport, which is the letterboxed part of the window,
    // so the bars stay free.
    glUniform2f(ui_.screen, list.screen.x, list.screen.y);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    size_t bytes = uiVertices_.size() * sizeof(float);
    // Grows the same way as the instance buffer: at least doubled when too small, otherwise
    // replaced at the same size.
    if (bytes > uiCapacity_) uiCapacity_ = std::max(bytes, uiCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uiVertices_.data());
    // Drawing order matters (later over earlier), so only neighbours that
    // share a texture go out together.
    size_t start = 0, n = uiTextures_.size();
    // Runs one step past the end so that the last group is drawn too. For textures A, A, B, the
    // step i = 2 draws the first two rectangles together and i = 3 draws the third.
    for (size_t i = 1; i <= n; ++i) {
        if (i < n && uiTextures_[i] == uiTextures_[start]) continue;
        glBindTexture(GL_TEXTURE_2D, uiTextures_[start]);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6),
                     static_cast<GLsizei>((i - start) * 6));
        stats_.drawCalls += 1;
        stats_.triangles += static_cast<int>((i - start) * 2);
        start = i;
    }
    // Counts rectangles really drawn, so a text of three lines adds three.
    stats_.screenQuads = static_cast<int>(n);
    glDisable(GL_BLEND);
}

// Copies the back buffer, so it has to be called after draw and before the buffers are swapped. GL
// hands the rows out from the bottom up, so the first row of the result is the lowest one of the
// window.
CapturedFrame GlRenderer::readPixels(int width, int height) const {
    CapturedFrame f;
    f.width = width;
    f.height = height;
    f.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows are written without padding, which the size reserved above, four bytes per pixel,
    // relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    // The picture is opaque even where the framebuffer keeps another alpha.
    for (size_t i = 3; i < f.rgba.size(); i += 4)
        f.rgba[i] = 255;
    return f;
}

}  // namespace engine
