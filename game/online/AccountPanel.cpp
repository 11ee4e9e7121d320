// Sign-in and sign-up from the menu. The password goes from its field straight to the services
// and is wiped from the field at once; nothing here logs or keeps it.
#include "game/online/AccountPanel.h"

#include "engine/online/OnlineServices.h"

namespace {

// The server's rules for names, checked here first so the player hears at once what to fix.
std::string nameProblem(const std::string& name) {
    // The size counts bytes, and both ends are allowed: 3 and 24 pass, 2 and 25 are refused.
    if (name.size() < 3 || name.size() > 24) return "A name has 3 to 24 characters.";
    for (char c : name) {
        // Plain ranges keep the test independent of the locale. A space is refused, and so is an
        // accented letter in UTF-8, because its bytes lie outside these ranges.
        bool fine = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '.' || c == '-';
        if (!fine) return "A name has only letters, digits, '_', '.' and '-'.";
    }
    return {};
}

// Only the length in bytes is checked, 8 to 128 inclusive; which characters are used does not
// matter.
std::string passwordProblem(const std::string& password) {
    if (password.size() < 8) return "A password has at least 8 characters.";
    if (password.size() > 128) return "That password is too long.";
    return {};
}

}  // namespace

void AccountPanel::registerType(engine::TypeBuilder<AccountPanel>& t) {
    t.field("openButton", &AccountPanel::openButton);
    t.field("panel", &AccountPanel::panel);
    t.field("nameField", &AccountPanel::nameField);
    t.field("passwordField", &AccountPanel::passwordField);
    t.field("statusText", &AccountPanel::statusText);
    t.op("ShowAccountPanel", &AccountPanel::ShowAccountPanel);
    t.op("HideAccountPanel", &AccountPanel::HideAccountPanel);
    t.op("SignIn", &AccountPanel::SignIn);
    t.op("CreateAccount", &AccountPanel::CreateAccount);
    t.op("SignOut", &AccountPanel::SignOut);
}

void AccountPanel::start() {
    // A null accounts pointer means the current services have no accounts, and the other methods
    // test for it in the same way before acting.
    bool accounts = engine::online(world()).accounts() != nullptr;
    if (engine::GameObject* b = openButton.get()) b->setActive(accounts);
    if (engine::GameObject* p = panel.get()) p->setActive(false);
}

void AccountPanel::ShowAccountPanel() {
    if (!engine::online(world()).accounts()) return;
    if (engine::GameObject* p = panel.get()) p->setActive(true);
    // During an attempt the progress message has to stay, so the signed-in state is not written
    // over it.
    if (!pending_) showSignedInState();
}

void AccountPanel::HideAccountPanel() {
    // A password typed but not sent does not survive closing the panel. An attempt already under
    // way goes on, and its answer still updates the status.
    if (engine::InputField* f = passwordField.get()) f->setText("");
    if (engine::GameObject* p = panel.get()) p->setActive(false);
}

void AccountPanel::SignIn() {
    attempt(false);
}

void AccountPanel::CreateAccount() {
    attempt(true);
}

void AccountPanel::SignOut() {
    engine::OnlineAccounts* acc = engine::online(world()).accounts();
    // Signing out is ignored while an attempt waits for its answer, so the two cannot overlap.
    if (!acc || pending_) return;
    acc->signOut();
    setStatus("Signed out. Progress stays on this device.");
}

void AccountPanel::attempt(bool create) {
    engine::OnlineAccounts* acc = engine::online(world()).accounts();
    // One attempt runs at a time. A second press returns before the fields are read, so whatever
    // has been typed stays there.
    if (!acc || pending_) return;
    engine::InputField* nameIn = nameField.get();
    engine::InputField* passwordIn = passwordField.get();
    if (!nameIn || !passwordIn) return;
    std::string name = nameIn->text();
    std::string password = passwordIn->text();
    // The field is emptied before the checks, so a refused attempt needs the password typed again,
    // while the name stays.
    passwordIn->setText("");
    std::string problem = nameProblem(name);
    // The password is checked only once the name passes, so the name "ab" with a five-character
    // password reports just the name.
    if (problem.empty()) problem = passwordProblem(password);
    if (!problem.empty()) {
        setStatus(problem);
        return;
    }
    // Set before the call, so that an answer arriving from within signIn would clear the flag
    // instead of being overwritten by it.
    pending_ = true;
    setStatus(create ? "Creating the account..." : "Signing in...");
    // The panel may be gone (a scene load) when the answer comes back.
    engine::Ref<AccountPanel> self = this;
    acc->signIn(name, password, create, [self](const std::string& error) {
        AccountPanel* p = self.get();
        if (!p) return;
        p->pending_ = false;
        // An empty error means success; the name shown is then read back from the services, not
        // taken from the field.
        if (error.empty())
            p->showSignedInState();
        else
            p->setStatus(error);
    });
}

void AccountPanel::showSignedInState() {
    engine::OnlineAccounts* acc = engine::online(world()).accounts();
    std::string player = acc ? acc->playerName() : std::string();
    setStatus(player.empty() ? "Not signed in. Progress is kept on this device."
                             : "Signed in as " + player + ".");
}

void AccountPanel::setStatus(std::string text) {
    // The text is kept even when no text object is set, so status() still answers with the latest
    // message.
    status_ = std::move(text);
    if (engine::Text* t = statusText.get()) t->text = status_;
}

RD_REGISTER_COMPONENT(AccountPanel)
