// The device service: quality levels, hardware figures from the machine and
// from overrides, the sustained-performance request, and the screen size.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/device/Screen.h"

namespace {

using engine::Device;

// Sets a value on Device or Screen, then reads it back to see whether it was taken, clamped or
// refused. Quality levels are clamped to the nearest valid index, while hardware overrides and
// screen sizes out of range are refused and leave the earlier value in force. The fixture empties
// the shared log before each test, since one test counts the refusals in it.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log().setEcho(false);
        engine::log().takeLines();
    }
};

TEST_F(DeviceTest, QualityLevelsAreClampedIntoTheSevenLevels) {
    Device device;
    EXPECT_EQ(device.qualityLevelCount(), 7);
    EXPECT_EQ(device.qualityNames()[1], "Low");
    EXPECT_EQ(device.qualityNames()[3], "Medium");
    EXPECT_EQ(device.qualityNames()[6], "High");
    EXPECT_EQ(device.qualityLevel(), 3);
    struct Case {
        int asked, level;
    };
    // Asking for 7 or 100 gives 6, the last of the seven levels, and any negative number gives 0.
    // The parity of the asked number picks the second argument; -1 % 2 is -1 in C++, so -1 still
    // counts as odd.
    const Case cases[] = {{1, 1}, {6, 6}, {0, 0}, {7, 6}, {100, 6}, {-1, 0}, {-100000, 0}, {3, 3}};
    int changes = device.qualityChanges();
    for (const Case& c : cases) {
        device.setQualityLevel(c.asked, c.asked % 2 == 0);
        EXPECT_EQ(device.qualityLevel(), c.level) << "asked " << c.asked;
        EXPECT_EQ(device.lastChangeWasExpensive(), c.asked % 2 == 0) << "asked " << c.asked;
        // The counter rises with each call, even when the level stays put: 7 and then 100 both end
        // at 6 and count twice.
        EXPECT_EQ(device.qualityChanges(), ++changes);
    }
    // The last case asked for 3 and left the flag false, so a true here can only come from the
    // default argument.
    device.setQualityLevel(2);
    EXPECT_TRUE(device.lastChangeWasExpensive()) << "expensive changes apply by default";

    // A starting level is clamped as well: 9 with two names becomes index 1.
    Device custom({{"Low", "High"}, 9});
    EXPECT_EQ(custom.qualityLevel(), 1);
    Device nameless({{}, 0});
    EXPECT_EQ(nameless.qualityLevelCount(), 1);
    EXPECT_FALSE(engine::log().lines().empty()) << "a device without levels says so";
}

TEST_F(DeviceTest, HardwareFiguresComeFromTheMachineUnlessOverridden) {
    Device device;
    EXPECT_GE(Device::machineProcessorCount(), 1);
    EXPECT_GT(Device::machineMemorySize(), 4) << "any machine that runs the game has more";
    EXPECT_EQ(device.processorCount(), Device::machineProcessorCount());
    EXPECT_EQ(device.systemMemorySize(), Device::machineMemorySize());

    // A two-core phone with 3 GB, as the driver's "device" command sets it.
    EXPECT_TRUE(device.overrideProcessorCount(2));
    EXPECT_TRUE(device.overrideSystemMemorySize(3072));
    EXPECT_EQ(device.processorCount(), 2);
    EXPECT_EQ(device.systemMemorySize(), 3072);

    EXPECT_FALSE(device.overrideProcessorCount(0));
    EXPECT_FALSE(device.overrideSystemMemorySize(-5));
    EXPECT_EQ(device.processorCount(), 2) << "a refused override leaves the last one";
    EXPECT_EQ(device.systemMemorySize(), 3072);
    // Only the two refusals are logged, in call order; the accepted overrides above add no line.
    ASSERT_EQ(engine::log().lines().size(), 2u);
    EXPECT_NE(engine::log().lines()[0].text.find("processor count 0 refused"), std::string::npos);

    device.clearOverrides();
    EXPECT_EQ(device.processorCount(), Device::machineProcessorCount());
    EXPECT_EQ(device.systemMemorySize(), Device::machineMemorySize());
}

TEST_F(DeviceTest, SustainedPerformanceIsARequestThatIsKept) {
    Device device;
    EXPECT_FALSE(device.sustainedPerformanceMode());
    device.setSustainedPerformanceMode(true);
    EXPECT_TRUE(device.sustainedPerformanceMode());
}

TEST_F(DeviceTest, ScreenSizeDefaultsAndRefusesEmptySides) {
    engine::World world;
    // With no Screen service in the world, sizeOf falls back to 1280 x 720, so callers need not
    // check for one first.
    EXPECT_EQ(engine::Screen::sizeOf(world), (engine::Vec2{1280, 720}));
    auto* screen = world.addService(std::make_unique<engine::Screen>());
    EXPECT_TRUE(screen->setSize(1080, 2340));
    EXPECT_EQ(engine::Screen::sizeOf(world), (engine::Vec2{1080, 2340}));
    EXPECT_FALSE(screen->setSize(0, 720));
    // One bad side refuses the whole pair: the width of 640 is not taken either.
    EXPECT_FALSE(screen->setSize(640, -1));
    EXPECT_EQ(screen->width(), 1080);
    EXPECT_EQ(screen->height(), 2340);
}

}  // namespace
