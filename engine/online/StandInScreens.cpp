// The stand-in services' own screens: the house advertisement card with its
// countdown and skip button, and the leaderboard screen (top ten and the
// player's own rank). They are plain interface objects on top of everything,
// kept across scene loads, and put back if anything takes them away.
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/online/StandInState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Draws the advertisement card and the leaderboard screen from the card and boardScreen held in
// StandInState. That state is what counts and the game objects are only its picture: each run
// builds them when their handle is empty, so a screen that was destroyed from outside comes back.
// Button handlers only set flags in the state, and the next run acts on them by destroying the
// objects and ending the card or the screen. The child names given while building are also the
// paths updateCard uses to find the texts again.
constexpr Color kCardColor{0.05f, 0.07f, 0.09f, 0.97f};
constexpr Color kGold{1, 0.85f, 0.3f, 1};
constexpr Color kWhite{0.92f, 0.92f, 0.92f, 1};
constexpr Color kButtonColor{0.25f, 0.3f, 0.35f, 1};
// Limits the rows kept by listingOf and those drawn by buildBoards, and sets how far down the
// own-rank line sits.
constexpr int kTopRows = 10;

// Kept across loads: a card put up just before a scene change (going back to
// the menu) stays up over the new scene.
GameObject* panel(World& w, const char* name, Vec2 screen) {
    GameObject* o = w.createObject(name);
    w.keepAcrossLoads(o);
    // Children are placed relative to the middle of the screen: at a height of 1080, an offset of
    // 0.25 is 270 units from the centre.
    o->transform().setPosition({screen.x / 2, screen.y / 2, 0});
    auto* img = o->addComponent<Image>();
    img->size = screen;
    img->color = kCardColor;
    return o;
}

Text* label(GameObject* parent, const char* name, Vec2 at, Vec2 size, int fontSize, Color color,
            std::string text, TextAnchor align = TextAnchor::MiddleCenter) {
    GameObject* o = parent->world().createObject(name, &parent->transform());
    o->transform().setLocalPosition({at.x, at.y, 0});
    auto* t = o->addComponent<Text>();
    t->size = size;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    t->text = std::move(text);
    // A caption covers its whole button, so it must not take the clicks meant for the button
    // beneath it.
    t->raycastTarget = false;
    return t;
}

Button* button(GameObject* parent, const char* name, Vec2 at, const char* caption) {
    GameObject* o = parent->world().createObject(name, &parent->transform());
    o->transform().setLocalPosition({at.x, at.y, 0});
    auto* img = o->addComponent<Image>();
    img->size = {220, 64};
    img->color = kButtonColor;
    auto* b = o->addComponent<Button>();
    label(o, "Caption", {0, 0}, {220, 64}, 26, kWhite, caption);
    return b;
}

Text* textOf(GameObject* root, const char* path) {
    Transform* t = root->transform().find(path);
    return t ? t->gameObject().getComponent<Text>() : nullptr;
}

// Rounds up, so 4.2 shows 5 and 0 appears only when the time is over. The small subtraction
// absorbs rounding errors: 3.0000000005 shows 3, not 4. Negative times show 0.
int secondsLeft(double seconds) {
    return static_cast<int>(std::ceil(std::max(0.0, seconds) - 1e-9));
}

void buildCard(StandInState& s, World& w) {
    HouseCard& c = *s.card;
    Vec2 screen = Screen::sizeOf(w);
    GameObject* root = panel(w, "HouseAdCard", screen);
    label(root, "Title", {0, screen.y * 0.25f}, {900, 90}, 56, kGold, "RANGE DAY");
    label(root, "Message", {0, screen.y * 0.08f}, {1000, 120}, 28, kWhite,
          c.rewarded ? "Watch this card to the end for 15 more cases."
                     : "New ranges, new guns: keep shooting for cases.");
    // Left empty because runCard calls updateCard right after building, which fills it in.
    label(root, "Countdown", {0, -screen.y * 0.08f}, {600, 50}, 30, kWhite, "");
    Button* skip = button(root, "Skip", {0, -screen.y * 0.25f}, "Skip");
    // Goes through the state and not through c, since the card may have ended by the time of the
    // click. The time is checked again here, so an early click has no effect even if the button
    // lets it through. The state must outlive the button.
    skip->onClick.addListener([&s] {
        if (s.card && s.card->elapsed >= s.card->skipAfter) s.card->skipPressed = true;
    });
    c.object = root;
}

void updateCard(HouseCard& c) {
    GameObject* root = c.object.get();
    if (Text* t = textOf(root, "Countdown"))
        t->text = "Ends in " + std::to_string(secondsLeft(c.length - c.elapsed));
    if (Transform* skip = root->transform().find("Skip")) {
        bool canSkip = c.elapsed >= c.skipAfter;
        if (auto* b = skip->gameObject().getComponent<Button>()) b->interactable = canSkip;
        if (Text* t = textOf(&skip->gameObject(), "Caption"))
            t->text = canSkip ? "Skip"
                              : "Skip in " + std::to_string(secondsLeft(c.skipAfter - c.elapsed));
    }
}

