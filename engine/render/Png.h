// Writes pictures as PNG files (screenshots). The pixel data goes out in
// uncompressed deflate blocks: larger files, but no compression library and
// nothing to go wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// rgba holds width x height pixels, rows from the bottom up (as OpenGL reads
// them). Answers an error text naming the file, empty on success.
std::string writePng(const std::string& file, int width, int height,
                     const std::vector<uint8_t>& rgba);

// The PNG file's bytes, for callers that keep them in memory.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba);

// The checksums PNG files carry, for readers and tests.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t adler32(const uint8_t* data, size_t size, uint32_t adler = 1);

}  // namespace engine
