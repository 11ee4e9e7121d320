// The driver's input commands: taps and touches through the event system,
// the walking joystick, keys and the mouse; and the widget state of objects.
#include "app/Driver.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace app {

using engine::Value;

namespace {

// Looks the service up on every call instead of caching it, and turns a null result into a
// DriverError. The commands below use the returned reference without a check of their own, so this
// throw is what keeps them from dereferencing null.
engine::Input& inputOf(engine::World& w) {
    auto* in = w.service<engine::Input>();
    if (!in) throw DriverError{"no input service"};
    return *in;
}

// Accepts a value that reads as a two-number vector. The name is used just for the error text, so
// pass the argument's own name.
engine::Vec2 point(const Value& v, const char* name) {
    auto p = v.asVec2();
    if (!p) throw DriverError{std::string("\"") + name + "\" must be [x, y]"};
    return *p;
}

// Takes an integer code from 1 to 4096 unchanged, a one-byte string as that byte, or one of the
// names below in any letter case. "A" and "a" both give 97 and "7" gives 55. An empty string, or a
// character that takes several bytes in UTF-8, matches nothing and ends in the unknown key error.
int keyCode(const Value& k) {
    if (k.isInt()) {
        if (k.asInt() <= 0 || k.asInt() > 4096) throw DriverError{"\"key\" code out of range"};
        return static_cast<int>(k.asInt());
    }
    if (!k.isString()) throw DriverError{"\"key\" must be a letter, a key name or a code"};
    std::string s = k.asString();
    if (s.size() == 1) {
        char c = s[0];
        // Letters share their lower-case code: 'Q' is 81, and 81 - 65 + 97 gives 113, the code of
        // 'q'.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // Plain char may be signed, so without the cast a byte such as 200 could come out as -56.
        return static_cast<unsigned char>(c);
    }
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char first. Folding works on the copy, so the error at the end still quotes the name as it
    // was sent.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "escape") return engine::keys::kEscape;
    if (s == "space") return engine::keys::kSpace;
    if (s == "return" || s == "enter") return engine::keys::kReturn;
    if (s == "tab") return engine::keys::kTab;
    throw DriverError{"unknown key '" + k.asString() + "'"};
}

Value pathOrNull(const engine::GameObject* o) {
    return o ? Value(o->path()) : Value();
}

}  // namespace

// Adds the widget entries of an object to its answer.
void addWidgetState(engine::GameObject& o, Value::Object& out) {
    // An object may carry several widgets. The first one with a real area supplies "rect", so an
    // empty one in front does not claim the entry. The "tap" command picks its rectangle by the
    // same test in the same order, so the reported rectangle is the one it aims at.
    bool haveRect = false;
    for (engine::Widget* wdg : o.getComponents<engine::Widget>()) {
        engine::ScreenRect r = wdg->rect();
        if (!haveRect && r.w > 0 && r.h > 0) {
            out["rect"] = Value(Value::Array{r.x, r.y, r.w, r.h});
            haveRect = true;
        }
        // The first matching type takes the widget, so each widget fills one branch at most. When
        // an object has two widgets of one type, the later one overwrites the entry.
        if (auto* t = dynamic_cast<engine::Text*>(wdg)) {
            out["text"] = Value(t->text);
            // Text gives its colour just when none is set yet, while an image overwrites it. With
            // both on one object the image's colour is reported, whichever comes first.
            if (!out.count("color")) out["color"] = Value(t->color);
        } else if (auto* s = dynamic_cast<engine::Slider*>(wdg)) {
            out["slider"] = Value(Value::Object{{"min", Value(s->minValue())},
                                                {"max", Value(s->maxValue())},
                                                {"value", Value(s->value())}});
        } else if (auto* g = dynamic_cast<engine::Toggle*>(wdg)) {
            out["toggle"] = Value(g->isOn());
        } else if (auto* f = dynamic_cast<engine::InputField*>(wdg)) {
            // A password field's content stays out of the answer; its length is there.
            out["input"] = f->state();
        } else if (auto* i = dynamic_cast<engine::Image*>(wdg)) {
            out["color"] = Value(i->color);
        }
        // The gamepad's highlight, on buttons, toggles and sliders alike.
        if (auto* sel = dynamic_cast<engine::Selectable*>(wdg))
            out["focused"] = Value(sel->focused);
    }
}

