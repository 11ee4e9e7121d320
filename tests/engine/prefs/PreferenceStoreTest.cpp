// What every preference store does, run against the SQLite file store and the in-memory store;
// for the file store each test also checks what a restart reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

namespace engine::test {
namespace {

// The test parameter. open() turns it into a store, and entriesAfterRestart() uses it to decide
// whether there is a file to close and read again.
enum class Backend { File, Memory };

// Each TEST_P below runs once for each Backend value. GoogleTest builds a new fixture for every
// run, so each test starts with its own folder, log and store, and no key carries over from
// another test.
class PreferenceStoreBehaviour : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        log_.setEcho(false);
        store_ = open();
    }

    void TearDown() override {
        // Plain use of a sound store is silent and every write reaches its file.
        EXPECT_EQ(warningCount(log_), 0);
        // lastError() comes from the store open at the end of the test, so after a restart it
        // speaks for the reopened store. The warning count above covers both, because they share
        // log_. The memory store is given no log, so for it only this check can fail.
        if (store_) {
            EXPECT_EQ(store_->lastError(), "");
        }
    }

    // For File, each call within one test names the same path, so a second call finds what the
    // first store wrote. For Memory, each call asks for a new store, which is why
    // entriesAfterRestart() does not call it for that backend.
    std::unique_ptr<PreferenceStore> open() {
        if (GetParam() == Backend::Memory) return PreferenceStore::inMemory();
        return PreferenceStore::openFile(dir_.path() / kPreferenceFileName, log_);
    }

    // What the next start of the game reads: the file store is closed and opened again; the
    // memory store has nothing to reopen and keeps its values.
    std::vector<PrefEntry> entriesAfterRestart() {
        if (GetParam() == Backend::File) {
            // The old store must be gone before the file is opened again. Assigning open()
            // straight to store_ would open the second store while the first was still alive, and
            // nothing would have been read back from a closed file.
            store_.reset();
            store_ = open();
        }
        return store_->entries();
    }

    // The order of these members matters. They are destroyed from last to first, so the store
    // closes while the log it was given and the folder holding its file still exist.
    TempDir dir_;
    Log log_;
    std::unique_ptr<PreferenceStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Backends, PreferenceStoreBehaviour,
                         ::testing::Values(Backend::File, Backend::Memory), [](const auto& info) {
                             // This becomes the last part of the test's name, so it must be unique
                             // within the suite and hold only letters, digits or underscores.
                             return info.param == Backend::File ? "SqliteFile" : "InMemory";
                         });

