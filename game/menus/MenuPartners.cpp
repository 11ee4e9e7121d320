// The menus' side of the calls the stage makes into them (declared with the other optional
// partners in game/common/OptionalPartners.h): the series is found by its tag, the loader by
// its own look-up, and either may be absent.
#include "engine/core/World.h"
#include "game/common/Lookup.h"
#include "game/common/OptionalPartners.h"
#include "game/menus/ChallangeGenerator.h"
#include "game/menus/LevelLoader.h"

namespace partners {

int numberOfStages(engine::World& w) {
    auto* gen = lookup::componentOf<ChallangeGenerator>(w.findTagged("ChallengeGenerator"));
    return gen ? gen->numberOfStages : 0;
}

void openTutorial(engine::World& w) {
    if (LevelLoader* loader = LevelLoader::find(w)) loader->LoadLevel("Tutorial");
}

}  // namespace partners
