// What the weapon screen's two choose buttons share: whether a gun is owned,
// recording a purchase or a claim, paying with cases and the video offer.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace gunshop {

// Signed out: "Owned" + name greater than 0. Signed in, the gun's flag in
// the cloud record decides, and a gun the record has no flag for is not owned.
bool isOwned(engine::World& w, const std::string& gun);
// "Owned" + name = 1, and the cloud record's flag, or "CloudSaveFailed" = 1
// when signed out so the purchase is uploaded at the next launch.
void recordOwned(engine::World& w, const std::string& gun);
// Takes the price from the stored cases when they reach it and hands the new
// count to the cloud save. Answers whether the cases were enough.
bool pay(engine::World& w, int price);
// The offer to watch a video for cases, when the advertisement service is there.
void offerVideo(engine::World& w);

}  // namespace gunshop
