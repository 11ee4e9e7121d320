// Loads one data file written by a test, in an assets folder of its own, so that a test can
// show how a damaged or ill-fitting data asset is refused.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/World.h"
#include "tests/support/ScratchFolder.h"

namespace gametest {

// Writes text as assets/data/<asset>.json and loads it as a T: answers the load's error, or
// "loaded" when it was taken.
template <class T>
std::string assetRefusal(const std::string& asset, const std::string& text) {
    static testsupport::ScratchFolder root("rd_asset_files_");
    std::filesystem::path data(root.file("data"));
    std::filesystem::path file = data / (asset + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
    engine::WorldSettings s;
    s.assetsFolder = data.parent_path().string();
    engine::World world(s);
    std::string err;
    auto a = world.assets().asset(asset, *engine::typeOf<T>(), &err);
    return a ? std::string("loaded") : err;
}

}  // namespace gametest
