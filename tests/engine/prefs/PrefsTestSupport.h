// Helpers for the preference store tests: a private temporary folder, file bytes, and a
// bit-exact comparison of entries.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace engine::test {

// A new empty folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and path_ is
    // taken only afterwards. A constructor cannot use GoogleTest's ASSERT macros, so a failure is
    // recorded and the test runs on.
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rd-prefs-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempDir() {
        // With an error code remove_all reports trouble without throwing a filesystem error, which
        // would end the program if it left a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, while the other object was still using
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A file that is missing or cannot be opened gives an empty string, just as an empty file does.
inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Adds to the file name itself, so "p.db" and "-wal" give "p.db-wal". The path operator / would
// make the suffix a file inside a folder.
inline std::filesystem::path withSuffix(const std::filesystem::path& p, const std::string& s) {
    return std::filesystem::path(p.string() + s);
}

// The three makers set only the value that belongs to the type, and write(), describe() and
// sameEntries() read only that one.
inline PrefEntry intEntry(std::string key, int32_t v) {
    PrefEntry e{std::move(key), PrefType::Int};
    e.intValue = v;
    return e;
}
// Takes the bit pattern so that a test can name an exact NaN or negative zero. For example,
// 0x3FC00000 is 1.5.
inline PrefEntry floatEntry(std::string key, uint32_t bits) {
    PrefEntry e{std::move(key), PrefType::Float};
    e.floatValue = std::bit_cast<float>(bits);
    return e;
}
inline PrefEntry stringEntry(std::string key, std::string v) {
    PrefEntry e{std::move(key), PrefType::String};
    e.stringValue = std::move(v);
    return e;
}

// Returns nothing about success; a test that cares asks the store's lastError() afterwards.
inline void write(PreferenceStore& store, const PrefEntry& e) {
    switch (e.type) {
        case PrefType::Int:
            store.setInt(e.key, e.intValue);
            break;
        case PrefType::Float:
            store.setFloat(e.key, e.floatValue);
            break;
        case PrefType::String:
            store.setString(e.key, e.stringValue);
            break;
    }
}

inline std::string describe(const PrefEntry& e) {
    std::string text = "\"" + e.key + "\" ";
    switch (e.type) {
        case PrefType::Int:
            return text + "int " + std::to_string(e.intValue);
        case PrefType::Float:
            // The bits are printed as a decimal number, so negative zero, 0x80000000, shows as
            // 2147483648.
            return text + "float bits " + std::to_string(std::bit_cast<uint32_t>(e.floatValue));
        case PrefType::String:
            // The full size is given but only the first 40 bytes of text, which keeps a 20000-byte
            // value from flooding a failure message.
            return text + "string of " + std::to_string(e.stringValue.size()) + " bytes \"" +
                   e.stringValue.substr(0, 40) + "\"";
    }
    return text;
}

// Same keys in the same order with the same types and values; floats compared bit for bit.
inline ::testing::AssertionResult sameEntries(const std::vector<PrefEntry>& actual,
                                              const std::vector<PrefEntry>& expected) {
    // Checked first because the loop below uses one index for both lists.
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << actual.size() << " entries, expected " << expected.size();
    }
    for (size_t i = 0; i < actual.size(); ++i) {
        const PrefEntry& a = actual[i];
        const PrefEntry& e = expected[i];
        // Values are compared only once key and type agree, and only the field for that type, so
        // leftovers in the other fields cannot cause a mismatch.
        bool same = a.key == e.key && a.type == e.type;
        if (same && e.type == PrefType::Int) same = a.intValue == e.intValue;
        if (same && e.type == PrefType::Float) {
            same = std::bit_cast<uint32_t>(a.floatValue) == std::bit_cast<uint32_t>(e.floatValue);
        }
        if (same && e.type == PrefType::String) same = a.stringValue == e.stringValue;
        // Stops at the first difference, since one missing entry would make those after it differ
        // as well.
        if (!same) {
            return ::testing::AssertionFailure()
                   << "entry " << i << " is " << describe(a) << ", expected " << describe(e);
        }
    }
    return ::testing::AssertionSuccess();
}

inline int warningCount(const Log& log) {
    int n = 0;
    for (const LogLine& line : log.lines())
        n += line.level == LogLevel::Warning ? 1 : 0;
    return n;
}

}  // namespace engine::test
