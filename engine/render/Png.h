// PNG files of pictures (screenshots), written and read through libpng, so
// the files are compressed and any reader opens them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// rgba holds width x height pixels, rows from the bottom up (as OpenGL reads
// them). Answers an error text naming the file, empty on success.
std::string writePng(const std::string& file, int width, int height,
                     const std::vector<uint8_t>& rgba);

// A picture read from a PNG file: 8-bit RGBA, rows from the top down, as in
// the file.
struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Reads any PNG file libpng reads, converted to 8-bit RGBA. Answers an error
// text naming the file and what is wrong, empty on success.
std::string readPng(const std::string& file, PngPicture* out);

}  // namespace engine
