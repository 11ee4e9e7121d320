// PNG files through libpng: a picture comes back as it went in (rows turned
// the right way up), and files that are no PNG are refused with the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Png.h"
#include "tests/support/ScratchFolder.h"

namespace {

// The static folder is made on the first call and shared by the tests in this file, so their file
// names must differ. The same name gives the same path each time, which the expected error texts
// rely on.
std::string tempFile(const std::string& name) {
    static testsupport::ScratchFolder folder("rd_png_");
    return folder.file(name);
}

TEST(Png, APictureComesBackWithItsTopRowFirst) {
    // 3 x 2, rows bottom-up as the renderer reads them: bottom red, top half-clear blue.
    const std::vector<uint8_t> bottomUp = {255, 0, 0,   255, 255, 0, 0,   255, 255, 0, 0,   255,
                                           0,   0, 255, 128, 0,   0, 255, 128, 0,   0, 255, 128};
    std::string file = tempFile("small.png");
    ASSERT_EQ(engine::writePng(file, 3, 2, bottomUp), "");
    engine::PngPicture p;
    ASSERT_EQ(engine::readPng(file, &p), "");
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 2);
    // Only the rows change places. The order within a row stays, and the alpha of 128 comes back
    // without altering the blue.
    const std::vector<uint8_t> topDown = {0,   0, 255, 128, 0,   0, 255, 128, 0,   0, 255, 128,
                                          255, 0, 0,   255, 255, 0, 0,   255, 255, 0, 0,   255};
    EXPECT_EQ(p.rgba, topDown);
}

TEST(Png, AScreenFullOfPlainColourIsSmall) {
    // A 1280 x 720 frame stored raw would take 3.7 MB.
    std::vector<uint8_t> frame(1280u * 720u * 4u);
    for (size_t i = 0; i < frame.size(); i += 4) {
        // A row is 5120 bytes, so this is the row number. The picture is two flat bands of 360
        // rows.
        size_t y = i / (1280 * 4);
        frame[i] = static_cast<uint8_t>(y < 360 ? 120 : 150);
        frame[i + 1] = static_cast<uint8_t>(y < 360 ? 170 : 110);
        frame[i + 2] = static_cast<uint8_t>(y < 360 ? 230 : 60);
        frame[i + 3] = 255;
    }
    std::string file = tempFile("frame.png");
    ASSERT_EQ(engine::writePng(file, 1280, 720, frame), "");
    // The limit is about 0.92 MB, a quarter of the raw size.
    EXPECT_LT(std::filesystem::file_size(file), 3687468u / 4);
}

TEST(Png, FilesThatAreNoPictureAreRefusedByName) {
    std::string garbage = tempFile("garbage.png");
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(garbage) << "not a picture at all";
    std::string truncated = tempFile("truncated.png");
    {
        std::string good = tempFile("good.png");
        ASSERT_EQ(engine::writePng(good, 2, 2, std::vector<uint8_t>(16, 7)), "");
        std::ifstream in(good, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Half the file still holds the PNG signature, so reading fails later than it does for the
        // garbage.
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    struct Case {
        std::string file;
        std::string error;  // the start of it
    };
    const Case cases[] = {
        {tempFile("missing.png"), tempFile("missing.png") + ": cannot be read"},
        {garbage, garbage + ": not a PNG file"},
        {truncated, truncated + ": "},
    };
    for (const Case& c : cases) {
        engine::PngPicture p;
        std::string error = engine::readPng(c.file, &p);
        // Searching backwards from position 0 can only match at the start, so this tests a prefix.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // The 2 stands for the colon and space. A reason must follow them, which matters for the
        // truncated file, whose expected text names none.
        EXPECT_GT(error.size(), c.file.size() + 2) << "says what is wrong";
        EXPECT_TRUE(p.rgba.empty());
    }
    // Four bytes are right for one pixel, so only the path can be at fault.
    EXPECT_EQ(engine::writePng("/nonexistent/folder/x.png", 1, 1, {1, 2, 3, 4}),
              "/nonexistent/folder/x.png: cannot be written");
    // 2 x 2 pixels need 16 bytes, and only 4 are given.
    EXPECT_EQ(engine::writePng(tempFile("short.png"), 2, 2, {1, 2, 3, 4}),
              tempFile("short.png") + ": the picture's size does not match its pixels");
}

}  // namespace
