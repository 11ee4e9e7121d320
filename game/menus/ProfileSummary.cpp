// Read every frame: the first-run step and a cloud download may write the
// profile after the menu has started.
#include "game/menus/ProfileSummary.h"

#include "engine/core/TextFormat.h"
#include "engine/prefs/PrefsService.h"
#include "game/common/PrefKeys.h"

void ProfileSummary::registerType(engine::TypeBuilder<ProfileSummary>& t) {
    t.field("levelText", &ProfileSummary::levelText);
    t.field("experienceText", &ProfileSummary::experienceText);
}

// Experience grows in fractions; the menu shows it to the nearest point.
static std::string whole(float xp) {
    return engine::formatInt(engine::roundHalfEven(static_cast<double>(xp)));
}

void ProfileSummary::update() {
    engine::PreferenceStore& prefs = engine::prefs(world());
    if (levelText) levelText->text = "Level " + engine::formatInt(prefs.get(pref::Level));
    if (experienceText)
        experienceText->text =
            "XP " + whole(prefs.get(pref::XP)) + " / " + whole(prefs.get(pref::NextLevelXP));
}

RD_REGISTER_COMPONENT(ProfileSummary)