void runCard(StandInState& s, World& w) {
    if (!s.card) return;
    HouseCard& c = *s.card;
    // A forced result ends the card on its first run, before any object has been built.
    std::optional<ShowResult> result = c.forced;
    if (!result) {
        // Time counts only while the card is on screen, so the run that builds it adds nothing.
        // Unscaled time keeps the countdown going when the game's time scale is zero.
        if (c.object.get()) c.elapsed += w.unscaledDeltaTime();
        if (c.skipPressed)
            result = ShowResult::Skipped;
        else if (c.elapsed >= c.length)
            result = ShowResult::Finished;
    }
    if (result) {
        // The object goes first because finishCard resets s.card, after which c refers to nothing.
        // That is also why the function returns straight away.
        if (GameObject* o = c.object.get()) w.destroy(o);
        s.finishCard(*result);
        return;
    }
    if (!c.object.get()) buildCard(s, w);
    updateCard(c);
}

std::string titleOf(const StandInState& s, const std::string& board) {
    auto it = s.settings.boardTitles.find(board);
    return it != s.settings.boardTitles.end() ? it->second : board;
}

// A board as the services file holds it, for the local player.
BoardListing listingOf(StandInState& s, const std::string& id) {
    BoardListing l;
    l.board = id;
    l.player = s.settings.player;
    std::vector<ServiceDatabase::Score> rows = s.db->scores(id);
    l.players = static_cast<int64_t>(rows.size());
    // All rows are walked, not just the first ten, to find the player's own rank: at index 11 it
    // is 12, although top ends at 10. Equal scores get different ranks, following the order of the
    // query.
    for (size_t r = 0; r < rows.size(); ++r) {
        auto rank = static_cast<int64_t>(r) + 1;
        if (r < kTopRows) l.top.push_back({rows[r].player, rows[r].score, rank});
        if (rows[r].player == s.settings.player) {
            l.ownRank = rank;
            l.ownScore = rows[r].score;
        }
    }
    return l;
}

// The order of the tests matters: a listing with a problem may also have no rows, and the problem
// is the more useful answer. A total of 0 leaves out the "of" part. Rank 12 among 40 with 350
// points reads "Your rank: 12 of 40   (350)".
std::string standingLine(const BoardListing& l) {
    if (!l.problem.empty()) return l.problem;
    if (l.top.empty()) return "No scores yet";
    if (l.ownRank == 0) return "No score yet";
    std::string of = l.players > 0 ? " of " + std::to_string(l.players) : "";
    return "Your rank: " + std::to_string(l.ownRank) + of + "   (" + std::to_string(l.ownScore) +
           ")";
}

void buildBoards(StandInState& s, World& w) {
    BoardScreen& b = *s.boardScreen;
    // Listings handed in by openBoards are used as they are; otherwise they are read from the
    // database once. They are kept, so a rebuilt screen shows the same figures.
    if (!b.listings) {
        b.listings.emplace();
        for (const std::string& id : b.boards)
            b.listings->push_back(listingOf(s, id));
    }
    const std::vector<BoardListing>& listings = *b.listings;
    Vec2 screen = Screen::sizeOf(w);
    GameObject* root = panel(w, "LeaderboardScreen", screen);
    label(root, "Title", {0, screen.y * 0.42f}, {900, 70}, 44, kGold, "LEADERBOARDS");
    // At least 1, so an empty list does not divide by zero.
    const float columns = static_cast<float>(std::max<size_t>(1, listings.size()));
    const float colWidth = std::min(560.0f, screen.x / columns - 20);
    for (size_t i = 0; i < listings.size(); ++i) {
        const BoardListing& l = listings[i];
        // Centres the columns around 0: three on a 1920 wide screen sit at -640, 0 and 640.
        float x = (static_cast<float>(i) + 0.5f - columns / 2) * (screen.x / columns);
        GameObject* col = w.createObject("Board " + std::to_string(i + 1), &root->transform());
        col->transform().setLocalPosition({x, 0, 0});
        float top = screen.y * 0.32f;
        label(col, "Name", {0, top}, {colWidth, 40}, 28, kGold,
              l.title.empty() ? titleOf(s, l.board) : l.title);
        // Listings handed in from outside may hold more than ten rows, so the limit is applied
        // again.
        for (size_t r = 0; r < l.top.size() && r < kTopRows; ++r) {
            const BoardListing::Row& row = l.top[r];
            std::string line =
                std::to_string(row.rank) + ".  " + row.player + "   " + std::to_string(row.score);
            label(col, ("Row " + std::to_string(r + 1)).c_str(),
                  {0, top - 48 - 34 * static_cast<float>(r)}, {colWidth, 32}, 22,
                  row.player == l.player ? kGold : kWhite, line, TextAnchor::MiddleLeft);
        }
        // Placed below the space for ten rows even when there are fewer, so the line is at the
        // same height in each column.
        label(col, "OwnRank", {0, top - 48 - 34 * kTopRows - 10}, {colWidth, 36}, 24, kWhite,
              standingLine(l));
    }
    Button* close = button(root, "Close", {0, -screen.y * 0.42f}, "CLOSE");
    // Only a flag is set, so the button is not destroyed inside its own click handler.
    close->onClick.addListener([&s] {
        if (s.boardScreen) s.boardScreen->closePressed = true;
    });
    b.object = root;
}

void runBoards(StandInState& s, World& w) {
    if (!s.boardScreen) return;
    BoardScreen& b = *s.boardScreen;
    if (b.closePressed) {
        if (GameObject* o = b.object.get()) w.destroy(o);
        s.boardScreen.reset();
        return;
    }
    if (!b.object.get()) buildBoards(s, w);
}

}  // namespace

void runStandInScreens(StandInState& state, World& world) {
    // A new screen replaces one still up from an earlier request.
    runBoards(state, world);
    runCard(state, world);
}

}  // namespace engine
