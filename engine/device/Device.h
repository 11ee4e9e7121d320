// What the game asks about the machine it runs on: the graphics quality level,
// the processor count and memory size (used to pick a quality level on first
// run), and the request for sustained performance. Tests and the driver's
// "device" command override the hardware figures to play a given phone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {

struct DeviceSettings {
    // One name per quality level, lowest first; the indices are what the game
    // stores and sets (it uses 1 for low, 3 for medium and 6 for high).
    std::vector<std::string> qualityNames = {"Fastest", "Low",       "Simple", "Medium",
                                             "Good",    "Beautiful", "High"};
    // The level before anything sets one; clamped into the list.
    int qualityLevel = 3;
};

class Device : public Service {
public:
    explicit Device(DeviceSettings settings = {});

    // ---- Quality ----
    int qualityLevel() const { return qualityLevel_; }
    // Indices outside 0 to count-1 are clamped to the nearest level. With
    // applyExpensiveChanges the renderer may rebuild costly state (shadow maps,
    // anti-aliasing) at once; without, it may wait. Allowed at any time.
    void setQualityLevel(int index, bool applyExpensiveChanges = true);
    int qualityLevelCount() const { return static_cast<int>(qualityNames_.size()); }
    const std::vector<std::string>& qualityNames() const { return qualityNames_; }
    // Whether the last level change asked for the expensive changes at once.
    bool lastChangeWasExpensive() const { return lastChangeExpensive_; }
    // Increases with every setQualityLevel call, so a renderer can notice changes.
    int qualityChanges() const { return qualityChanges_; }

    // ---- Hardware ----
    // Logical processors: the machine's count unless overridden.
    int processorCount() const;
    // Physical memory in megabytes: the machine's size unless overridden.
    int systemMemorySize() const;
    // Overrides take a count or size of at least 1; anything else is refused
    // (false, reason logged) and the previous figure stays.
    bool overrideProcessorCount(int count);
    bool overrideSystemMemorySize(int megabytes);
    // Back to the machine's own figures.
    void clearOverrides();
    // The machine's figures, read from the system (at least 1 processor; 0 MB
    // when the system will not tell, which is logged).
    static int machineProcessorCount();
    static int machineMemorySize();

    // ---- Performance ----
    // A request that the platform keep clocks steady rather than fast; on the
    // desktop nothing acts on it, it is only kept.
    void setSustainedPerformanceMode(bool on) { sustainedPerformance_ = on; }
    bool sustainedPerformanceMode() const { return sustainedPerformance_; }

private:
    std::vector<std::string> qualityNames_;
    int qualityLevel_ = 0;
    bool lastChangeExpensive_ = false;
    int qualityChanges_ = 0;
    std::optional<int> processorOverride_;
    std::optional<int> memoryOverride_;
    mutable std::optional<int> machineProcessors_;
    mutable std::optional<int> machineMemory_;
    bool sustainedPerformance_ = false;
};

}  // namespace engine
