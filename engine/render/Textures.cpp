// Procedural images of the range's surfaces: tileable value noise, the paper
// target's rings and numbers, wood grain and clouds.
#include "engine/render/Textures.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr const char* kNames[kTextureCount] = {
    "",          "target", "paper",  "blackPaper", "steel",       "wood",   "concrete",
    "dirt",      "sky",    "circle", "gravel",     "berm",        "planks", "paintedSteel",
    "cardboard", "blocks", "zone",   "zoneDots",   "zoneStripes", "hole",   "splash"};

// Integer hash to [0, 1): every texture has its own seed, so each image is
// fixed without any shared random source.
float hash01(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000);
}

float smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Value noise over a lattice of periodX by periodY cells, so the image wraps
// seamlessly; unequal periods stretch the features (streaks, grain).
float valueNoise(float u, float v, int periodX, int periodY, uint32_t seed) {
    float x = u * static_cast<float>(periodX), y = v * static_cast<float>(periodY);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = smooth(x - static_cast<float>(x0)), fy = smooth(y - static_cast<float>(y0));
    auto at = [&](int ix, int iy) {
        ix = ((ix % periodX) + periodX) % periodX;
        iy = ((iy % periodY) + periodY) % periodY;
        return hash01(ix, iy, seed);
    };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Several octaves of value noise, from 0 to 1.
float fractal(float u, float v, int periodX, int periodY, int octaves, uint32_t seed) {
    float sum = 0, amp = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(u, v, periodX, periodY, seed + static_cast<uint32_t>(i) * 101u) * amp;
        total += amp;
        amp *= 0.5f;
        periodX *= 2;
        periodY *= 2;
    }
    return sum / total;
}

float fractal(float u, float v, int period, int octaves, uint32_t seed) {
    return fractal(u, v, period, period, octaves, seed);
}

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint8_t toByte(float c) {
    return static_cast<uint8_t>(std::lround(clampf(c, 0, 1) * 255.0f));
}

template <class F>
TextureImage paint(int w, int h, F&& colourAt) {
    TextureImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            Rgb c = colourAt(u, v);
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) +
                                    static_cast<size_t>(x)) *
                                   4];
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            p[3] = 255;
        }
    return img;
}

// Digits 0-9 in a 3x5 grid, top row first, for the ring numbers.
constexpr uint16_t kDigits[10] = {
    0b111101101101111, 0b010110010010111, 0b111001111100111, 0b111001111001111, 0b101101111001001,
    0b111100111001111, 0b111100111101111, 0b111001001001001, 0b111101111101111, 0b111101111001111};

// Whether a point lies on digit d drawn in a cell centred at (cx, cy) of the given height.
bool onDigit(int d, float x, float y, float cx, float cy, float height) {
    float cell = height / 5.0f;
    float left = cx - 1.5f * cell, top = cy + 2.5f * cell;
    int col = static_cast<int>(std::floor((x - left) / cell));
    int row = static_cast<int>(std::floor((top - y) / cell));
    if (col < 0 || col > 2 || row < 0 || row > 4) return false;
    return (kDigits[d] >> (14 - (row * 3 + col))) & 1;
}

// The face's outer edge, as a fraction of the half width: a white margin remains around it.
constexpr float kFaceRadius = 0.95f;
constexpr float kLineWidth = 0.006f;

Rgb targetAt(float u, float v) {
    const Rgb white{0.96f, 0.95f, 0.91f}, black{0.06f, 0.06f, 0.07f};
    float x = u * 2 - 1, y = v * 2 - 1;
    float r = std::sqrt(x * x + y * y);
    float paperNoise = (fractal(u, v, 32, 2, 11) - 0.5f) * 0.04f;
    int ring = targetRingAt(x, y);
    bool dark = ring >= 7;
    Rgb ground = dark ? black : white;
    Rgb ink = dark ? white : black;
    Rgb c = ground;
    // Ring lines at every ring's outer edge, and the inner ten (half the ten's radius).
    for (int n = 1; n <= 10; ++n)
        if (std::fabs(r - targetRingRadius(n)) < kLineWidth) c = (n == 7) ? black : ink;
    if (std::fabs(r - targetRingRadius(10) * 0.5f) < kLineWidth * 0.7f) c = ink;
    // Ring numbers 1 to 8 on the four axes, in the middle of each ring.
    if (ring >= 1 && ring <= 8) {
        float mid = (targetRingRadius(ring) + targetRingRadius(ring + 1)) * 0.5f;
        float height = (targetRingRadius(ring) - targetRingRadius(ring + 1)) * 0.55f;
        const float axes[4][2] = {{mid, 0}, {-mid, 0}, {0, mid}, {0, -mid}};
        for (const auto& a : axes)
            if (onDigit(ring, x, y, a[0], a[1], height)) c = ink;
    }
    return {c.r + paperNoise, c.g + paperNoise, c.b + paperNoise};
}

