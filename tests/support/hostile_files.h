#pragma once
// Small hostile files made from good ones, for the tests of what the game does with outside
// files: an Ogg Vorbis stream whose header declares another sample rate or length (its pages'
// checksums made good again, so the decoder believes them), the header of a PNG picture that
// declares a size of its choosing, and the things that can stand where a data file should.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace triform::test {

/// The Ogg checksum of one page (its checksum field read as 0).
inline std::uint32_t oggPageCrc(const std::string& page) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(i >= 22 && i < 26 ? 0 : page[i]);
        crc ^= static_cast<std::uint32_t>(byte) << 24;
        for (int b = 0; b < 8; ++b) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

/// Calls `edit(page)` on every page of `ogg` (first page first; `last` true for the last)
/// and puts each page's checksum right afterwards.
template <typename Edit>
std::string editOggPages(std::string ogg, Edit edit) {
    std::string out;
    std::size_t at = 0;
    while (at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0) {
        const std::size_t segments = static_cast<std::uint8_t>(ogg[at + 26]);
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments; ++s)
            body += static_cast<std::uint8_t>(ogg[at + 27 + s]);
        const std::size_t length = 27 + segments + body;
        std::string page = ogg.substr(at, length);
        at += length;
        edit(page, 27 + segments, at >= ogg.size());
        const std::uint32_t crc = oggPageCrc(page);
        for (int b = 0; b < 4; ++b) page[22 + b] = static_cast<char>((crc >> (8 * b)) & 0xff);
        out += page;
    }
    return out;
}

inline void putLittleEndian(std::string& s, std::size_t at, std::uint64_t value, int bytes) {
    for (int b = 0; b < bytes; ++b) s[at + b] = static_cast<char>((value >> (8 * b)) & 0xff);
}

/// `ogg` with the sample rate of its Vorbis identification header set to `rate`.
inline std::string oggWithRate(const std::string& ogg, std::uint32_t rate) {
    bool first = true;
    return editOggPages(ogg, [&](std::string& page, std::size_t body, bool) {
        // The identification packet: 1, "vorbis", version (4), channels (1), rate (4).
        if (first) putLittleEndian(page, body + 12, rate, 4);
        first = false;
    });
}

/// `ogg` whose last page declares the stream `frames` sample frames long.
inline std::string oggWithLength(const std::string& ogg, std::uint64_t frames) {
    return editOggPages(ogg, [&](std::string& page, std::size_t, bool last) {
        if (last) putLittleEndian(page, 6, frames, 8);  // the granule position
    });
}

/// The signature and header chunk of a PNG picture of `width` x `height` one-bit grey pixels;
/// nothing follows, so only its header can be read.
inline std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string chunk = "IHDR";
    for (std::uint32_t v : {width, height})
        for (int b = 3; b >= 0; --b) chunk += static_cast<char>((v >> (8 * b)) & 0xff);
    chunk +=
        std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no filter, no interlace
    std::uint32_t crc = 0xffffffffu;
    for (char c : chunk) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int b = 0; b < 8; ++b) crc = crc & 1u ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    crc ^= 0xffffffffu;
    std::string png = "\x89PNG\r\n\x1a\n";
    png += std::string("\x00\x00\x00\x0d", 4) + chunk;
    for (int b = 3; b >= 0; --b) png += static_cast<char>((crc >> (8 * b)) & 0xff);
    return png;
}

/// Something in a data file's place that must not be read, and the words it is refused with.
struct UnreadableFile {
    std::filesystem::path file;
    std::string why;
};

/// Makes, in `dir`, a named pipe, a folder and a file of `maxBytes` + 1 bytes (from `start`,
/// then spaces); with a missing file and /dev/zero, each with what the reader says of it.
inline std::vector<UnreadableFile> unreadableFiles(const std::filesystem::path& dir,
                                                   std::size_t maxBytes,
                                                   const std::string& start = "") {
    ::mkfifo((dir / "pipe").c_str(), 0600);
    std::filesystem::create_directory(dir / "folder");
    std::ofstream(dir / "large", std::ios::binary)
        << start << std::string(maxBytes + 1 - start.size(), ' ');
    return {{dir / "missing", "No such file or directory"},
            {dir / "pipe", "not a regular file"},
            {"/dev/zero", "not a regular file"},
            {dir / "folder", "it is a folder, not a file"},
            {dir / "large", "larger than " + std::to_string(maxBytes) + " bytes"}};
}

}  // namespace triform::test
