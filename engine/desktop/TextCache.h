// Private to the desktop front-end: texts rasterised with SDL_ttf (DejaVu
// Sans) into textures, kept by (text, pixel size) and reused frame after
// frame; a text is rasterised again only after it went unused for a while.
// Glyphs are white, so one texture serves every colour the text is drawn in
// (the colour multiplies it when drawn).
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/desktop/Gl.h"
#include "engine/render/TextLayout.h"

namespace engine {

class TextCache {
public:
    // DejaVu Sans from the Debian package fonts-dejavu-core.
    static constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Frames a text may go undrawn before its texture is freed.
    static constexpr int kKeepFrames = 120;

    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Starts SDL_ttf and checks the font opens; answers an error text.
    std::string init(const std::string& fontFile = kFontFile);

    struct Entry {
        GLuint texture = 0;
        int width = 0, height = 0;  // in pixels
        long lastUsed = 0;
    };
    // The texture of a text at a pixel size (0 texture for an empty text or
    // one the font cannot render).
    const Entry& get(std::string_view text, int pixelSize);
    // The width of one line and the distance between lines, from the font.
    float lineWidth(std::string_view text, int pixelSize);
    float lineSkip(int pixelSize);
    // How a text fills a box of window pixels (see layoutText), kept while it
    // is drawn, so a text is measured once and not every frame.
    const TextLayout& layout(std::string_view text, int pixelSize, Vec2 box);

    // Frees what went unused for kKeepFrames; call once per frame.
    void endFrame();

    // How many times a text was rasterised since the start (tests, statistics).
    long rasterisations() const { return rasterisations_; }
    size_t size() const { return entries_.size(); }

private:
    struct Key {
        std::string text;
        int size;
        bool operator==(const Key& o) const { return size == o.size && text == o.text; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<std::string>{}(k.text) ^
                   (static_cast<size_t>(k.size) * 0x9e3779b97f4a7c15ull);
        }
    };
    TTF_Font* font(int pixelSize);

    std::string fontFile_;
    bool started_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    struct KeptLayout {
        TextLayout layout;
        long lastUsed = 0;
    };
    std::unordered_map<std::string, KeptLayout> layouts_;
    std::string layoutProbe_;
    Key probe_;
    Entry none_;
    long frame_ = 0;
    long rasterisations_ = 0;
};

}  // namespace engine