Rgb paperAt(float u, float v) {
    float n = fractal(u, v, 16, 3, 21) - 0.5f;
    return {0.95f + n * 0.05f, 0.95f + n * 0.05f, 0.93f + n * 0.05f};
}

Rgb blackPaperAt(float u, float v) {
    float n = fractal(u, v, 16, 3, 31) - 0.5f;
    return {0.07f + n * 0.04f, 0.07f + n * 0.04f, 0.08f + n * 0.04f};
}

Rgb steelAt(float u, float v) {
    // Brushed: fine streaks along u, a faint mottle over the plate.
    float streak = fractal(u, v, 8, 64, 3, 41);
    float mottle = fractal(u, v, 4, 3, 43);
    float g = 0.50f + (streak - 0.5f) * 0.12f + (mottle - 0.5f) * 0.10f;
    return {g, g * 1.01f, g * 1.05f};
}

Rgb woodAt(float u, float v) {
    // Grain: rings of a log cut along u, bent by low-frequency noise.
    float bend = fractal(u, v, 2, 3, 51);
    float grain = std::sin((v * 12.0f + bend * 3.0f) * 2.0f * kPi);
    float fine = fractal(u, v, 4, 64, 2, 53);
    float t = 0.5f + 0.35f * grain + (fine - 0.5f) * 0.4f;
    return mix(Rgb{0.72f, 0.53f, 0.33f}, Rgb{0.52f, 0.35f, 0.19f}, clampf(t, 0, 1));
}

Rgb concreteAt(float u, float v) {
    float base = fractal(u, v, 8, 4, 61);
    float speck = hash01(static_cast<int>(u * 256), static_cast<int>(v * 256), 63);
    float g =
        0.55f + (base - 0.5f) * 0.18f + (speck > 0.93f ? -0.10f : 0) + (speck < 0.04f ? 0.07f : 0);
    return {g, g * 0.99f, g * 0.96f};
}

Rgb dirtAt(float u, float v) {
    float base = fractal(u, v, 4, 5, 71);
    Rgb c = mix(Rgb{0.42f, 0.33f, 0.22f}, Rgb{0.58f, 0.48f, 0.33f}, base);
    // Pebbles: bright round spots in a few cells of a coarse lattice.
    const int cells = 24;
    int cx = static_cast<int>(u * cells), cy = static_cast<int>(v * cells);
    if (hash01(cx, cy, 73) > 0.82f) {
        float px = (static_cast<float>(cx) + 0.25f + hash01(cx, cy, 74) * 0.5f) / cells;
        float py = (static_cast<float>(cy) + 0.25f + hash01(cx, cy, 75) * 0.5f) / cells;
        float d = std::hypot(u - px, v - py) * cells;
        float size = 0.08f + hash01(cx, cy, 76) * 0.12f;
        if (d < size) c = mix(c, Rgb{0.62f, 0.58f, 0.52f}, 0.55f * (1 - d / size * 0.5f));
    }
    return c;
}

Rgb skyAt(float u, float v) {
    Rgb horizon{0.80f, 0.87f, 0.95f}, zenith{0.30f, 0.52f, 0.85f};
    Rgb c = mix(horizon, zenith, std::pow(clampf(v, 0, 1), 0.6f));
    float cloud = fractal(u, v * 2.0f, 4, 5, 81);
    float amount = clampf((cloud - 0.55f) * 3.0f, 0, 1) * (1 - v * 0.5f);
    return mix(c, Rgb{0.97f, 0.97f, 0.98f}, amount);
}

