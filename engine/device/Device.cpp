// Quality level, hardware figures and the sustained-performance request.
#include "engine/device/Device.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"

namespace engine {

// Holds the quality level and answers processor and memory figures. Each figure comes from an
// override if one is set, otherwise from a measurement made on first request and kept. The
// constructor ensures at least one level name, which the clamping here and in setQualityLevel
// relies on: with three names, a requested level of 7 becomes 2.
Device::Device(DeviceSettings settings) : qualityNames_(std::move(settings.qualityNames)) {
    if (qualityNames_.empty()) {
        // A device always has at least one level; the game would otherwise
        // have nothing to set.
        log().warning("device settings name no quality levels; using one level \"Default\"");
        qualityNames_ = {"Default"};
    }
    qualityLevel_ = std::clamp(settings.qualityLevel, 0, qualityLevelCount() - 1);
}

void Device::setQualityLevel(int index, bool applyExpensiveChanges) {
    qualityLevel_ = std::clamp(index, 0, qualityLevelCount() - 1);
    lastChangeExpensive_ = applyExpensiveChanges;
    // Counts every call, even one that leaves the level unchanged.
    ++qualityChanges_;
}

int Device::processorCount() const {
    if (processorOverride_) return *processorOverride_;
    if (!machineProcessors_) machineProcessors_ = machineProcessorCount();
    return *machineProcessors_;
}

int Device::systemMemorySize() const {
    if (memoryOverride_) return *memoryOverride_;
    if (!machineMemory_) machineMemory_ = machineMemorySize();
    return *machineMemory_;
}

bool Device::overrideProcessorCount(int count) {
    // A refused value leaves any earlier override in place.
    if (count < 1) {
        log().warning("processor count " + std::to_string(count) +
                      " refused: a device has at least one processor");
        return false;
    }
    processorOverride_ = count;
    return true;
}

bool Device::overrideSystemMemorySize(int megabytes) {
    if (megabytes < 1) {
        log().warning("memory size " + std::to_string(megabytes) +
                      " MB refused: a device has at least one megabyte");
        return false;
    }
    memoryOverride_ = megabytes;
    return true;
}

void Device::clearOverrides() {
    // The measured figures are kept, so the next query returns them without measuring again.
    processorOverride_.reset();
    memoryOverride_.reset();
}

int Device::machineProcessorCount() {
    unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency may answer 0 when it cannot tell; the fallback then gives at least 1.
    if (n == 0) {
        long online = sysconf(_SC_NPROCESSORS_ONLN);
        n = online > 0 ? static_cast<unsigned>(online) : 1;
    }
    return static_cast<int>(std::min<unsigned>(n, 1u << 20));
}

int Device::machineMemorySize() {
    constexpr long long kMegabyte = 1024 * 1024;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    // Multiplying as long long avoids overflow where long is 32 bits. For example, 2000000 pages
    // of 4096 bytes give 7812 MB, rounded down.
    if (pages > 0 && pageSize > 0)
        return static_cast<int>(static_cast<long long>(pages) * pageSize / kMegabyte);
    // Some containers hide the page count; the kernel's own table still has it.
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        long long kilobytes = 0;
        // The table counts in kilobytes, so "MemTotal: 8000000 kB" gives 7812. Lines without a
        // number after the key fail the extraction and are passed over.
        if (words >> key >> kilobytes && key == "MemTotal:" && kilobytes > 0)
            return static_cast<int>(kilobytes / 1024);
    }
    log().warning("the system does not tell its memory size; reporting 0 MB");
    // systemMemorySize keeps this 0 like any other result, so its later calls neither measure nor
    // warn again.
    return 0;
}

}  // namespace engine
