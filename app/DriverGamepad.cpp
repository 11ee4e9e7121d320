// The driver's gamepad: sticks, triggers and buttons set on the Input service as a plugged-in
// pad would set them, read by the next frame's input step; a wrong name or value is refused
// whole, so a half-applied command never plays.
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "app/ControlScheme.h"
#include "app/Driver.h"
#include "engine/input/Input.h"

namespace app {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Value;

namespace {

// Carries out a gamepad command in stages: it checks the request into local lists, plugs the pad
// in or out, writes the lists to the Input service, and reads the pending state back for the
// answer. The helpers match names by walking the engine's axis and button values from 0 up to its
// counts, so the accepted names and those listed in errors come from the same place. No frame runs
// here, so the game sees the change only when a later command steps it. A command with no
// arguments changes nothing and just reports.
std::string axisNames() {
    std::string s;
    for (int i = 0; i < engine::kGamepadAxisCount; ++i)
        s += (i ? ", " : "") + std::string(engine::gamepadAxisName(static_cast<GamepadAxis>(i)));
    return s;
}

std::string buttonNames() {
    std::string s;
    for (int i = 0; i < engine::kGamepadButtonCount; ++i)
        s +=
            (i ? ", " : "") + std::string(engine::gamepadButtonName(static_cast<GamepadButton>(i)));
    return s;
}

// The match is exact, including case. An empty result leaves the error to the caller, which lists
// the valid names.
std::optional<GamepadAxis> axisNamed(std::string_view n) {
    for (int i = 0; i < engine::kGamepadAxisCount; ++i)
        if (n == engine::gamepadAxisName(static_cast<GamepadAxis>(i)))
            return static_cast<GamepadAxis>(i);
    return std::nullopt;
}

std::optional<GamepadButton> buttonNamed(std::string_view n) {
    for (int i = 0; i < engine::kGamepadButtonCount; ++i)
        if (n == engine::gamepadButtonName(static_cast<GamepadButton>(i)))
            return static_cast<GamepadButton>(i);
    return std::nullopt;
}

// Null means the key is missing or JSON null, and the caller then skips that part. The pointer
// leads into args and is good only while args lives.
const Value::Object* objectArgument(const Value& args, const char* name) {
    const Value* v = optionalArgument(args, name);
    if (!v) return nullptr;
    if (!v->isObject())
        throw DriverError{std::string("\"") + name + "\" must be an object of names, got " +
                          v->describe()};
    return &v->asObject();
}

}  // namespace

void addGamepadCommands(Driver& d, Host& host) {
    engine::World& w = host.world();
    d.add("gamepad", [&w](const Value& a) {
        auto* in = w.service<engine::Input>();
        if (!in) throw DriverError{"no input service"};
        // A misspelt key such as "axis" would otherwise be ignored and answered as a success that
        // did nothing.
        for (const auto& [k, v] : a.asObject())
            if (k != "cmd" && k != "axes" && k != "buttons" && k != "connected")
                throw DriverError{"gamepad takes \"axes\", \"buttons\" and \"connected\", not \"" +
                                  k + "\""};
        // Entries wait in this list until the whole command has been checked; the Input service is
        // not written to before then.
        std::vector<std::pair<GamepadAxis, float>> axes;
        if (const Value::Object* list = objectArgument(a, "axes"))
            for (const auto& [name, v] : *list) {
                auto axis = axisNamed(name);
                if (!axis)
                    throw DriverError{"no gamepad axis \"" + name + "\"; the axes are " +
                                      axisNames()};
                // Triggers run from 0 to 1 and the other axes from -1 to 1, so -0.5 is accepted
                // for a stick and refused for a trigger.
                bool trigger =
                    *axis == GamepadAxis::LeftTrigger || *axis == GamepadAxis::RightTrigger;
                double lo = trigger ? 0 : -1;
                // The type is tested before the number is read, and the negated range test refuses
                // a NaN too.
                if (!v.isNumber() || !(v.asNumber() >= lo && v.asNumber() <= 1))
                    throw DriverError{"gamepad axis \"" + name + "\" must be a number from " +
                                      (trigger ? "0" : "-1") + " to 1, got " + engine::toJson(v)};
                axes.emplace_back(*axis, static_cast<float>(v.asNumber()));
            }
        std::vector<std::pair<GamepadButton, bool>> buttons;
        if (const Value::Object* list = objectArgument(a, "buttons"))
            for (const auto& [name, v] : *list) {
                auto button = buttonNamed(name);
                if (!button)
                    throw DriverError{"no gamepad button \"" + name + "\"; the buttons are " +
                                      buttonNames()};
                if (!v.isBool())
                    throw DriverError{"gamepad button \"" + name +
                                      "\" must be true (held) or false, got " + engine::toJson(v)};
                buttons.emplace_back(*button, v.asBool());
            }
        // Has three states: true, false and not given. The last lets the axes and buttons decide
        // below whether to plug the pad in.
        std::optional<bool> connected;
        if (const Value* c = optionalArgument(a, "connected")) {
            if (!c->isBool())
                throw DriverError{"\"connected\" must be true or false, got " + c->describe()};
            connected = c->asBool();
        }
        // An empty optional does not equal false, so this catches only an explicit unplugging.
        // Empty lists beside it pass. Further down, the bare test of connected asks whether it was
        // given, not whether it is true.
        if (connected == false && (!axes.empty() || !buttons.empty()))
            throw DriverError{"an unplugged gamepad holds no axes or buttons"};
        // Touching a stick or a button plugs the pad in, as a player picks one up.
        if (connected)
            in->setGamepadConnected(*connected);
        else if (!axes.empty() || !buttons.empty())
            in->setGamepadConnected(true);
        // Writes only the axes that were named; this loop does not return the others to rest, so
        // letting go of a trigger takes an explicit 0.
        for (auto [axis, v] : axes)
            in->setGamepadAxis(axis, v);
        for (auto [button, held] : buttons)
            in->setGamepadButton(button, held);
        // The pending values are read because the current ones do not change until a frame's input
        // step. The answer lists every axis and button, not just those in the command.
        Value::Object axesNow, buttonsNow;
        for (int i = 0; i < engine::kGamepadAxisCount; ++i) {
            auto axis = static_cast<GamepadAxis>(i);
            axesNow[engine::gamepadAxisName(axis)] = Value(in->pendingGamepadAxis(axis));
        }
        for (int i = 0; i < engine::kGamepadButtonCount; ++i) {
            auto button = static_cast<GamepadButton>(i);
            buttonsNow[engine::gamepadButtonName(button)] = Value(in->pendingGamepadButton(button));
        }
        // The widget the d-pad has reached at a menu, as of the last frame.
        Value focused;
        // Without a control scheme, or with no widget focused, the value keeps its default and the
        // "focused" key is still present in the answer.
        if (auto* scheme = w.service<ControlScheme>(); scheme && scheme->focused())
            focused = Value(scheme->focused()->gameObject().path());
        return Value::Object{{"connected", Value(in->pendingGamepadConnected())},
                             {"focused", std::move(focused)},
                             {"axes", Value(std::move(axesNow))},
                             {"buttons", Value(std::move(buttonsNow))}};
    });
}

}  // namespace app
