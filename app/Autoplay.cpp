// The autoplay bot: from the launch scene through the menus, as a player taps
// them, to the end of as many single stages and challenge series as asked.
#include "app/Autoplay.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "app/BotFingers.h"
#include "app/StagePlay.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsService.h"
#include "engine/ui/Text.h"
#include "game/common/PrefKeys.h"
#include "game/menus/ChooseWeapon2.h"
#include "game/menus/GunInfo.h"
#include "game/menus/GunOwnership.h"
#include "game/menus/sceneChanger.h"

namespace app {

namespace {

using engine::GameObject;

// The single stages the stage choice offers, played in turn.
constexpr int kStageButtons = 9;
constexpr int kStagesPerPanel = 3;

struct Totals {
    int played = 0;
    int completed = 0;
    long points = 0;
    int shots = 0;
    int hits = 0;
    float best = 0;
    // The fastest first shot of the stages played (negative before one), and the shots the
    // shot timers counted with their hits.
    float firstShot = -1;
    int timedShots = 0;
    int timedHits = 0;

    void add(const StageResult& r) {
        ++completed;
        points += r.points;
        shots += r.shots;
        hits += r.hits;
        best = r.best;
        if (r.firstShot >= 0 && (firstShot < 0 || r.firstShot < firstShot)) firstShot = r.firstShot;
        timedShots += r.timedShots;
        timedHits += r.timedHits;
    }
    // " first_shot=1.23 accuracy=0.875", with "none" for a first shot never fired.
    std::string shotTimerFields() const { return shotTimerText(firstShot, timedShots, timedHits); }
    static std::string shotTimerText(float first, int shots, int hits) {
        char buf[96];
        double accuracy = shots > 0 ? static_cast<double>(hits) / shots : 0.0;
        if (first < 0)
            std::snprintf(buf, sizeof buf, " first_shot=none accuracy=%.3f", accuracy);
        else
            std::snprintf(buf, sizeof buf, " first_shot=%.2f accuracy=%.3f",
                          static_cast<double>(first), accuracy);
        return buf;
    }
};

void printStage(std::ostream& out, const char* label, int n, const std::string& scene,
                const StageResult& r) {
    char line[360];
    std::snprintf(line, sizeof line,
                  "%s%d scene=\"%s\" points=%d time=%s result=%.4f best=%.4f shots=%d hits=%d "
                  "level=%d",
                  label, n, scene.c_str(), r.points, r.time.c_str(), static_cast<double>(r.result),
                  static_cast<double>(r.best), r.shots, r.hits, r.level);
    out << line << Totals::shotTimerText(r.firstShot, r.timedShots, r.timedHits) << '\n'
        << std::flush;
}

class MenuBot {
public:
    MenuBot(Host& host, std::ostream& out) : host_(host), w_(host.world()), out_(out) {}

    // The launch scene brings up the main menu through its loader.
    void reachMenu(BotFingers& f) {
        f.doing("going to the main menu");
        const engine::Scene& now = w_.activeScene();
        if (now.buildIndex() != 0 && now.name() != "MainMenu5") w_.loadScene(0);
        waitForScene(f, "MainMenu5");
    }

    // A player who never finished a stage is sent to the tutorial by either play button.
    bool tutorialFirst() { return engine::prefs(w_).get(pref::GameStartsNumber) < 1; }

    void playTutorial(Totals& t) {
        BotFingers f(host_, &ads_);
        f.startStage();
        reachMenu(f);
        f.tap("MenuButtons/NewGame");
        throughLoadingScreen(f, [&] { return w_.activeScene().name() == "Tutorial"; });
        play(f, t, "tutorial ", 1);
        waitForScene(f, "MainMenu5");
    }

    // The stage choice's n-th stage (1 to 9), through the weapon screen.
    void playSingleStage(Totals& t, int number, int stage) {
        BotFingers f(host_, &ads_);
        f.startStage();
        reachMenu(f);
        f.tap("MenuButtons/ChooseStage");
        waitForScene(f, "ChooseStage");
        int panel = (stage - 1) / kStagesPerPanel + 1;
        for (int i = 0; i < kStageButtons && !f.showing(panelPath(panel)); ++i)
            f.tap("Carousel/Next");
        f.tap(panelPath(panel) + "/Stage" + std::to_string(stage));
        waitForScene(f, "ChooseWeapon");
        const std::string scene = "level " + std::to_string(stage);
        chooseGun(f);
        throughLoadingScreen(f, [&] { return w_.activeScene().name() == scene; });
        play(f, t, "stage ", number);
        waitForScene(f, "MainMenu5");
    }

