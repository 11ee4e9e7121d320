// Walking a screen's buttons without a pointer (a gamepad's d-pad): one
// focused widget at a time, highlighted, moved between the pressable widgets
// the player can see in reading order (rows from the top, each from the
// left), and pressed as a click would press it.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class World;

class MenuFocus {
public:
    // The widgets that can take the focus now, in reading order: buttons,
    // toggles and sliders that are active, enabled and interactable, whose
    // centre lies on the screen and is not covered by another element (so a
    // panel over a screen keeps the focus to itself).
    static std::vector<Selectable*> candidates(World& world);

    // Keeps the focus on a widget that can still take it. When widgets
    // appeared since the last call (a new screen, a panel opened over one, or
    // the widgets under a closed panel back), or the focused one is gone, the
    // focus goes to the first of the newcomers in reading order, else to the
    // screen's first. Call once a frame while the pointer-free player is at a
    // menu. Answers whether the focus was placed anew.
    bool refresh(World& world);
    // The next (step 1) or previous (step -1) widget in reading order, wrapping round.
    void move(World& world, int step);
    // Presses the focused widget: a button's click, a toggle's flip. A slider does nothing.
    void press();
    // Moves a focused slider by a tenth of its range (a whole number at least
    // for whole-number sliders) in the direction's sign; false when the focus
    // is on no slider.
    bool adjust(int direction);
    // Takes the focus and its highlight away (the pointer is back).
    void clear();

    Selectable* focused() const;

private:
    void focus(Selectable* s);
    Ref<GameObject> focused_;
    // The widgets that could take the focus at the last refresh.
    std::vector<Ref<GameObject>> seen_;
};

}  // namespace engine
