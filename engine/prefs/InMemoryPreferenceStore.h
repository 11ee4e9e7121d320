// The preference store that keeps its values in memory only: the test and tool store, and the
// fallback when the player's file cannot be used. Private to engine/prefs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/PreferenceStore.h"

namespace engine {

// A store starting with `initial`. `whyNotSaved` is empty for a store meant to live in memory;
// otherwise it tells why nothing reaches a file, and every write reports it in lastError().
std::unique_ptr<PreferenceStore> makeInMemoryStore(const std::vector<PrefEntry>& initial,
                                                   std::string whyNotSaved);

}  // namespace engine