    // A new series: the weapon screen, its stages in turn, the total and the finish button.
    void playSeries(Totals& t, int series, int& stageNumber) {
        BotFingers f(host_, &ads_);
        f.startStage();
        reachMenu(f);
        f.tap("MenuButtons/NewGame");
        waitForScene(f, "ChooseWeapon");
        chooseGun(f);
        std::vector<std::string> scenes;
        for (;;) {
            f.startStage();
            throughLoadingScreen(f, [&] {
                int i = w_.activeScene().buildIndex();
                return i >= 5 && i <= 13 && w_.findNamed("HUD");
            });
            scenes.push_back(w_.activeScene().name());
            ++stageNumber;
            play(f, t, "stage ", stageNumber);
            BotFingers next(host_, &ads_);
            next.startStage();
            next.waitFor(
                [&] {
                    return next.showing("UI/ChallangeResults") || w_.hasPendingLoad() ||
                           showing("LoadUI/LoadingScreen");
                },
                10, "the next stage or the series total");
            if (next.showing("UI/ChallangeResults")) {
                auto* points = w_.findPath("UI/ChallangeResults/Points");
                auto* text = points ? points->getComponent<engine::Text>() : nullptr;
                std::string list;
                for (const std::string& s : scenes)
                    list += (list.empty() ? "" : ",") + s;
                out_ << "series " << series << " total=" << (text ? text->text : "?")
                     << " stages=\"" << list << "\"\n"
                     << std::flush;
                next.tap("UI/ChallangeResults/Finish");
                waitForScene(next, "MainMenu5");
                return;
            }
        }
    }

    int advertisementsWatched() const { return ads_; }

private:
    static std::string panelPath(int panel) { return "Panels/Panel" + std::to_string(panel); }

    bool showing(const std::string& path) {
        GameObject* o = w_.findPath(path);
        return o && o->activeInHierarchy();
    }

    void waitForScene(BotFingers& f, const std::string& scene) {
        f.waitFor([&] { return w_.activeScene().name() == scene && !w_.hasPendingLoad(); }, 60,
                  scene);
        f.frames(2);
    }

    // The loading screen comes up, the scene arrives under it, and it goes away.
    void throughLoadingScreen(BotFingers& f, const std::function<bool()>& arrived) {
        f.waitFor([&] { return arrived() && !showing("LoadUI/LoadingScreen"); }, 60,
                  "the stage through the loading screen");
        f.waitFor([&] { return w_.findNamed("Player") != nullptr; }, 5, "the player");
        // A card shown between the stages of a series covers the stage at first.
        f.watchAdvertisement();
        f.frames(2);
    }

    // The dearest gun the player owns or can pay for: bought when it is not
    // owned yet, claimed first when it is free, then chosen.
    void chooseGun(BotFingers& f) {
        f.doing("choosing a gun");
        GameObject* carousel = w_.findNamed("Carousel");
        auto* chooser = carousel ? carousel->getComponent<ChooseWeapon2>() : nullptr;
        if (!chooser) throw StageFailed{"the weapon screen has no gun carousel"};
        int cases = engine::prefs(w_).get(pref::Cases);
        int pick = -1, pickPrice = -1;
        bool pickOwned = false;
        for (size_t i = 0; i < chooser->guns.size(); ++i) {
            GameObject* g = chooser->guns[i].get();
            auto* info = g ? g->getComponent<GunInfo>() : nullptr;
            if (!info) continue;
            bool owned = gunshop::isOwned(w_, g->name());
            if ((owned || info->price <= cases) && info->price > pickPrice) {
                pick = static_cast<int>(i);
                pickPrice = info->price;
                pickOwned = owned;
            }
        }
        if (pick < 0) throw StageFailed{"no gun on the weapon screen can be had"};
        for (size_t i = 0; i < chooser->guns.size() && chooser->shownGun() != pick; ++i)
            f.tap("Carousel/Next");
        std::string button = "Guns/" + chooser->guns[static_cast<size_t>(pick)]->name() + "/Choose";
        f.tap(button);
        // A free gun is claimed by the first press and chosen by the second.
        if (!pickOwned && pickPrice == 0) f.tap(button);
    }

