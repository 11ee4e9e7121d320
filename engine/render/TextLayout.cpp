// Greedy word wrapping inside paragraphs, then shrinking until the lines fit.
#include "engine/render/TextLayout.h"

namespace engine {

namespace {

// Breaks a text into lines for a box and picks the largest size, from the requested one down, at
// which they fit. layoutText wraps afresh at each size, as narrower letters can need fewer lines,
// and asks fits about the result.
std::vector<std::string> wrap(std::string_view text, int px, float maxWidth, const TextMetrics& m) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Lines ending in "\r\n" lose the "\r" too.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        if (maxWidth <= 0 || m.width(paragraph, px) <= maxWidth) {
            lines.emplace_back(paragraph);
        } else {
            // Word by word; a word wider than the box stands on a line of its own.
            std::string line;
            size_t i = 0;
            while (i <= paragraph.size()) {
                size_t space = paragraph.find(' ', i);
                if (space == std::string_view::npos) space = paragraph.size();
                std::string_view word = paragraph.substr(i, space - i);
                i = space + 1;
                // Runs of spaces shrink to one, but only in paragraphs that need wrapping.
                if (word.empty()) continue;
                std::string longer =
                    line.empty() ? std::string(word) : line + " " + std::string(word);
                // An empty line takes its word however wide, so no blank line comes before it.
                if (!line.empty() && m.width(longer, px) > maxWidth) {
                    lines.push_back(line);
                    line = std::string(word);
                } else {
                    line = std::move(longer);
                }
            }
            lines.push_back(line);
        }
        // A text ending in "\n" gets a last empty line, and an empty text gives one empty line.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

bool fits(const std::vector<std::string>& lines, int px, Vec2 box, const TextMetrics& m) {
    if (box.x > 0)
        for (const std::string& l : lines)
            if (m.width(l, px) > box.x) return false;
    return lines.size() <= 1 || box.y <= 0 ||
           static_cast<float>(lines.size()) * m.lineSkip(px) <= box.y;
}

}  // namespace

TextLayout layoutText(std::string_view text, int pixelSize, Vec2 box, const TextMetrics& metrics) {
    TextLayout out;
    // The second condition lets a requested size below the minimum run once: 4 stays 4, while 8
    // tries 8, 7 and 6.
    for (int px = pixelSize; px >= kMinTextPixels || px == pixelSize; --px) {
        out.pixelSize = px;
        out.lines = wrap(text, px, box.x, metrics);
        // At the minimum the lines are kept even when they do not fit.
        if (px <= kMinTextPixels || fits(out.lines, px, box, metrics)) break;
    }
    return out;
}

}  // namespace engine
