// A one-line text field the player types into: a tap or click focuses it, typed text goes in
// until Return, a press elsewhere or the field being disabled; a password field shows stars.
#pragma once

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Reads the frame's typed text from Input (Input::typedText, '\b' erasing the last character)
// while focused, and asks for the keyboard each frame it is focused (Input::wantTextInput).
// The shown text is kept in textComponent; placeholder (optional) shows while it is empty.
// Control characters are never taken; the limit counts characters, not bytes.
class InputField : public Selectable {
public:
    // The Text that shows the content (usually on a child). Set in the scene.
    Ref<Text> textComponent;
    // A Text shown while the field is empty and not focused. Optional.
    Ref<Text> placeholder;
    // Most characters the field takes; 0 for no limit. Default 24.
    int characterLimit = 24;
    // Shown as one '*' per character; its text is never part of state().
    bool password = false;
    // Raised when the player presses Return in the field (it then loses focus).
    UiEvent<> onSubmit{"onSubmit"};

    const std::string& text() const { return text_; }
    // Replaces the content (cut to the limit) without raising anything.
    void setText(const std::string& text);
    bool isFocused() const { return focused_; }
    void setFocused(bool on);
    // Characters in the content (UTF-8 code points).
    int length() const;

    bool handles(PointerEventKind kind) const override;
    void onPointerClick(const PointerEvent& e) override;
    void onDisable() override;
    void start() override;
    void update() override;

    // Adds "focused", "length", "characterLimit", "password" and, unless it is a password,
    // "value" (the content).
    Value state() const override;

    static void registerType(TypeBuilder<InputField>& t);

private:
    void type(const std::string& typed);
    void show();
    bool pressedElsewhere() const;

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