TEST_P(PreferenceStoreBehaviour, EveryTypeRoundTripsExactly) {
    // 20000 bytes running through a to z, with i = 26 starting again at 'a'. The pattern makes a
    // shifted or cut value differ from the original, and the length is more than one 4096-byte
    // database page can hold.
    std::string longText;
    for (int i = 0; i < 20000; ++i)
        longText += static_cast<char>('a' + i % 26);
    // No key may appear twice here: a second write would replace the first, and the sorted list
    // below would then hold more entries than the store. The string with a zero byte is built with
    // its length, 6 + 1 + 5 = 12, since a plain literal would end at "before".
    std::vector<PrefEntry> cases = {
        intEntry("int.zero", 0),
        intEntry("int.minusOne", -1),
        intEntry("int.min", std::numeric_limits<int32_t>::min()),
        intEntry("int.max", std::numeric_limits<int32_t>::max()),
        // Keys are case-sensitive: these are two keys.
        intEntry("Score", 1),
        intEntry("score", 2),
        intEntry("", 3),
        intEntry("r\xC3\xA4nge \xF0\x9F\x8E\xAF 'key' \"q\"", 4),
        floatEntry("float.zero", 0x00000000u),
        floatEntry("float.negativeZero", 0x80000000u),
        floatEntry("float.oneAndAHalf", 0x3FC00000u),
        floatEntry("float.smallestSubnormal", 0x00000001u),
        floatEntry("float.max", 0x7F7FFFFFu),
        floatEntry("float.lowest", 0xFF7FFFFFu),
        floatEntry("float.infinity", 0x7F800000u),
        floatEntry("float.minusInfinity", 0xFF800000u),
        floatEntry("float.nan", 0x7FC00000u),
        floatEntry("float.nanWithPayload", 0xFFC12345u),
        stringEntry("string.empty", ""),
        stringEntry("string.plain", "Range Day"),
        stringEntry("string.quotes", "O'Brien said \"hi\"'); DROP TABLE prefs; --"),
        stringEntry(
            "string.unicode",
            "Zielscheibe \xC3\x84\xC3\x96\xC3\x9C \xE5\xB0\x84\xE6\x92\x83 \xF0\x9F\x8E\xAF"),
        stringEntry("string.zeroByte", std::string("before\0after", 12)),
        stringEntry("string.notUtf8", "\xFF\xFE\xC0"),
        stringEntry("string.long", longText),
    };
    // Everything is written before anything is read, so keys that wrongly share a slot show up. If
    // case were ignored, "Score" would read back as 2 instead of 1.
    for (const PrefEntry& e : cases)
        write(*store_, e);

    for (const PrefEntry& e : cases) {
        SCOPED_TRACE(describe(e));
        EXPECT_TRUE(store_->hasKey(e.key));
        EXPECT_EQ(store_->typeOf(e.key), e.type);
        switch (e.type) {
            case PrefType::Int:
                EXPECT_EQ(store_->getInt(e.key), e.intValue);
                break;
            case PrefType::Float:
                // Comparing as floats would fail for NaN, which never equals itself, and would let
                // negative zero pass as zero.
                EXPECT_EQ(std::bit_cast<uint32_t>(store_->getFloat(e.key)),
                          std::bit_cast<uint32_t>(e.floatValue));
                break;
            case PrefType::String:
                EXPECT_EQ(store_->getString(e.key), e.stringValue);
                break;
        }
    }
    // entries() is expected in byte order of the keys: "" comes first, and "Score" comes before
    // "float.zero" because capitals have the lower byte values.
    std::vector<PrefEntry> sorted = cases;
    std::sort(sorted.begin(), sorted.end(),
              [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    EXPECT_TRUE(sameEntries(store_->entries(), sorted));
    EXPECT_TRUE(sameEntries(entriesAfterRestart(), sorted));
}

TEST_P(PreferenceStoreBehaviour, ReadingAnotherTypeOrAMissingKeyGivesTheDefault) {
    store_->setInt("int", 42);
    store_->setFloat("float", 2.5f);
    store_->setString("string", "text");
    // Each written key is read through the two getters of the other types. "never written" has no
    // type, and an empty optional differs from every PrefType, so it goes through all three.
    for (const char* key : {"int", "float", "string", "never written"}) {
        SCOPED_TRACE(key);
        const std::optional<PrefType> type = store_->typeOf(key);
        if (type != PrefType::Int) {
            EXPECT_EQ(store_->getInt(key), 0);
        }
        // Positive zero, bit for bit.
        if (type != PrefType::Float) {
            EXPECT_EQ(std::bit_cast<uint32_t>(store_->getFloat(key)), 0u);
        }
        if (type != PrefType::String) {
            EXPECT_EQ(store_->getString(key), "");
        }
    }
    EXPECT_FALSE(store_->hasKey("never written"));
    EXPECT_EQ(store_->typeOf("never written"), std::nullopt);
    // Differs from the stored "int" only in case.
    EXPECT_FALSE(store_->hasKey("Int"));
}

TEST_P(PreferenceStoreBehaviour, WritingAKeyAgainReplacesValueAndType) {
    // Every pair of first and second type, including the same type twice.
    const PrefEntry first[] = {intEntry("", 7), floatEntry("", 0x3E800000u),
                               stringEntry("", "seven")};
    const PrefEntry second[] = {intEntry("", -9), floatEntry("", 0xC0900000u),
                                stringEntry("", "nine")};
    std::vector<PrefEntry> expected;
    // The entries are copied so that each pair can be given its own key, made of the two type
    // numbers. "key.2.0" was a string first and then an int, and the nine pairs give nine keys.
    for (PrefEntry a : first) {
        for (PrefEntry b : second) {
            a.key = b.key = "key." + std::to_string(static_cast<int>(a.type)) + "." +
                            std::to_string(static_cast<int>(b.type));
            write(*store_, a);
            write(*store_, b);
            // Only the second write is expected. If the first value survived under its own type,
            // the number of entries would be wrong.
            expected.push_back(b);
        }
    }
    // Floats equal by value but not by bits are still new values.
    write(*store_, floatEntry("float.zero", 0x00000000u));
    write(*store_, floatEntry("float.zero", 0x80000000u));
    write(*store_, floatEntry("float.nan", 0x7FC00000u));
    // The two NaNs differ only in the lowest bit, so a store that turned every NaN into one
    // standard pattern would fail here.
    write(*store_, floatEntry("float.nan", 0x7FC00001u));
    expected.push_back(floatEntry("float.nan", 0x7FC00001u));
    expected.push_back(floatEntry("float.zero", 0x80000000u));
    std::sort(expected.begin(), expected.end(),
              [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });

    EXPECT_TRUE(sameEntries(store_->entries(), expected));
    EXPECT_EQ(store_->getInt("key.2.0"), -9);
    EXPECT_EQ(store_->getString("key.0.2"), "nine");
    // The 7 written first must not show through once the key holds a string.
    EXPECT_EQ(store_->getInt("key.0.2"), 0);
    EXPECT_TRUE(sameEntries(entriesAfterRestart(), expected));
}

TEST_P(PreferenceStoreBehaviour, DeleteKeyRemovesOnlyThatKey) {
    store_->setInt("a", 1);
    store_->setFloat("b", 2.0f);
    store_->setString("c", "three");
    store_->deleteKey("b");
    // Deleting a missing key does nothing and is no error, which TearDown() confirms through the
    // empty lastError() and the silent log. The "A" below must likewise leave "a" in place.
    store_->deleteKey("not there");
    store_->deleteKey("A");

    EXPECT_FALSE(store_->hasKey("b"));
    EXPECT_EQ(store_->typeOf("b"), std::nullopt);
    EXPECT_EQ(store_->getFloat("b"), 0.0f);
    const std::vector<PrefEntry> expected = {intEntry("a", 1), stringEntry("c", "three")};
    EXPECT_TRUE(sameEntries(store_->entries(), expected));
    EXPECT_TRUE(sameEntries(entriesAfterRestart(), expected));
}

TEST_P(PreferenceStoreBehaviour, DeleteAllEmptiesTheStoreWhichStaysWritable) {
    store_->setInt("a", 1);
    store_->setFloat("b", 2.0f);
    store_->setString("c", "three");
    store_->deleteAll();
    EXPECT_TRUE(store_->entries().empty());
    EXPECT_FALSE(store_->hasKey("a"));
    EXPECT_TRUE(entriesAfterRestart().empty());

    // For the file backend this writes to the store reopened just above, so it shows that an
    // emptied file can be opened, written and read once more.
    store_->setInt("a", 5);
    EXPECT_TRUE(sameEntries(entriesAfterRestart(), {intEntry("a", 5)}));
}

}  // namespace
}  // namespace engine::test
