// A challenge total (points per second) as a leaderboard score: widened to
// double and rounded to the nearest integer, halves to the even neighbour.
#pragma once

#include <cmath>
#include <cstdint>

inline int64_t leaderboardScore(float total) {
    double d = static_cast<double>(total);
    // A stored total that is not a number (or far out of range) must not
    // become an undefined conversion; it reports as 0 or the nearest end.
    if (std::isnan(d)) return 0;
    if (d >= 9.2e18) return INT64_MAX;
    if (d <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(std::nearbyint(d));
}
