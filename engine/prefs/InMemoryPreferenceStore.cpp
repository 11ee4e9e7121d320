// The in-memory preference store: every write is taken as saved, since there is nowhere to save.
#include "engine/prefs/InMemoryPreferenceStore.h"

#include <utility>

namespace engine {

namespace {

class InMemoryPreferenceStore final : public PreferenceStore {
public:
    InMemoryPreferenceStore(const std::vector<PrefEntry>& initial, std::string whyNotSaved)
        : PreferenceStore(initial, whyNotSaved), whyNotSaved_(std::move(whyNotSaved)) {}

private:
    // Memory always takes the write; whyNotSaved_ is the standing reason it went no further.
    WriteOutcome saveValue(std::string_view, const PrefValue&) override {
        return {true, whyNotSaved_};
    }
    WriteOutcome saveDelete(std::string_view) override { return {true, whyNotSaved_}; }
    WriteOutcome saveDeleteAll() override { return {true, whyNotSaved_}; }

    std::string whyNotSaved_;
};

}  // namespace

std::unique_ptr<PreferenceStore> makeInMemoryStore(const std::vector<PrefEntry>& initial,
                                                   std::string whyNotSaved) {
    return std::make_unique<InMemoryPreferenceStore>(initial, std::move(whyNotSaved));
}

}  // namespace engine
