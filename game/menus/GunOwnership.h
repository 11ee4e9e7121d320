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
// When the stored cases reach the price: records the gun as owned (as
// recordOwned), then takes the price from the cases and hands the new count
// to the cloud save. Answers whether the cases were enough.
bool buy(engine::World& w, const std::string& gun, int price);
// The offer to watch a video for cases, when the advertisement service is there.
void offerVideo(engine::World& w);

}  // namespace gunshop
