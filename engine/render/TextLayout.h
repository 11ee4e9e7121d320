// How an interface text fills its box: lines at each "\n", words wrapped to
// the box's width, and a text that still does not fit set smaller. Pure
// arithmetic over the font's measurements, so it can be checked without one.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct TextMetrics {
    // The width in pixels of one line of text at a pixel size.
    std::function<float(std::string_view, int)> width;
    // The distance in pixels from one line to the next at a pixel size.
    std::function<float(int)> lineSkip;
};

struct TextLayout {
    int pixelSize = 0;
    std::vector<std::string> lines;
};

// The smallest size a text is shrunk to; smaller letters cannot be read.
inline constexpr int kMinTextPixels = 6;

// Lays text out at pixelSize in a box of box.x by box.y pixels. A box without
// a width wraps nothing. One line may stand taller than its box (the letters'
// size is the author's); several lines must fit its height. When no wrapping
// makes the text fit, the size goes down a pixel at a time, to kMinTextPixels.
TextLayout layoutText(std::string_view text, int pixelSize, Vec2 box, const TextMetrics& metrics);

}  // namespace engine
