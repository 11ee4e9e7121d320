// Text fields: focus, typing, the limit and the masked password.
#include "engine/ui/InputField.h"

#include "engine/input/Input.h"
#include "engine/ui/CheckedField.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

// In UTF-8 the bytes after a character's first have the form 10xxxxxx. For "é", stored as C3 A9,
// the mask gives C0 for the first byte and 80 for the second, so only the second is a
// continuation.
bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

int codePoints(const std::string& s) {
    int n = 0;
    for (char c : s)
        if (!continuationByte(c)) ++n;
    return n;
}

// Whether `o` is `root` or lies under it.
bool within(const GameObject* o, const GameObject* root) {
    // A null object is within nothing, so for pressedElsewhere a press over empty space counts as
    // elsewhere.
    for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}

}  // namespace

// The text goes through type() as if the player had typed it, so control characters are dropped, a
// '\b' erases and characterLimit applies.
void InputField::setText(const std::string& text) {
    text_.clear();
    type(text);
    show();
}

void InputField::setFocused(bool on) {
    if (focused_ == on) return;
    focused_ = on;
    // The caret and the placeholder both depend on focus, so the display must be refreshed on each
    // change.
    show();
}

int InputField::length() const {
    return codePoints(text_);
}

bool InputField::handles(PointerEventKind kind) const {
    return kind == PointerEventKind::Click || Selectable::handles(kind);
}

void InputField::onPointerClick(const PointerEvent&) {
    if (interactable) setFocused(true);
}

void InputField::onDisable() {
    Selectable::onDisable();
    // Otherwise the field would take typed text again as soon as it was enabled.
    setFocused(false);
}

// Appends typed characters; '\b' takes the last character back, Return submits.
void InputField::type(const std::string& typed) {
    for (size_t i = 0; i < typed.size(); ++i) {
        char c = typed[i];
        if (c == '\b') {
            // Removes the trailing continuation bytes and then the first byte, so a character of
            // several bytes goes as a whole. On an empty field nothing happens.
            while (!text_.empty() && continuationByte(text_.back()))
                text_.pop_back();
            if (!text_.empty()) text_.pop_back();
            continue;
        }
        // The cast matters: where char is signed, the bytes of non-ASCII characters are negative
        // and would be dropped here as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
        // One whole character at a time, so the limit never splits one.
        size_t end = i + 1;
        while (end < typed.size() && continuationByte(typed[end]))
            ++end;
        // A character over the limit is dropped, but the loop goes on, because a later '\b' may
        // make room. With a limit of 3, "abcd\b" drops d, then erases c and leaves "ab".
        if (characterLimit <= 0 || length() < characterLimit) text_.append(typed, i, end - i);
        i = end - 1;
    }
}

// A hit on a child, such as the field's own text, counts as inside. Without Input or an
// EventSystem the answer is false and the field keeps its focus.
bool InputField::pressedElsewhere() const {
    const Input* in = world().service<Input>();
    const auto* events = world().service<EventSystem>();
    if (!in || !events) return false;
    auto elsewhere = [&](Vec2 at) { return !within(events->elementAt(at), &gameObject()); };
    if (in->mouseButtonDown(kMouseLeft) && elsewhere(in->mousePosition())) return true;
    for (const Touch& t : in->touches())
        if (t.phase == TouchPhase::Began && elsewhere(t.position)) return true;
    return false;
}

void InputField::start() {
    Selectable::start();
    show();
}

void InputField::update() {
    if (!focused_) return;
    // Checked before reading any text, so what is typed in the frame of a press elsewhere does not
    // enter the field.
    if (pressedElsewhere()) {
        setFocused(false);
        return;
    }
    Input* in = world().service<Input>();
    if (!in) return;
    in->wantTextInput();
    bool submit = in->keyDown(keys::kReturn);
    std::string typed = in->typedText();
    // A line break in the typed text submits just like the Return key, and what follows it is
    // dropped: "ab\ncd" adds "ab" and submits.
    if (size_t r = typed.find_first_of("\r\n"); r != std::string::npos) {
        typed.resize(r);
        submit = true;
    }
    type(typed);
    show();
    if (submit) {
        // Focus is given up before the event is raised, so a handler that calls setFocused(true)
        // keeps the field focused.
        setFocused(false);
        onSubmit.invoke(*this);
    }
}

// Rebuilds the display from text_, which never contains the stars or the caret. A focused password
// "abc" shows as "***|".
void InputField::show() {
    if (Text* t = textComponent.get()) {
        std::string shown = password ? std::string(static_cast<size_t>(length()), '*') : text_;
        // The caret: where the next character goes.
        if (focused_) shown += '|';
        t->text = std::move(shown);
    }
    if (Text* p = placeholder.get()) {
        bool showIt = text_.empty() && !focused_;
        if (p->gameObject().activeSelf() != showIt) p->gameObject().setActive(showIt);
    }
}

Value InputField::state() const {
    Value::Object s = selectableState();
    s["focused"] = Value(focused_);
    s["length"] = Value(length());
    s["characterLimit"] = Value(characterLimit);
    s["password"] = Value(password);
    // The length is still reported for a password, but its content is left out.
    if (!password) s["value"] = Value(text_);
    return Value(std::move(s));
}

void InputField::registerType(TypeBuilder<InputField>& t) {
    t.field("textComponent", &InputField::textComponent);
    t.field("placeholder", &InputField::placeholder);
    checkedField(t, "characterLimit", &InputField::characterLimit, [](int n) {
        return n >= 0 ? std::string() : "must be 0 (no limit) or more, got " + std::to_string(n);
    });
    t.field("password", &InputField::password);
    t.field("onSubmit", &InputField::onSubmit);
}

RD_REGISTER_COMPONENT_BASE(InputField, Selectable)

}  // namespace engine