// The lambdas keep references to the world and the host after this function returns, so both must
// outlive the registered commands. "tap", "touch" and "type" run frames themselves; "joystick",
// "key" and "mouse" just set state and leave it to a later frame to act on it.
void addInputCommands(Driver& d, Host& host) {
    engine::World& w = host.world();
    // Plays a full click at the centre of the object's rectangle through the mouse, instead of
    // calling the object's handler. Whatever the event system finds at that point gets the click,
    // as with a real pointer.
    d.add("tap", [&w, &host](const Value& a) {
        std::string path = stringArgument(a, "path");
        std::string err;
        engine::GameObject* o = w.findPath(path, &err);
        if (!o) throw DriverError{err};
        engine::ScreenRect rect;
        for (engine::Widget* wdg : o->getComponents<engine::Widget>())
            if (wdg->rect().w > 0 && wdg->rect().h > 0) {
                rect = wdg->rect();
                break;
            }
        if (rect.w <= 0)
            throw DriverError{"'" + o->path() + "' is no interface element with a rectangle"};
        // Fetched before anything changes, so a missing input service fails without a frame having
        // run. The event system may be absent: the tap is still played, and "hit" is then null.
        engine::Input& in = inputOf(w);
        auto* events = w.service<engine::EventSystem>();
        engine::GameObject* hit = nullptr;
        // Runs after both frames, since the list covers a single frame and a click may be reported
        // in either. The test on hit keeps the first click found.
        auto collect = [&] {
            if (events && !events->clicksThisFrame().empty() && !hit)
                hit = events->clicksThisFrame().front().get();
        };
        // The pointer has to be in place before the button goes down, or the press would land at
        // its previous position.
        in.setMousePosition(rect.center());
        in.setMouseButton(engine::kMouseLeft, true);
        // Press and release each get a frame. Set one after the other without a frame between
        // them, the button would already be up again when the game looked at it.
        host.frame();
        collect();
        in.setMouseButton(engine::kMouseLeft, false);
        host.frame();
        collect();
        // This can name another object than the one asked for, for example one lying on top of it,
        // so a caller should compare the paths.
        return Value::Object{{"hit", pathOrNull(hit)}};
    });
    d.add("touch", [&w, &host](const Value& a) {
        const Value& list = argument(a, "touches");
        if (!list.isArray()) throw DriverError{"\"touches\" must be an array"};
        // The whole list is parsed into a local vector first. A bad entry, even the last one,
        // throws before the input service is touched or a frame is run.
        std::vector<engine::Touch> touches;
        for (const Value& t : list.asArray()) {
            if (!t.isObject()) throw DriverError{"each touch must be an object"};
            engine::Touch touch;
            double id = numberArgument(t, "id");
            if (id < 0 || id != static_cast<int>(id))
                throw DriverError{"touch \"id\" must be a whole number from 0"};
            touch.fingerId = static_cast<int>(id);
            std::string phase = stringArgument(t, "phase");
            if (phase == "began")
                touch.phase = engine::TouchPhase::Began;
            else if (phase == "moved")
                touch.phase = engine::TouchPhase::Moved;
            else if (phase == "stationary")
                touch.phase = engine::TouchPhase::Stationary;
            else if (phase == "ended")
                touch.phase = engine::TouchPhase::Ended;
            else if (phase == "canceled")
                touch.phase = engine::TouchPhase::Canceled;
            else
                throw DriverError{
                    "touch \"phase\" must be began, moved, stationary, ended or canceled"};
            // The position is required, while a missing delta counts as 0. No delta is worked out
            // from an earlier position, so a "moved" touch sent without "dx" and "dy" reports no
            // movement of its own.
            touch.position = {static_cast<float>(numberArgument(t, "x")),
                              static_cast<float>(numberArgument(t, "y"))};
            const Value* dx = optionalArgument(t, "dx");
            const Value* dy = optionalArgument(t, "dy");
            if ((dx && !dx->isNumber()) || (dy && !dy->isNumber()))
                throw DriverError{"touch \"dx\"/\"dy\" must be numbers"};
            touch.deltaPosition = {dx ? static_cast<float>(dx->asNumber()) : 0.0f,
                                   dy ? static_cast<float>(dy->asNumber()) : 0.0f};
            touches.push_back(touch);
        }
        // One command is one frame of touches. A swipe therefore takes several commands, such as
        // "began", a few "moved" and then "ended", each naming the same id.
        inputOf(w).setTouches(std::move(touches));
        host.frame();
        return Value::Object{{"frame", Value(static_cast<int64_t>(w.frameCount()))}};
    });
    // Drives the stick named by "path", or the first one found when no path is given. With several
    // sticks in a scene, pass the path to be sure which one moves.
    d.add("joystick", [&w](const Value& a) {
        engine::Joystick* joy = nullptr;
        if (const Value* p = optionalArgument(a, "path")) {
            if (!p->isString()) throw DriverError{"\"path\" must be a string"};
            std::string err;
            engine::GameObject* o = w.findPath(p->asString(), &err);
            if (!o) throw DriverError{err};
            joy = o->getComponent<engine::Joystick>();
            if (!joy) throw DriverError{"'" + o->path() + "' has no Joystick"};
        } else {
            auto all = w.findComponents<engine::Joystick>();
            if (all.empty()) throw DriverError{"no active joystick in the scene"};
            joy = all.front();
        }
        // The override is lifted just for a boolean true. With "release" set to false the command
        // goes on to the other branch and needs "h" and "v".
        if (const Value* r = optionalArgument(a, "release"); r && r->isBool() && r->asBool()) {
            joy->clearOverride();
        } else {
            double h = numberArgument(a, "h"), v = numberArgument(a, "v");
            // The axes are checked separately, so the corner (1, 1) is accepted although its
            // length is about 1.41.
            if (h < -1 || h > 1 || v < -1 || v > 1)
                throw DriverError{"\"h\" and \"v\" must lie from -1 to 1"};
            joy->setOverride(static_cast<float>(h), static_cast<float>(v));
        }
        // Read back from the stick after the change, so the answer shows what the stick itself
        // reports and not an echo of the arguments.
        return Value::Object{{"path", Value(joy->gameObject().path())},
                             {"h", Value(joy->horizontal())},
                             {"v", Value(joy->vertical())}};
    });
    // Sets one state of one key and runs no frame. A key stroke takes two commands, with a frame
    // run between them if the game is to see the key held.
    d.add("key", [&w](const Value& a) {
        int code = keyCode(argument(a, "key"));
        bool down = boolArgument(a, "down");
        inputOf(w).setKey(code, down);
        return Value::Object{{"code", Value(code)}};
    });
    // Typed text, as the keyboard would send it to the focused text field, then one frame.
    d.add("type", [&w, &host](const Value& a) {
        std::string text = stringArgument(a, "text");
        // The size counts bytes and not characters: 4096 ASCII letters fit, but just 2048 letters
        // of two bytes each in UTF-8.
        if (text.size() > 4096) throw DriverError{"\"text\" is longer than 4096 bytes"};
        inputOf(w).addTypedText(text);
        host.frame();
        return Value::Object{{"frame", Value(static_cast<int64_t>(w.frameCount()))}};
    });
    // Every argument is optional. The position is applied before the button, so a command carrying
    // both presses at the new place. "button" is read just when "down" is given, and the left
    // button is the default.
    d.add("mouse", [&w](const Value& a) {
        engine::Input& in = inputOf(w);
        if (const Value* p = optionalArgument(a, "position"))
            in.setMousePosition(point(*p, "position"));
        if (const Value* down = optionalArgument(a, "down")) {
            if (!down->isBool()) throw DriverError{"\"down\" must be a boolean"};
            int button = engine::kMouseLeft;
            if (const Value* b = optionalArgument(a, "button")) {
                if (!b->isInt() || b->asInt() < 0 || b->asInt() > 2)
                    throw DriverError{"\"button\" must be 0, 1 or 2"};
                button = static_cast<int>(b->asInt());
            }
            in.setMouseButton(button, down->asBool());
        }
        if (const Value* axis = optionalArgument(a, "axis")) {
            engine::Vec2 d2 = point(*axis, "axis");
            in.setMouseAxes(d2.x, d2.y);
        }
        return Value::Object{};
    });
}

}  // namespace app
