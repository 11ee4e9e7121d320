// The four entry points that hostile bytes reach: a driver line, a scene file, a data file
// (data asset or animation controller) and the preference file at start-up. Each takes any
// bytes and must answer or refuse them without crashing or hanging; libFuzzer calls them
// (fuzz/LibFuzzerMain.cpp) and so does the seeded mutation test under CTest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

void driverLine(const uint8_t* data, size_t size);
void sceneFile(const uint8_t* data, size_t size);
void dataFile(const uint8_t* data, size_t size);
// The first byte picks what the rest becomes: 0 the whole file, 1 a file and its log split in
// the middle, 2 the log beside a sound store of a few keys, 3 bytes written over that store.
void storeOpen(const uint8_t* data, size_t size);

// What the scene target does with a scene's text: the load's error, empty when it loaded (and
// then ran a few frames).
std::string loadScene(std::string_view text);

struct Target {
    const char* name;  // also the corpus folder under tests/fuzz/corpus
    void (*run)(const uint8_t* data, size_t size);
};
inline constexpr Target kTargets[] = {
    {"driver_line", driverLine},
    {"scene_file", sceneFile},
    {"data_file", dataFile},
    {"store_open", storeOpen},
};

// The target of that name, or null.
const Target* findTarget(std::string_view name);

}  // namespace fuzz
