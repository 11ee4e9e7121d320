// Rasterising texts with SDL_ttf into OpenGL textures, and keeping them.
#include "engine/desktop/TextCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

using namespace glapi;

// Turns strings into white text textures and line measurements, keeping textures and layouts until
// they go unused. init must succeed first, because fonts are opened on demand from the path it
// stores. get and layout stamp what they return with the frame counter; endFrame advances that
// counter and evicts by it. Destruction deletes textures, so the OpenGL context must still be
// current, and it closes the fonts before TTF_Quit.
TextCache::~TextCache() {
    for (auto& [key, e] : entries_)
        glDeleteTextures(1, &e.texture);
    for (auto& [size, f] : fonts_)
        TTF_CloseFont(f);
    if (started_) TTF_Quit();
}

std::string TextCache::init(const std::string& fontFile) {
    if (!started_) {
        if (TTF_Init() != 0) return std::string("cannot start SDL_ttf: ") + TTF_GetError();
        started_ = true;
    }
    fontFile_ = fontFile;
    // Opening one size proves the file usable. After a failure started_ stays true, so a second
    // init with another path skips TTF_Init.
    if (!font(24))
        return "cannot open the interface font " + fontFile +
               " (Debian package fonts-dejavu-core): " + TTF_GetError();
    return {};
}

TTF_Font* TextCache::font(int pixelSize) {
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), pixelSize);
    // A failed open is not stored, so the next request for that size tries again.
    if (f) fonts_[pixelSize] = f;
    return f;
}

const TextCache::Entry& TextCache::get(std::string_view text, int pixelSize) {
    if (text.empty() || pixelSize <= 0) return none_;
    // The probe key keeps its string's storage, so a hit allocates nothing.
    probe_.text.assign(text);
    probe_.size = pixelSize;
    auto it = entries_.find(probe_);
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second;
    }
    Entry e;
    e.lastUsed = frame_;
    TTF_Font* f = font(pixelSize);
    SDL_Surface* s =
        f ? TTF_RenderUTF8_Blended(f, probe_.text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    ++rasterisations_;
    if (s) {
        // On a little-endian machine this format lays the bytes out as R, G, B, A, which is what
        // GL_RGBA with GL_UNSIGNED_BYTE reads below.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(s);
        if (rgba) {
            e.width = rgba->w;
            e.height = rgba->h;
            // OpenGL rows run bottom up; the surface's run top down.
            std::vector<uint8_t> rows(static_cast<size_t>(e.width) * static_cast<size_t>(e.height) *
                                      4);
            const auto* src = static_cast<const uint8_t*>(rgba->pixels);
            size_t line = static_cast<size_t>(e.width) * 4;
            // With a height of 3, surface row 0 lands in row 2. The source steps by pitch, which
            // may include padding, while the destination rows are tightly packed.
            for (int y = 0; y < e.height; ++y)
                std::copy_n(src + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch), line,
                            rows.data() + static_cast<size_t>(e.height - 1 - y) * line);
            SDL_FreeSurface(rgba);
            glGenTextures(1, &e.texture);
            glBindTexture(GL_TEXTURE_2D, e.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, rows.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
    // A failed rendering is stored too, with texture 0, so the same text is not retried every
    // frame. The reference survives later insertions but not the entry's eviction in endFrame.
    return entries_.emplace(probe_, e).first->second;
}

float TextCache::lineWidth(std::string_view text, int pixelSize) {
    TTF_Font* f = font(pixelSize);
    if (!f || text.empty()) return 0;
    probe_.text.assign(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, probe_.text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

float TextCache::lineSkip(int pixelSize) {
    TTF_Font* f = font(pixelSize);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) : static_cast<float>(pixelSize);
}

const TextLayout& TextCache::layout(std::string_view text, int pixelSize, Vec2 box) {
    layoutProbe_.assign(text);
    // The zero byte keeps text and numbers apart: without it "a1" at size 2 and "a" at size 12
    // would build the same key. Box sides are rounded, so widths 199.6 and 200.4 share whichever
    // layout was made first.
    layoutProbe_ += '\0';
    layoutProbe_ += std::to_string(pixelSize) + " " + std::to_string(std::lround(box.x)) + " " +
                    std::to_string(std::lround(box.y));
    auto it = layouts_.find(layoutProbe_);
    if (it == layouts_.end()) {
        // Measuring overwrites probe_ through lineWidth, so the layout key lives in its own
        // string.
        TextMetrics m{[this](std::string_view t, int px) { return lineWidth(t, px); },
                      [this](int px) { return lineSkip(px); }};
        it = layouts_.emplace(layoutProbe_, KeptLayout{layoutText(text, pixelSize, box, m), 0})
                 .first;
    }
    it->second.lastUsed = frame_;
    return it->second.layout;
}

void TextCache::endFrame() {
    // Layouts are checked before the counter advances and textures after it. For a last use in
    // frame 10, the texture goes at the end of frame 130 and the layout at the end of frame 131.
    for (auto it = layouts_.begin(); it != layouts_.end();)
        it = frame_ - it->second.lastUsed > kKeepFrames ? layouts_.erase(it) : std::next(it);
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            // An Entry does not free its texture itself, so this must come before the erase.
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