    void play(BotFingers& f, Totals& t, const char* label, int number) {
        ++t.played;
        std::string scene = w_.activeScene().name();
        StageResult r = playLoadedStage(f, scene);
        t.add(r);
        printStage(out_, label, number, scene, r);
    }

    Host& host_;
    engine::World& w_;
    std::ostream& out_;
    int ads_ = 0;
};

// --autoplay --scene NAME: started in that stage, and opened again from the
// main menu after each, for a stage under work.
int playOneStage(Host& host, std::ostream& out, std::ostream& err, const std::string& stage) {
    Totals t;
    int stages = host.options().stages;
    for (int i = 1; i <= stages; ++i) {
        BotFingers f(host);
        engine::World& w = f.world();
        try {
            f.startStage();
            if (w.activeScene().name() != stage) {
                f.waitFor([&] { return w.activeScene().name() == "MainMenu5"; }, 60, "main menu");
                f.frames(2);
                if (!w.loadScene(stage)) throw StageFailed{"there is no scene '" + stage + "'"};
            }
            f.waitFor([&] { return w.activeScene().name() == stage && w.findNamed("Player"); }, 60,
                      "stage scene");
            f.frames(2);
            ++t.played;
            StageResult r = playLoadedStage(f, stage);
            t.add(r);
            printStage(out, "stage ", i, stage, r);
        } catch (const StageFailed& e) {
            err << "rangeday: autoplay: stage " << i << " could not be completed: " << e.message
                << '\n';
            break;
        }
    }
    char summary[256];
    std::snprintf(summary, sizeof summary,
                  "summary stages=%d completed=%d points=%ld shots=%d hits=%d best=%.4f", stages,
                  t.completed, t.points, t.shots, t.hits, static_cast<double>(t.best));
    out << summary << t.shotTimerFields() << '\n' << std::flush;
    return t.completed == stages ? 0 : 1;
}

}  // namespace

int runAutoplay(Host& host, std::ostream& out, std::ostream& err) {
    const Options& o = host.options();
    // --scene names the stage only for an asked-for bot; a run that fell back
    // to the bot for want of a window plays through the menus as the bot always does.
    if (o.autoplay && !o.scene.empty()) return playOneStage(host, out, err, o.scene);

    const int stages = o.series > 0 && !o.stagesGiven ? 0 : o.stages;
    const int series = o.series;
    MenuBot bot(host, out);
    Totals t;
    int seriesDone = 0;
    int stageNumber = 0;
    std::string failure;
    try {
        if (bot.tutorialFirst()) bot.playTutorial(t);
        for (int i = 1; i <= stages; ++i) {
            failure = "stage " + std::to_string(i);
            bot.playSingleStage(t, i, (i - 1) % kStageButtons + 1);
        }
        stageNumber = stages;
        for (int s = 1; s <= series; ++s) {
            failure = "series " + std::to_string(s);
            bot.playSeries(t, s, stageNumber);
            ++seriesDone;
        }
        failure.clear();
    } catch (const StageFailed& e) {
        err << "rangeday: autoplay: " << (failure.empty() ? "the tutorial" : failure)
            << " could not be completed: " << e.message << '\n';
    }
    char summary[320];
    std::snprintf(summary, sizeof summary,
                  "summary stages=%d completed=%d series=%d points=%ld shots=%d hits=%d best=%.4f "
                  "ads=%d",
                  t.played, t.completed, seriesDone, t.points, t.shots, t.hits,
                  static_cast<double>(t.best), bot.advertisementsWatched());
    out << summary << t.shotTimerFields() << '\n' << std::flush;
    bool allDone = failure.empty() && seriesDone == series;
    return allDone ? 0 : 1;
}

}  // namespace app
