// A scoring object's values: points per hit, the chance of a bonus, paper
// colour, and the bonus texts it shows.
#pragma once

#include "engine/core/Registry.h"

class TargetValues : public engine::Component {
public:
    int scoreValue = 0;
    int bonusRange = 0;
    bool paperIsBlack = false;
    engine::TemplateRef autoAim;
    engine::TemplateRef stopTime;
    engine::TemplateRef doublePoints;
    int hitsCount = 0;

    static void registerType(engine::TypeBuilder<TargetValues>& t);

    // Shows the text of a bonus kind (0 auto-aim, 1 stop-time, 2 double points) at the target.
    void ShowBonus(int bonusID);
    // Removes the text after 3 seconds of game time.
    engine::Routine DestroyBonusText(engine::Ref<engine::GameObject> text);
};