Rgb gravelAt(float u, float v) {
    // Dirt between the stones, then stones of a cellular pattern: each cell
    // of a jittered lattice holds one stone. Tones stay close, so the floor
    // reads as fine gravel and not as cobbles.
    float base = fractal(u, v, 8, 3, 91);
    Rgb c = mix(Rgb{0.44f, 0.35f, 0.25f}, Rgb{0.52f, 0.42f, 0.30f}, base);
    const int cells = 56;
    float x = u * cells, y = v * cells;
    int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    float best = 9, second = 9;
    int bx = 0, by = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int ix = cx + dx, iy = cy + dy;
            int wx = ((ix % cells) + cells) % cells, wy = ((iy % cells) + cells) % cells;
            float px = static_cast<float>(ix) + 0.2f + hash01(wx, wy, 92) * 0.6f;
            float py = static_cast<float>(iy) + 0.2f + hash01(wx, wy, 93) * 0.6f;
            float d = std::hypot(x - px, y - py);
            if (d < best) {
                second = best;
                best = d;
                bx = wx;
                by = wy;
            } else if (d < second) {
                second = d;
            }
        }
    float edge = second - best;
    if (edge > 0.15f) {
        float tone = 0.50f + hash01(bx, by, 94) * 0.18f;
        float warm = 0.03f + hash01(bx, by, 95) * 0.05f;
        Rgb stone{tone + warm, tone - warm * 0.5f, tone - warm * 2};
        c = mix(c, stone, 0.45f + 0.4f * clampf(edge * 2, 0, 1));
    }
    return c;
}

Rgb bermAt(float u, float v) {
    float base = fractal(u, v, 4, 4, 101);
    Rgb c = mix(Rgb{0.40f, 0.31f, 0.21f}, Rgb{0.53f, 0.42f, 0.29f}, base);
    // Dry grass in patches: thin upright blades where the patch noise is high.
    float patch = fractal(u, v, 3, 3, 103);
    float blades = valueNoise(u, v, 96, 12, 105);
    if (patch > 0.55f && blades > 0.6f) c = mix(c, Rgb{0.55f, 0.52f, 0.28f}, (blades - 0.6f) * 2);
    // Pebbles washed out of the bank.
    if (hash01(static_cast<int>(u * 128), static_cast<int>(v * 128), 107) > 0.985f)
        c = mix(c, Rgb{0.62f, 0.60f, 0.55f}, 0.6f);
    return c;
}

Rgb planksAt(float u, float v) {
    // Four boards across v, each with its own tone and grain; dark gaps between.
    const int boards = 4;
    float across = v * boards;
    int board = static_cast<int>(std::floor(across));
    float in = across - static_cast<float>(board);
    float bend = fractal(u, v, 2, 3, 111 + static_cast<uint32_t>(board));
    float grain = std::sin((in * 6.0f + bend * 4.0f + static_cast<float>(board)) * 2.0f * kPi);
    float fine = fractal(u, v, 4, 64, 2, 113);
    float tone = 0.85f + hash01(board, 0, 115) * 0.25f;
    float t = 0.5f + 0.3f * grain + (fine - 0.5f) * 0.5f;
    Rgb c = mix(Rgb{0.66f, 0.50f, 0.32f}, Rgb{0.47f, 0.33f, 0.19f}, clampf(t, 0, 1));
    c = {c.r * tone, c.g * tone, c.b * tone};
    // Weathered grey towards the board's ends.
    float weather = fractal(u, v, 3, 3, 117);
    c = mix(c, Rgb{0.55f, 0.52f, 0.47f}, clampf((weather - 0.6f) * 1.5f, 0, 0.5f));
    if (in < 0.035f || in > 0.965f) c = {0.12f, 0.09f, 0.06f};
    // Two nails where each board crosses the studs at u = 0.1 and 0.6.
    for (float stud : {0.1f, 0.6f})
        for (float nail : {0.3f, 0.7f})
            if (std::hypot((u - stud) * 4.0f, in - nail) < 0.04f) c = {0.2f, 0.2f, 0.22f};
    return c;
}

Rgb paintedSteelAt(float u, float v) {
    float mottle = fractal(u, v, 6, 3, 121);
    float g = 0.90f + (mottle - 0.5f) * 0.08f;
    Rgb c{g, g, g * 0.98f};
    // Paint chipped off to the steel beneath, and grey lead splashes of old hits.
    float chips = fractal(u, v, 12, 3, 123);
    if (chips > 0.72f) c = mix(c, Rgb{0.35f, 0.34f, 0.33f}, clampf((chips - 0.72f) * 8, 0, 1));
    float rust = fractal(u, v, 5, 2, 125);
    if (rust > 0.75f) c = mix(c, Rgb{0.55f, 0.35f, 0.22f}, (rust - 0.75f) * 2);
    return c;
}

