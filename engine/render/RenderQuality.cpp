// Low levels draw the range at a fraction of the screen's pixels and throw
// fewer particles and no shadows; the high ones smooth edges with
// multisampling and cast finer shadows. Two samples at most: on a software
// renderer four cost four times the frame (57 ms against 14 ms for the
// heaviest stage at full size here), two cost little more than one.
#include "engine/render/RenderQuality.h"

#include <algorithm>
#include <iterator>

namespace engine {

RenderQuality renderQualityFor(int level) {
    static constexpr RenderQuality kLevels[] = {
        {0.5f, 0, 0.25f, 0},      // Fastest
        {0.6f, 0, 0.35f, 0},      // Low
        {0.75f, 0, 0.5f, 512},    // Simple
        {0.85f, 2, 0.75f, 1024},  // Medium
        {1.0f, 2, 1.0f, 1024},    // Good
        {1.0f, 2, 1.0f, 2048},    // Beautiful
        {1.0f, 2, 1.0f, 2048},    // High
    };
    int last = static_cast<int>(std::size(kLevels)) - 1;
    return kLevels[std::clamp(level, 0, last)];
}

}  // namespace engine
