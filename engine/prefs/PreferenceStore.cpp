// The preference store's memory side: typed reads from the map, and writes that change the map
// only once the backend has saved them.
#include "engine/prefs/PreferenceStore.h"

#include <bit>
#include <utility>

#include "engine/prefs/InMemoryPreferenceStore.h"
#include "engine/prefs/SqlitePreferenceStore.h"

namespace engine {

namespace {

// Float values compare by bits, so that writing -0.0 over 0.0 (or one NaN over another) is a
// real change and is saved.
bool sameValue(const std::variant<int32_t, float, std::string>& a,
               const std::variant<int32_t, float, std::string>& b) {
    // Different alternatives never match, so int 1 and float 1.0 count as a change and the key
    // takes the new type. This check also keeps std::get<float>(b) below from throwing.
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) {
        // With ==, 0.0 and -0.0 would look equal although their bits are 0x00000000 and
        // 0x80000000, and a NaN would never equal itself, so rewriting the same NaN would save it
        // every time.
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
}

}  // namespace

// Fills the map directly, without going through the save calls, so loading writes nothing back. If
// a key appears twice in initial, the later entry wins. initialError stays in lastError_ until a
// write or delete reaches the backend.
PreferenceStore::PreferenceStore(const std::vector<PrefEntry>& initial, std::string initialError)
    : lastError_(std::move(initialError)) {
    for (const PrefEntry& e : initial) {
        switch (e.type) {
            case PrefType::Int:
                values_[e.key] = e.intValue;
                break;
            case PrefType::Float:
                values_[e.key] = e.floatValue;
                break;
            case PrefType::String:
                values_[e.key] = e.stringValue;
                break;
        }
    }
}

PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::openFile(const std::filesystem::path& file,
                                                           Log& log) {
    return openSqliteStore(file, log, SqliteStoreOptions{});
}

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory() {
    // With an empty reason, writes to this store leave lastError_ empty.
    return makeInMemoryStore({}, std::string());
}

// A missing key and a key holding another type both read as 0; nothing is converted, so a stored
// float 2.5 also gives 0 here. getFloat and getString follow the same rule.
int32_t PreferenceStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : 0;
}

float PreferenceStore::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

std::string PreferenceStore::getString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string();
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

bool PreferenceStore::hasKey(std::string_view key) const {
    return values_.contains(key);
}

std::optional<PrefType> PreferenceStore::typeOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // The cast needs PrefType's values to follow the variant's order: 0 for int32_t, 1 for float,
    // 2 for std::string. entries() relies on this too.
    return static_cast<PrefType>(it->second.index());
}

void PreferenceStore::setInt(std::string_view key, int32_t value) {
    write(key, PrefValue(value));
}

void PreferenceStore::setFloat(std::string_view key, float value) {
    write(key, PrefValue(value));
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    write(key, PrefValue(std::in_place_type<std::string>, value));
}

// All three setters end here. An unchanged value returns early and leaves lastError_ as it was.
void PreferenceStore::write(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    // The file already holds this value (memory never runs ahead of the file), so skip the
    // disk write; settings screens tend to write back what they read.
    if (it != values_.end() && sameValue(it->second, value)) return;
    // Save first, then change memory. The iterator found above is used again afterwards, so
    // saveValue must not alter values_.
    WriteOutcome outcome = saveValue(key, value);
    lastError_ = std::move(outcome.error);
    // Tested apart from the error, because a write can be applied and still carry one: the
    // in-memory store does so when it has a reason for not saving.
    if (!outcome.applyToMemory) return;
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

void PreferenceStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key never reaches the backend and keeps the previous lastError_.
    if (it == values_.end()) return;
    WriteOutcome outcome = saveDelete(key);
    lastError_ = std::move(outcome.error);
    if (outcome.applyToMemory) values_.erase(it);
}

void PreferenceStore::deleteAll() {
    if (values_.empty()) return;
    WriteOutcome outcome = saveDeleteAll();
    lastError_ = std::move(outcome.error);
    if (outcome.applyToMemory) values_.clear();
}

std::vector<PrefEntry> PreferenceStore::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        PrefEntry e;
        e.key = key;
        e.type = static_cast<PrefType>(value.index());
        // Just one of these three matches; the entry's other value fields keep their defaults.
        if (const int32_t* i = std::get_if<int32_t>(&value)) e.intValue = *i;
        if (const float* f = std::get_if<float>(&value)) e.floatValue = *f;
        if (const std::string* s = std::get_if<std::string>(&value)) e.stringValue = *s;
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace engine