Rgb cardboardAt(float u, float v) {
    // Corrugation ridges along u, fibres and stains on top.
    float ridge = 0.5f + 0.5f * std::sin(v * 48.0f * 2.0f * kPi);
    float fibre = fractal(u, v, 32, 8, 2, 131);
    float stain = fractal(u, v, 3, 3, 133);
    float t = 0.85f + ridge * 0.06f + (fibre - 0.5f) * 0.10f - clampf(stain - 0.6f, 0, 1) * 0.4f;
    return {0.74f * t, 0.58f * t, 0.40f * t};
}

Rgb blocksAt(float u, float v) {
    // Eight courses of blocks, four to a course, every other course shifted by half.
    const float courses = 8, perCourse = 4;
    float y = v * courses;
    int course = static_cast<int>(std::floor(y));
    float x = u * perCourse + ((course & 1) ? 0.75f : 0.25f);
    int block = static_cast<int>(std::floor(x));
    float fx = x - static_cast<float>(block), fy = y - static_cast<float>(course);
    float base = fractal(u, v, 16, 3, 141);
    float speck = hash01(static_cast<int>(u * 256), static_cast<int>(v * 256), 143);
    float tone = 0.58f + (hash01(block & 3, course, 145) - 0.5f) * 0.08f + (base - 0.5f) * 0.12f;
    if (speck > 0.94f) tone -= 0.08f;
    Rgb c{tone, tone * 0.98f, tone * 0.95f};
    // Mortar joints, set back and in shadow.
    if (fy < 0.06f || fx < 0.03f) c = {0.40f, 0.39f, 0.37f};
    return c;
}

// The printed zones: the colour comes from the palette, the print from here,
// so the image is light grey paper with darker ink.
constexpr float kZoneOutline = 0.025f;

float zoneOutline(float u, float v) {
    float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
    return edge < kZoneOutline ? 0.18f : 1.0f;
}

Rgb zoneAt(float u, float v) {
    float n = (fractal(u, v, 16, 2, 151) - 0.5f) * 0.06f;
    float g = (0.97f + n) * zoneOutline(u, v);
    return {g, g, g};
}

Rgb zoneDotsAt(float u, float v) {
    Rgb c = zoneAt(u, v);
    const float cells = 10;
    float fx = u * cells - std::floor(u * cells) - 0.5f,
          fy = v * cells - std::floor(v * cells) - 0.5f;
    if (fx * fx + fy * fy < 0.22f * 0.22f) c = {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f};
    return c;
}

Rgb zoneStripesAt(float u, float v) {
    Rgb c = zoneAt(u, v);
    float s = (u + v) * 8.0f;
    if (s - std::floor(s) < 0.3f) c = {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f};
    return c;
}

// Round marks, opaque inside radius 1 of the image's half width and cut out beyond.
TextureImage roundMark(int size, Rgb (*colourAt)(float r, float angle),
                       float (*reach)(float angle)) {
    TextureImage img;
    img.width = img.height = size;
    img.rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float px = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float py = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float r = std::hypot(px, py), a = std::atan2(py, px);
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) +
                                    static_cast<size_t>(x)) *
                                   4];
            Rgb c = colourAt(r, a);
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            p[3] = r <= reach(a) ? 255 : 0;
        }
    return img;
}

float ragged(float a) {
    // A torn edge: the radius wobbles with the angle.
    return 0.78f + 0.12f * valueNoise(a / (2 * kPi) + 0.5f, 0.5f, 9, 1, 161);
}

Rgb holeAt(float r, float) {
    // Dark through the hole, a ring of light torn fibres round it that shows on black paper.
    if (r < 0.55f) return {0.05f, 0.04f, 0.04f};
    if (r < 0.68f) return {0.25f, 0.22f, 0.2f};
    return {0.92f, 0.90f, 0.86f};
}

float starReach(float a) {
    // Lead splashes out in a ragged star of eight rays.
    float rays = 0.5f + 0.5f * std::cos(a * 8.0f);
    return 0.45f +
           0.5f * rays * rays * (0.6f + 0.4f * valueNoise(a / (2 * kPi) + 0.5f, 0.5f, 8, 1, 171));
}

