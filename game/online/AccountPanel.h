// The player's account on the game's server, from the main menu: sign in or create an account
// with a name and a password, see who is signed in, sign out. Only the networked services have
// accounts; with the others the menu's account button stays hidden.
#pragma once

#include <string>

#include "engine/core/Registry.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

class AccountPanel : public engine::Component {
public:
    // The menu's button that opens the panel; hidden without accounts.
    engine::Ref<engine::GameObject> openButton;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::InputField> nameField;
    engine::Ref<engine::InputField> passwordField;
    // Who is signed in, what is under way, or what went wrong.
    engine::Ref<engine::Text> statusText;

    void ShowAccountPanel();
    void HideAccountPanel();
    void SignIn();
    void CreateAccount();
    void SignOut();

    // The status line the panel shows now.
    const std::string& status() const { return status_; }

    void start() override;

    static void registerType(engine::TypeBuilder<AccountPanel>& t);

private:
    void attempt(bool create);
    void setStatus(std::string text);
    void showSignedInState();

    std::string status_;
    bool pending_ = false;
};
