// Interface texts in their boxes, measured by a made-up font (every letter
// half as wide as the size, lines 1.25 sizes apart): line breaks, wrapping at
// spaces, and a text that still does not fit set smaller.
#include <gtest/gtest.h>

#include "engine/render/TextLayout.h"

namespace {

using engine::TextLayout;
using engine::Vec2;

// The font is a pair of plain functions, so every expected size and line break can be worked out
// by hand and no font file is involved. One table of cases goes through a single loop, which lays
// out each text and compares the chosen pixel size and the resulting lines.
const engine::TextMetrics kFont{
    [](std::string_view t, int px) { return static_cast<float>(t.size()) * px * 0.5f; },
    [](int px) { return px * 1.25f; }};

TEST(TextLayout, LinesBreakAtNewlinesWrapAtSpacesAndShrinkToFit) {
    struct Case {
        const char* what;
        std::string text;
        int px;
        Vec2 box;
        int expectedPx;
        std::vector<std::string> lines;
    };
    // At size 10 a letter is 5 wide: "walk to the" takes 55 of 60, while "next position" would
    // take 65 and is split. The 15 letters of "CONGRATULATIONS" need 90 at size 12 and 97.5 at 13,
    // so 12 is the largest that fits. Four lines at size 10 are 50 high, exactly the box.
    const Case cases[] = {
        {"the false start's two lines",
         "FALSE START!\nThe stage restarts.",
         28,
         {560, 150},
         28,
         {"FALSE START!", "The stage restarts."}},
        {"a line break from a file written on another system",
         "one\r\ntwo",
         10,
         {100, 100},
         10,
         {"one", "two"}},
        {"a line that fits stays one", "15/30", 30, {120, 40}, 30, {"15/30"}},
        {"a long line wraps at spaces",
         "walk to the next position",
         10,
         {60, 100},
         10,
         {"walk to the", "next", "position"}},
        {"a word wider than the box makes the text smaller",
         "CONGRATULATIONS",
         20,
         {90, 40},
         12,
         {"CONGRATULATIONS"}},
        {"lines taller than the box make the text smaller",
         "a\nb\nc\nd",
         20,
         {100, 50},
         10,
         {"a", "b", "c", "d"}},
        {"one line may stand taller than its box", "PAUSED", 40, {200, 20}, 40, {"PAUSED"}},
        {"a box without width wraps nothing",
         "no width, no wrapping",
         10,
         {0, 0},
         10,
         {"no width, no wrapping"}},
        {"an empty line between paragraphs stays",
         "top\n\nbottom",
         10,
         {200, 200},
         10,
         {"top", "", "bottom"}},
        {"never below the smallest size",
         "WIDEWIDEWIDEWIDE",
         20,
         {10, 10},
         engine::kMinTextPixels,
         {"WIDEWIDEWIDEWIDE"}},
    };
    for (const Case& c : cases) {
        TextLayout l = engine::layoutText(c.text, c.px, c.box, kFont);
        // The case's name is attached to both checks, since all cases fail on the same two lines.
        EXPECT_EQ(l.pixelSize, c.expectedPx) << c.what;
        EXPECT_EQ(l.lines, c.lines) << c.what;
    }
}

}  // namespace
