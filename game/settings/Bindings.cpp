// The binding table, the swap on a taken key, and the names of keys and mouse buttons.
#include "game/settings/Bindings.h"

#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"

namespace bindings {

namespace keys = engine::keys;

// The rows must stand in the order of the Action enumerators, because info() uses the enumerator's
// value as the index. A new action needs its row at the same place and a higher kActionCount. The
// table is a function static, so the references and pointers handed out by info() and find() stay
// valid while the program runs.
const std::array<ActionInfo, kActionCount>& actions() {
    static const std::array<ActionInfo, kActionCount> table{{
        {Action::Fire, "Fire", "FIRE", pref::BindFire, kMouseLeft},
        {Action::Aim, "Aim", "AIM", pref::BindAim, kMouseRight},
        {Action::Reload, "Reload", "RELOAD", pref::BindReload, keys::kR},
        {Action::Forward, "Forward", "FORWARD", pref::BindForward, keys::kW},
        {Action::Back, "Back", "BACK", pref::BindBack, keys::kS},
        {Action::Left, "Left", "LEFT", pref::BindLeft, keys::kA},
        {Action::Right, "Right", "RIGHT", pref::BindRight, keys::kD},
        {Action::ShooterReady, "ShooterReady", "SHOOTER READY", pref::BindShooterReady, keys::kF},
        {Action::EndStage, "EndStage", "END STAGE", pref::BindEndStage, keys::kE},
    }};
    return table;
}

// There is no range check: the argument must be one of the declared enumerators.
const ActionInfo& info(Action a) {
    return actions()[static_cast<size_t>(a)];
}

// Compares the exact name and not the label, so "ShooterReady" is found while "SHOOTER READY"
// gives null.
const ActionInfo* find(std::string_view name) {
    for (const ActionInfo& i : actions())
        if (name == i.name) return &i;
    return nullptr;
}

namespace {

bool knownKey(int code) {
    if (code >= keys::kA && code <= keys::kZ) return true;
    if (code >= keys::k0 && code <= keys::k9) return true;
    // F1 to F12, and the Alt keys, numbered as the desktop numbers them.
    if (code >= 282 && code <= 293) return true;
    switch (code) {
        case keys::kSpace:
        case keys::kReturn:
        case keys::kTab:
        case keys::kBackspace:
        case keys::kUpArrow:
        case keys::kDownArrow:
        case keys::kLeftArrow:
        case keys::kRightArrow:
        case keys::kLeftShift:
        case keys::kRightShift:
        case keys::kLeftControl:
        case keys::kRightControl:
        case 307:
        case 308:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Mouse buttons are negative codes, which knownKey does not list, so they are accepted before it
// is asked.
bool bindable(int code) {
    if (code == kMouseLeft || code == kMouseRight || code == kMouseMiddle) return true;
    return code != keys::kEscape && knownKey(code);
}

int bound(const engine::PreferenceStore& prefs, Action a, std::string* problem) {
    const ActionInfo& i = info(a);
    int stored = prefs.get(i.key);
    // Zero stands for nothing stored, which is normal and reports no problem.
    if (stored == 0) return i.usual;
    // The bad value is only passed over; it stays in the store until a rebind or a reset.
    if (!bindable(stored)) {
        if (problem)
            *problem = "preference \"" + std::string(i.key.name) + "\" holds " +
                       std::to_string(stored) + ", which is no key or mouse button; the usual " +
                       codeName(i.usual) + " is used";
        return i.usual;
    }
    return stored;
}

// Swaps effective codes, so a usual key that was never stored counts as taken too. On an empty
// store, binding Reload to E finds EndStage on E: Reload stores E, EndStage stores R, and EndStage
// is returned.
std::optional<Action> rebind(engine::PreferenceStore& prefs, Action a, int code) {
    if (!bindable(code)) return std::nullopt;
    // Read before the first write, since afterwards bound() would give the new code and the other
    // action could not take over the old one.
    int old = bound(prefs, a);
    // Binding the code already in use writes nothing, so a usual key stays unstored.
    if (old == code) return std::nullopt;
    std::optional<Action> other;
    for (const ActionInfo& i : actions())
        if (i.action != a && bound(prefs, i.action) == code) other = i.action;
    prefs.set(info(a).key, code);
    if (other) prefs.set(info(*other).key, old);
    return other;
}

// Deletes rather than writing the usual codes, so the actions follow the table's usual column
// again.
void resetAll(engine::PreferenceStore& prefs) {
    for (const ActionInfo& i : actions())
        prefs.deleteKey(i.key);
}

std::string codeName(int code) {
    switch (code) {
        case kMouseLeft:
            return "LEFT MOUSE";
        case kMouseRight:
            return "RIGHT MOUSE";
        case kMouseMiddle:
            return "MIDDLE MOUSE";
        case keys::kSpace:
            return "SPACE";
        case keys::kReturn:
            return "ENTER";
        case keys::kTab:
            return "TAB";
        case keys::kBackspace:
            return "BACKSPACE";
        case keys::kEscape:
            return "ESCAPE";
        case keys::kUpArrow:
            return "UP";
        case keys::kDownArrow:
            return "DOWN";
        case keys::kLeftArrow:
            return "LEFT";
        case keys::kRightArrow:
            return "RIGHT";
        case keys::kLeftShift:
            return "LEFT SHIFT";
        case keys::kRightShift:
            return "RIGHT SHIFT";
        case keys::kLeftControl:
            return "LEFT CTRL";
        case keys::kRightControl:
            return "RIGHT CTRL";
        case 307:
            return "RIGHT ALT";
        case 308:
            return "LEFT ALT";
        default:
            break;
    }
    // Letter codes are lower-case character codes, and 32 less is the capital: 119 for w becomes
    // 87, W. Digit codes are already the character to show.
    if (code >= keys::kA && code <= keys::kZ) return std::string(1, static_cast<char>(code - 32));
    if (code >= keys::k0 && code <= keys::k9) return std::string(1, static_cast<char>(code));
    // The range starts at F1: 282 - 281 = 1, and 293 gives F12.
    if (code >= 282 && code <= 293) return "F" + std::to_string(code - 281);
    return "KEY " + std::to_string(code);
}

// A negative code is turned into a button index counted from 0: -1 gives 0, -2 gives 1, -3 gives
// 2. The functions below decode it the same way.
bool held(const engine::Input& in, int code) {
    return code < 0 ? in.mouseButton(-code - 1) : in.key(code);
}

bool pressed(const engine::Input& in, int code) {
    return code < 0 ? in.mouseButtonDown(-code - 1) : in.keyDown(code);
}

bool released(const engine::Input& in, int code) {
    return code < 0 ? in.mouseButtonUp(-code - 1) : in.keyUp(code);
}

// When several go down in one frame, the lowest key code wins, and a key wins over a mouse button.
// The scan starts at 1 because 0 means unset in the store. Escape fails bindable(), so it is never
// returned and stays free to leave a key capture.
std::optional<int> pressedCode(const engine::Input& in) {
    for (int code = 1; code < keys::kCount; ++code)
        if (bindable(code) && in.keyDown(code)) return code;
    for (int code : {kMouseLeft, kMouseRight, kMouseMiddle})
        if (in.mouseButtonDown(-code - 1)) return code;
    return std::nullopt;
}

}  // namespace bindings
