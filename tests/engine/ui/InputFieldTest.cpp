// Text fields through the event system and the frame's typed text: focus by a tap or a click,
// typing with the erase key, the character limit, Return, a press elsewhere, and the password
// field that shows only stars.
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace uitest {
namespace {

using engine::InputField;
using engine::Text;

// A field 300 x 50 at `at`, its text on a child and a placeholder on another.
InputField* makeField(UiHarness& h, const std::string& name, Vec2 at) {
    // place() sets world positions, so giving the children the same centre and size as the field
    // lays both of them exactly over it.
    InputField* f = h.place<InputField>(name, at, {300, 50});
    Text* shown = h.place<Text>("Text", at, {300, 50}, &f->gameObject());
    shown->raycastTarget = false;
    Text* hint = h.place<Text>("Placeholder", at, {300, 50}, &f->gameObject());
    hint->raycastTarget = false;
    hint->text = "your name";
    f->textComponent = shown;
    f->placeholder = hint;
    return f;
}

// Inheriting the harness gives each test its own world. The helpers look at the field from
// outside, through its child objects, as a player would see it.
class InputFieldTest : public UiTest {
protected:
    InputField* field(const std::string& name = "Name", Vec2 at = {200, 100}) {
        return makeField(*this, name, at);
    }
    // The text is queued on the input service and then one frame runs, so the whole string reaches
    // the field within a single frame.
    void type(const std::string& text) {
        input->addTypedText(text);
        frame();
    }
    // This is the label's text, not the field's value: while the field is focused it ends in the
    // caret, and for a password it holds stars.
    static std::string shown(InputField* f) { return f->textComponent.get()->text; }
    static bool hintShown(InputField* f) { return f->placeholder.get()->gameObject().activeSelf(); }
};

TEST_F(InputFieldTest, ATapFocusesItAndTypedTextGoesInUntilAPressElsewhere) {
    InputField* f = field();
    frame();
    EXPECT_TRUE(hintShown(f));
    // Text typed without a focus is dropped, not kept for later: once the field is focused below,
    // its value is "Ann" and not "ignoredAnn".
    type("ignored");
    EXPECT_EQ(f->text(), "") << "typing reaches only a focused field";
    EXPECT_FALSE(input->textInputWanted()) << "no keyboard without a focused field";

    tap(0, {200, 100});
    EXPECT_TRUE(f->isFocused());
    EXPECT_FALSE(hintShown(f));
    type("Ann");
    EXPECT_TRUE(input->textInputWanted()) << "the focused field asks for the keyboard";
    EXPECT_EQ(f->text(), "Ann");
    EXPECT_EQ(shown(f), "Ann|") << "the caret marks where the next letter goes";

    // The field covers x 50 to 350 and y 75 to 125, so this press lands well outside it and on no
    // other widget.
    click({900, 600});
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(shown(f), "Ann");
    type("x");
    EXPECT_EQ(f->text(), "Ann");
    frame();
    EXPECT_FALSE(input->textInputWanted());
}

// Each case sends its whole string in one frame, so erasing, filtering and the limit have to work
// letter by letter within a batch. "Anx\bn" becomes A, n, x, loses the x, then takes n and ends as
// "Ann".
TEST(InputFieldTyping, EditsWholeCharactersWithinTheLimit) {
    struct Case {
        const char* what;
        // Counted in characters, not bytes: with a limit of 3, "ab" and one three-byte letter fit,
        // which makes 5 bytes, and the second such letter is left out whole.
        int limit;
        std::string typed;
        std::string expected;
    };
    const Case cases[] = {
        {"the erase key takes the last character back", 24, "Anx\bn", "Ann"},
        {"erasing an empty field does nothing", 24, "\b\bA", "A"},
        {"a two-byte letter is one character to erase", 24, "Zo\xC3\xAB\b\xC3\xAB", "Zo\xC3\xAB"},
        {"control characters and delete are not taken", 24,
         "A\tB\x1b\x7f"
         "C",
         "ABC"},
        {"the name field's limit of 24 stops the 25th", 24, std::string(30, 'a'),
         std::string(24, 'a')},
        {"a letter of several bytes is never split at the limit", 3, "ab\xE2\x82\xAC\xE2\x82\xAC",
         "ab\xE2\x82\xAC"},
        {"no limit with 0", 0, std::string(200, 'b'), std::string(200, 'b')},
    };
    for (const Case& c : cases) {
        // A fresh harness for each case keeps the text, focus and queued typing of one case out of
        // the next.
        UiHarness h;
        InputField* f = makeField(h, "Name", {200, 100});
        f->characterLimit = c.limit;
        f->setFocused(true);
        h.input->addTypedText(c.typed);
        h.frame();
        EXPECT_EQ(f->text(), c.expected) << c.what;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so counting the others counts
        // letters: "Zo\xC3\xAB" has 4 bytes and 3 letters.
        int letters = 0;
        for (char ch : c.expected)
            letters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        EXPECT_EQ(f->length(), letters) << c.what;
    }
}

TEST_F(InputFieldTest, ReturnSubmitsOnceAndEndsTheEntry) {
    InputField* f = field();
    int submits = 0;
    f->onSubmit.addListener([&] { ++submits; });
    f->setFocused(true);
    // Return arrives in the middle of a batch: "Bob" goes in, the field submits and loses its
    // focus, and "after" is dropped although it came in the same frame.
    type("Bob\rafter");
    EXPECT_EQ(f->text(), "Bob") << "nothing after Return goes in";
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(submits, 1);

    // The Return key itself (the window sends no text for it) does the same.
    f->setFocused(true);
    input->setKey(engine::keys::kReturn, true);
    frame();
    // The release gets a frame of its own, so the count of 2 below also shows that letting go of
    // the key does not submit again.
    input->setKey(engine::keys::kReturn, false);
    frame();
    EXPECT_EQ(submits, 2);
    EXPECT_FALSE(f->isFocused());
}

TEST_F(InputFieldTest, APasswordShowsStarsAndItsStateLeavesTheTextOut) {
    InputField* f = field("Password");
    f->password = true;
    // This field covers y 275 to 325 and the password field y 75 to 125, so each tap can hit just
    // one of them.
    InputField* name = field("Name", {200, 300});
    tap(0, {200, 100});
    type("s3cret-pw");
    EXPECT_EQ(shown(f), "*********|");
    engine::Value state = f->state();
    // The state gives the length in place of the value. The search through the whole JSON text
    // below also catches the password turning up under some other key.
    EXPECT_EQ(state.find("value"), nullptr);
    EXPECT_EQ(state.find("length")->asInt(), 9);
    EXPECT_EQ(engine::toJson(state).find("s3cret"), std::string::npos) << engine::toJson(state);

    // Tapping the other field moves the focus there.
    tap(0, {200, 300});
    EXPECT_FALSE(f->isFocused());
    EXPECT_TRUE(name->isFocused());
    type("Cat");
    EXPECT_EQ(name->text(), "Cat");
    EXPECT_EQ(f->text(), "s3cret-pw");
    EXPECT_EQ(name->state().find("value")->asString(), "Cat");
}

TEST_F(InputFieldTest, ADisabledOrNotInteractableFieldTakesNoFocus) {
    InputField* f = field();
    f->interactable = false;
    click({200, 100});
    EXPECT_FALSE(f->isFocused());
    f->interactable = true;
    click({200, 100});
    // This has to be an ASSERT: if the field had not taken the focus, the check after hiding it
    // would pass without showing anything.
    ASSERT_TRUE(f->isFocused());
    f->gameObject().setActive(false);
    EXPECT_FALSE(f->isFocused()) << "a hidden field gives the keyboard back";
    // Showing the field again does not bring its focus back, so the "x" typed next goes nowhere.
    f->gameObject().setActive(true);
    type("x");
    EXPECT_EQ(f->text(), "");
}

}  // namespace
}  // namespace uitest
