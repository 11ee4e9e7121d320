// Request rate limits per address and per session: a bucket per key that refills at a steady
// rate and holds a short burst.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace services {

class RateLimiter {
public:
    // `perSecond` requests a second on average, up to `burst` at once. A zero rate lets
    // everything through.
    RateLimiter(double perSecond, double burst);

    // Takes one request from `key`'s bucket at time `nowMs`; false when the bucket is empty.
    bool allow(const std::string& key, std::int64_t nowMs);

private:
    struct Bucket {
        double tokens;
        std::int64_t lastMs;
    };
    void forgetIdle(std::int64_t nowMs);

    double perMs_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace services
