// Focus order, hit tests against covering panels, and the press of the focused widget.
#include "engine/ui/MenuFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/device/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

// Centres closer than this in height count as one row of the reading order.
constexpr float kRowTolerance = 24;

// True when one object is the other or lies anywhere above it; siblings are not related. A hit on
// a button's label therefore still counts as the button.
bool related(GameObject* a, GameObject* b) {
    for (Transform* t = &a->transform(); t; t = t->parent())
        if (&t->gameObject() == b) return true;
    for (Transform* t = &b->transform(); t; t = t->parent())
        if (&t->gameObject() == a) return true;
    return false;
}

}  // namespace

// Lists the widgets a player could press right now, in reading order. Anything disabled, sizeless,
// centred off the screen or covered at its centre is left out.
std::vector<Selectable*> MenuFocus::candidates(World& world) {
    const EventSystem* events = world.service<EventSystem>();
    Vec2 screen = Screen::sizeOf(world);
    std::vector<std::pair<Vec2, Selectable*>> found;
    for (Selectable* s : world.findComponents<Selectable>()) {
        if (!s->isActiveAndEnabled() || !s->interactable) continue;
        ScreenRect r = s->rect();
        if (r.w <= 0 || r.h <= 0) continue;
        Vec2 c = r.center();
        if (c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y) continue;
        // Without an EventSystem there is no hit test, so covered widgets stay in the list.
        if (events) {
            GameObject* top = events->elementAt(c);
            if (!top || !related(top, &s->gameObject())) continue;
        }
        found.emplace_back(c, s);
    }
    // Sorting by height first, with y pointing up, puts the members of a row next to each other,
    // which the row loop below relies on.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first.y > b.first.y; });
    // Rows from the top; within a row from the left.
    for (size_t row = 0; row < found.size();) {
        size_t end = row + 1;
        // Heights are compared with the row's first widget, not with the previous one, so a
        // slanting column does not merge into one row. Centres at 100, 80 and 70 give a row of 100
        // and 80, and 70 starts the next.
        while (end < found.size() &&
               std::fabs(found[end].first.y - found[row].first.y) < kRowTolerance)
            ++end;
        std::stable_sort(found.begin() + static_cast<std::ptrdiff_t>(row),
                         found.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
        row = end;
    }
    std::vector<Selectable*> out;
    out.reserve(found.size());
    for (auto& [c, s] : found)
        out.push_back(s);
    return out;
}

Selectable* MenuFocus::focused() const {
    return focused_ ? focused_->getComponent<Selectable>() : nullptr;
}

void MenuFocus::focus(Selectable* s) {
    // The old mark is cleared before the new one is set, so focusing the same widget again leaves
    // it marked. Null just removes the focus.
    if (Selectable* old = focused()) old->focused = false;
    focused_ = s ? &s->gameObject() : nullptr;
    if (s) s->focused = true;
}

// Moves the focus to the first widget in reading order that was absent at the last refresh, so a
// newly opened panel takes it. Returns true only when the focus went to a different widget, not
// when it was lost.
bool MenuFocus::refresh(World& world) {
    std::vector<Selectable*> all = candidates(world);
    Selectable* newcomer = nullptr;
    for (Selectable* s : all) {
        bool known = false;
        for (const Ref<GameObject>& o : seen_)
            known = known || o.get() == &s->gameObject();
        if (!known) {
            newcomer = s;
            break;
        }
    }
    // Replaced on each refresh and not added to, so a widget that was hidden and comes back counts
    // as new again.
    seen_.clear();
    for (Selectable* s : all)
        seen_.push_back(&s->gameObject());
    Selectable* now = focused();
    bool stays = now && std::find(all.begin(), all.end(), now) != all.end();
    if (stays && !newcomer) {
        now->focused = true;
        return false;
    }
    // Without a newcomer this is reached only when the focused widget has left the list or there
    // was none; the first candidate then takes over.
    Selectable* next = newcomer ? newcomer : (all.empty() ? nullptr : all.front());
    if (next == now) return false;
    focus(next);
    return next != nullptr;
}

void MenuFocus::move(World& world, int step) {
    std::vector<Selectable*> all = candidates(world);
    if (all.empty()) {
        focus(nullptr);
        return;
    }
    auto it = std::find(all.begin(), all.end(), focused());
    if (it == all.end()) {
        focus(all.front());
        return;
    }
    auto n = static_cast<std::ptrdiff_t>(all.size());
    // Wraps around at both ends. Adding n keeps the sum from being negative: with 3 widgets, index
    // 0 and step -1 give (0 - 1 + 3) % 3 = 2, the last one.
    std::ptrdiff_t i = ((it - all.begin()) + step % n + n) % n;
    focus(all[static_cast<size_t>(i)]);
}

void MenuFocus::press() {
    Selectable* s = focused();
    // Checked again because the widget may have been disabled since the last refresh.
    if (!s || !s->isActiveAndEnabled() || !s->interactable) return;
    // Acts on the widget directly, without pointer events, so this press does not appear in
    // EventSystem's clicksThisFrame(). Other kinds of widget do nothing here.
    if (auto* b = dynamic_cast<Button*>(s))
        b->onClick.invoke(*b);
    else if (auto* t = dynamic_cast<Toggle*>(s))
        t->setIsOn(!t->isOn());
}

bool MenuFocus::adjust(int direction) {
    auto* slider = dynamic_cast<Slider*>(focused());
    if (!slider) return false;
    float step = (slider->maxValue() - slider->minValue()) / 10;
    // A tenth of a small range could round to 0 and never move the slider. A range of 0 to 4 gives
    // 0.4, which rounds to 0 and is raised to 1.
    if (slider->wholeNumbers()) step = std::max(1.0f, std::round(step));
    slider->setValue(slider->value() + (direction < 0 ? -step : step));
    return true;
}

void MenuFocus::clear() {
    focus(nullptr);
    // With nothing remembered, the next refresh treats each candidate as new and focuses the first
    // in reading order.
    seen_.clear();
}

}  // namespace engine
