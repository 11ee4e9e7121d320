// Typed preference keys: a key's declaration decides what its calls read and accept, and the
// keys built from parts name the same rows the string calls do.
#include <gtest/gtest.h>

#include <string>

#include "engine/prefs/PreferenceStore.h"

namespace engine::test {
namespace {

constexpr PrefKey<int32_t> kLevel{"Level", 1};
constexpr PrefKey<float> kXp{"XP"};
constexpr PrefKey<std::string> kGun{"ChoosedGun", "Mlock 19"};
// The two strings go before and after the part given in the call: kOwned("Mlock 19") names
// "OwnedMlock 19".
constexpr PrefKeyFamily<int32_t> kOwned{"Owned", ""};
constexpr PrefKeyFamily<float> kRate{"ScoreLevel", ""};

// Asks only whether the call compiles; nothing runs, and a refused call makes the concept false
// instead of stopping the build.
template <class K, class V>
concept Settable = requires(PreferenceStore& s, const K& k, const V& v) {
    s.set(k, v);
};

// A wrong type is a build error, not a value quietly stored as another type.
static_assert(Settable<PrefKey<int32_t>, int>);
// C++ converts float to int32_t silently, so a plain int32_t parameter would let this through; set
// has to rule it out itself. The same holds for int given to a float key below.
static_assert(!Settable<PrefKey<int32_t>, float>);
static_assert(!Settable<PrefKey<int32_t>, double>);
static_assert(!Settable<PrefKey<int32_t>, const char*>);
static_assert(Settable<PrefKey<float>, float>);
static_assert(!Settable<PrefKey<float>, int>);
static_assert(!Settable<PrefKey<float>, std::string>);
static_assert(Settable<PrefKey<std::string>, const char*>);
static_assert(Settable<PrefKey<std::string>, std::string>);
static_assert(!Settable<PrefKey<std::string>, int>);
static_assert(!Settable<PrefKey<std::string>, float>);
static_assert(Settable<PrefNamedKey<int32_t>, int>);
static_assert(!Settable<PrefNamedKey<int32_t>, float>);
// The match is exact: a get that returned a reference or a wider type would fail here.
static_assert(std::is_same_v<decltype(std::declval<PreferenceStore&>().get(kXp)), float>);
static_assert(std::is_same_v<decltype(std::declval<PreferenceStore&>().get(kLevel)), int32_t>);
static_assert(std::is_same_v<decltype(std::declval<PreferenceStore&>().get(kGun)), std::string>);

TEST(PrefKey, TypedCallsReadAndWriteTheSameRowsAsTheStringCalls) {
    auto store = PreferenceStore::inMemory();
    store->set(kLevel, 3);
    store->set(kXp, 2.5f);
    store->set(kGun, "Mlock 19");
    EXPECT_EQ(store->getInt("Level"), 3);
    EXPECT_EQ(store->typeOf("Level"), PrefType::Int);
    EXPECT_FLOAT_EQ(store->getFloat("XP"), 2.5f);
    EXPECT_EQ(store->typeOf("XP"), PrefType::Float);
    EXPECT_EQ(store->getString("ChoosedGun"), "Mlock 19");

    // The row keeps its name but is now a Float, so get(kLevel) gives neither the old 3, nor 7,
    // nor the 1 in the key's declaration. hasKey goes by name alone and still finds it, and
    // deleteKey removes it whatever type it holds.
    store->setFloat("Level", 7.0f);  // written by a tool with another type
    EXPECT_EQ(store->get(kLevel), 0) << "a key of another type reads 0";
    EXPECT_TRUE(store->hasKey(kLevel));
    store->deleteKey(kLevel);
    EXPECT_FALSE(store->hasKey("Level"));
}

TEST(PrefKey, FamiliesNameTheirKeysFromAPartOrANumber) {
    struct Case {
        // Held as a std::string of its own, since some families in the table are temporaries that
        // end with its initializer.
        std::string built;
        std::string expected;
    };
    // An empty part leaves just the prefix, and a number is written in decimal, so 12 gives
    // "ScoreLevel12".
    const Case cases[] = {
        {kOwned("Mlock 19").name, "OwnedMlock 19"},
        {kOwned("").name, "Owned"},
        {kRate(1).name, "ScoreLevel1"},
        {kRate(12).name, "ScoreLevel12"},
        {PrefKeyFamily<float>{"", "BestScore"}("level 1").name, "level 1BestScore"},
        {PrefKeyFamily<float>{"", "_X"}("RightFire").name, "RightFire_X"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected);

    auto store = PreferenceStore::inMemory();
    store->set(kOwned("Mlock 19"), 1);
    EXPECT_EQ(store->getInt("OwnedMlock 19"), 1);
    // A key that was never written reads 0, even with another key of its family stored.
    EXPECT_EQ(store->get(kOwned("Other")), 0);
}

}  // namespace
}  // namespace engine::test
