// The autoplay bot: from the launch scene (or straight into one stage) to the
// end of as many stages as asked, through a player's own inputs.
#include "app/Autoplay.h"

#include <cstdio>
#include <ostream>
#include <string>

#include "app/BotFingers.h"
#include "app/StagePlay.h"
#include "engine/core/World.h"

namespace app {

namespace {

// The stage played when no --scene names one.
constexpr const char* kDefaultStage = "level 1";

// The way into the stage: through the main menu, as a player's launch goes.
void openStage(BotFingers& f, const std::string& stage, bool direct) {
    engine::World& w = f.world();
    if (direct && w.activeScene().name() == stage) {
        f.waitFor([&] { return w.findNamed("Player") != nullptr; }, 60, "stage scene");
        f.frames(2);
        return;
    }
    // Started on some other scene: a stage begins from the launch scene.
    const engine::Scene& now = w.activeScene();
    if (now.buildIndex() != 0 && now.name() != "MainMenu5") w.loadScene(0);
    f.waitFor([&] { return w.activeScene().name() == "MainMenu5"; }, 60, "main menu");
    f.frames(2);
    f.doing("loading " + stage);
    if (!w.loadScene(stage)) throw StageFailed{"there is no scene '" + stage + "'"};
    f.waitFor([&] { return w.activeScene().name() == stage && w.findNamed("Player"); }, 60,
              "stage scene");
    f.frames(2);
}

}  // namespace

int runAutoplay(Host& host, std::ostream& out, std::ostream& err) {
    const Options& o = host.options();
    // --scene names the stage only for an asked-for bot; a run that fell back
    // to the bot for want of a window plays as the bot always has.
    const bool direct = o.autoplay && !o.scene.empty();
    const std::string stage = direct ? o.scene : kDefaultStage;
    int stages = o.stages;
    int completed = 0;
    long totalPoints = 0;
    int totalShots = 0, totalHits = 0;
    float best = 0;
    for (int i = 1; i <= stages; ++i) {
        BotFingers fingers(host);
        try {
            fingers.startStage();
            openStage(fingers, stage, direct);
            StageResult r = playLoadedStage(fingers, stage);
            ++completed;
            totalPoints += r.points;
            totalShots += r.shots;
            totalHits += r.hits;
            best = r.best;
            char line[320];
            std::snprintf(line, sizeof line,
                          "stage %d scene=\"%s\" points=%d time=%s result=%.4f best=%.4f shots=%d "
                          "hits=%d level=%d",
                          i, stage.c_str(), r.points, r.time.c_str(), static_cast<double>(r.result),
                          static_cast<double>(r.best), r.shots, r.hits, r.level);
            out << line << '\n' << std::flush;
        } catch (const StageFailed& f) {
            err << "rangeday: autoplay: stage " << i << " could not be completed: " << f.message
                << '\n';
            break;
        }
    }
    char summary[256];
    std::snprintf(summary, sizeof summary,
                  "summary stages=%d completed=%d points=%ld shots=%d hits=%d best=%.4f", stages,
                  completed, totalPoints, totalShots, totalHits, static_cast<double>(best));
    out << summary << '\n' << std::flush;
    return completed == stages ? 0 : 1;
}

}  // namespace app