Rgb splashAt(float r, float) {
    float g = r < 0.3f ? 0.35f : 0.55f + r * 0.2f;
    return {g, g, g * 1.02f};
}

}  // namespace

const char* textureName(TextureId id) {
    return kNames[static_cast<int>(id)];
}

std::optional<TextureId> textureByName(std::string_view name) {
    for (int i = 0; i < kTextureCount; ++i)
        if (name == kNames[i]) return static_cast<TextureId>(i);
    return std::nullopt;
}

bool textureTiles(TextureId id) {
    switch (id) {
        case TextureId::None:
        case TextureId::Target:
        case TextureId::Sky:
        case TextureId::Circle:
        case TextureId::Zone:
        case TextureId::ZoneDots:
        case TextureId::ZoneStripes:
        case TextureId::Hole:
        case TextureId::Splash:
            return false;
        default:
            return true;
    }
}

bool textureCutsOut(TextureId id) {
    return id == TextureId::Hole || id == TextureId::Splash;
}

float targetRingRadius(int ring) {
    return kFaceRadius * static_cast<float>(11 - ring) / 10.0f;
}

int targetRingAt(float x, float y) {
    float r = std::sqrt(x * x + y * y);
    if (r > targetRingRadius(1)) return 0;
    int ring = 10 - static_cast<int>(std::floor(r / (kFaceRadius / 10.0f)));
    return std::clamp(ring, 1, 10);
}

TextureImage makeTexture(TextureId id) {
    switch (id) {
        case TextureId::None: {
            TextureImage img;
            img.width = img.height = 1;
            img.rgba = {255, 255, 255, 255};
            return img;
        }
        case TextureId::Target:
            return paint(512, 512, targetAt);
        case TextureId::Paper:
            return paint(128, 128, paperAt);
        case TextureId::BlackPaper:
            return paint(128, 128, blackPaperAt);
        case TextureId::Steel:
            return paint(256, 256, steelAt);
        case TextureId::Wood:
            return paint(256, 256, woodAt);
        case TextureId::Concrete:
            return paint(256, 256, concreteAt);
        case TextureId::Dirt:
            return paint(256, 256, dirtAt);
        case TextureId::Sky:
            return paint(256, 256, skyAt);
        case TextureId::Circle: {
            // Opacity falls off over the last pixel of the rim, so the edge is smooth.
            TextureImage img = paint(128, 128, [](float, float) { return Rgb{1, 1, 1}; });
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) {
                    float d = std::hypot(static_cast<float>(x) + 0.5f - 64,
                                         static_cast<float>(y) + 0.5f - 64);
                    img.rgba[(static_cast<size_t>(y) * 128 + static_cast<size_t>(x)) * 4 + 3] =
                        toByte(clampf(64 - d, 0, 1));
                }
            return img;
        }
        case TextureId::Gravel:
            return paint(256, 256, gravelAt);
        case TextureId::Berm:
            return paint(256, 256, bermAt);
        case TextureId::Planks:
            return paint(256, 256, planksAt);
        case TextureId::PaintedSteel:
            return paint(128, 128, paintedSteelAt);
        case TextureId::Cardboard:
            return paint(128, 128, cardboardAt);
        case TextureId::Blocks:
            return paint(256, 256, blocksAt);
        case TextureId::Zone:
            return paint(128, 128, zoneAt);
        case TextureId::ZoneDots:
            return paint(128, 128, zoneDotsAt);
        case TextureId::ZoneStripes:
            return paint(128, 128, zoneStripesAt);
        case TextureId::Hole:
            return roundMark(64, holeAt, ragged);
        case TextureId::Splash:
            return roundMark(64, splashAt, starReach);
    }
    return makeTexture(TextureId::None);
}

std::string FieldTraits<TextureId>::readPlain(const Value& v, TextureId& out) {
    if (!v.isString()) return detail::describeMismatch("a texture name", v);
    if (auto t = textureByName(v.asString())) {
        out = *t;
        return {};
    }
    std::string known;
    for (int i = 1; i < kTextureCount; ++i)
        known += std::string(i > 1 ? ", " : "") + kNames[i];
    return "unknown texture '" + v.asString() + "' (known: " + known + ", or \"\" for none)";
}

}  // namespace engine
