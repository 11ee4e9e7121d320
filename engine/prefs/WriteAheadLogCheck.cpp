// Checks the frames of a write-ahead log the way SQLite does when it replays one: the header's
// checksum, then each frame's salts and running checksum.
#include "engine/prefs/WriteAheadLogCheck.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

uint32_t walWord(const unsigned char* p, bool bigEndian) {
    if (bigEndian) return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// SQLite's log checksum: 32-bit words in pairs, each sum folding in the other.
void walChecksum(const unsigned char* p, size_t n, bool bigEndian, uint32_t& s1, uint32_t& s2) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
        s1 += walWord(p + i, bigEndian) + s2;
        s2 += walWord(p + i + 4, bigEndian) + s1;
    }
}

}  // namespace

std::optional<LogDamage> inspectLog(const fs::path& wal) {
    std::error_code ec;
    if (fs::symlink_status(wal, ec).type() != fs::file_type::regular) return std::nullopt;
    std::ifstream in(wal, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return std::nullopt;  // unreadable: the open will say so
    if (b.empty()) return std::nullopt;
    LogDamage d;
    if (b.size() < 32) {
        d.headerBad = "it is " + std::to_string(b.size()) + " bytes, shorter than a log header";
        return d;
    }
    const uint32_t magic = walWord(b.data(), true);
    if (magic != 0x377f0682 && magic != 0x377f0683) {
        d.headerBad = "it does not start like a write-ahead log";
        return d;
    }
    const bool bigEndian = (magic & 1) != 0;
    const uint32_t pageSize = walWord(b.data() + 8, true);
    uint32_t s1 = 0, s2 = 0;
    walChecksum(b.data(), 24, bigEndian, s1, s2);
    if (s1 != walWord(b.data() + 24, true) || s2 != walWord(b.data() + 28, true) ||
        pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
        d.headerBad = "its header fails its checksum";
        return d;
    }
    const size_t frameSize = 24 + size_t{pageSize};
    for (size_t at = 32; at + frameSize <= b.size(); at += frameSize) {
        const unsigned char* f = b.data() + at;
        // Frames with other salts are left over from before the log last started over.
        if (std::memcmp(f + 8, b.data() + 16, 8) != 0) break;
        ++d.frames;
        // Each frame's checksum runs on from the one stored in the frame before it, so a frame
        // after a bad one can still be checked on its own.
        uint32_t c1 = s1, c2 = s2;
        walChecksum(f, 8, bigEndian, c1, c2);
        walChecksum(f + 24, pageSize, bigEndian, c1, c2);
        const bool sound = c1 == walWord(f + 16, true) && c2 == walWord(f + 20, true);
        const bool commit = walWord(f + 4, true) != 0;
        if (!sound && d.badFrame == 0) d.badFrame = d.frames;
        if (d.badFrame != 0 && commit) ++d.lostCommits;
        if (d.badFrame != 0 && d.frames > d.badFrame && sound) ++d.lostFrames;
        s1 = walWord(f + 16, true);
        s2 = walWord(f + 20, true);
    }
    if (d.badFrame == 0 || d.lostFrames == 0) return std::nullopt;
    return d;
}

}  // namespace engine
