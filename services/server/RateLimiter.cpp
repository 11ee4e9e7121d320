// Token buckets kept in memory: each server process limits what reaches it.
#include "services/server/RateLimiter.h"

#include <algorithm>

namespace services {

namespace {
// Past this many keys, buckets that have refilled are dropped: a full bucket is the same as none,
// and a flood of made-up tokens must not grow the table without end.
constexpr std::size_t kMaxKeys = 100000;
}  // namespace

RateLimiter::RateLimiter(double perSecond, double burst)
    : perMs_(perSecond / 1000.0), burst_(std::max(1.0, burst)) {}

bool RateLimiter::allow(const std::string& key, std::int64_t nowMs) {
    if (perMs_ <= 0) return true;
    std::lock_guard lock(mutex_);
    if (buckets_.size() >= kMaxKeys) forgetIdle(nowMs);
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, nowMs});
    Bucket& b = it->second;
    if (!fresh && nowMs > b.lastMs) {
        b.tokens = std::min(burst_, b.tokens + static_cast<double>(nowMs - b.lastMs) * perMs_);
        b.lastMs = nowMs;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

void RateLimiter::forgetIdle(std::int64_t nowMs) {
    std::erase_if(buckets_, [&](const auto& entry) {
        const Bucket& b = entry.second;
        return b.tokens + static_cast<double>(nowMs - b.lastMs) * perMs_ >= burst_;
    });
}

}  // namespace services
