/*
 * Moves sound and pictures between memory and files: a mono Buffer to Ogg Vorbis, RGBA pixels to
 * PNG, and a 16-bit WAV to a Buffer at the rate asked for. In writeOgg the samples pass through
 * the Vorbis encoder as packets, the Ogg stream gathers these into pages, and writePages puts the
 * pages in the file. The three public functions share no state, and each reports failure by
 * returning false with a message in error.
 */
#include "tools/assetgen/encode.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <stb_image_write.h>

namespace assetgen {

namespace {

// Without flush only full pages are written and the rest waits in the stream; with it the last,
// partly filled page goes out too. A short write gives false.
bool writePages(ogg_stream_state& os, bool flush, std::FILE* f) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        if (std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), f) !=
                static_cast<std::size_t>(page.header_len) ||
            std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), f) !=
                static_cast<std::size_t>(page.body_len))
            return false;
    }
    return true;
}

}  // namespace

bool writeOgg(const Buffer& b, float quality, const std::filesystem::path& path,
              std::string& error) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) {
        error = "cannot write " + path.string();
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    // At this point only the info and the file exist, so only these two are released on failure.
    if (vorbis_encode_init_vbr(&vi, 1, b.rate(), quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        error = "vorbis rejects rate " + std::to_string(b.rate());
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "triform assetgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x7269u);  // a fixed serial keeps the files byte-identical per run
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Vorbis in Ogg wants the three header packets first and the audio on a fresh page, hence the
    // flush before any samples.
    bool ok = writePages(os, true, f);

    const auto& s = b.samples();
    std::size_t done = 0;
    bool eos = false;
    while (ok && !eos) {
        // 10000 samples go in as 4096, 4096 and 1808. The next pass finds 0 left, which tells the
        // encoder that the input has ended.
        const std::size_t n = std::min<std::size_t>(4096, s.size() - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** in = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // Samples outside -1 to 1 are clipped before encoding.
            for (std::size_t i = 0; i < n; ++i)
                in[0][i] = std::fmax(-1.0f, std::fmin(1.0f, s[done + i]));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        // A chunk may complete no block or several, so the encoder is drained before more is fed
        // in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                // After a failed write the packets are still drained but no longer written, and
                // the outer loop then stops.
                ok = ok && writePages(os, false, f);
                if (op.e_o_s) eos = true;
            }
        }
        // Ends the loop after the closing pass even if no packet carried the end mark.
        if (n == 0) eos = true;
    }
    ok = ok && writePages(os, true, f);
    // The encoder state refers to vi, so the info is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose comes first so that the file is closed even after a failure; it also reports buffered
    // data that could not be written.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error = "writing " + path.string() + " failed";
    return ok;
}

bool writePng(int width, int height, const std::vector<std::uint8_t>& rgba,
              const std::filesystem::path& path, std::string& error) {
    // The last argument is the row length in bytes, so rgba has to hold width * height * 4 bytes
    // without padding.
    if (!stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool readWav(const std::filesystem::path& path, int rate, Buffer& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto u16 = [&](std::size_t at) {
        std::uint16_t v = 0;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    // 44 bytes is the RIFF header (12), a plain "fmt " chunk (24) and the header of "data" (8).
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = path.string() + " is not a WAV file";
        return false;
    }
    int channels = 0, srcRate = 0, bits = 0;
    std::size_t at = 12, dataAt = 0, dataSize = 0;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = u32(at + 4);
        // The offsets count from the chunk's start, its 8-byte header included; the last field
        // read ends at 24.
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
            channels = u16(at + 10);
            srcRate = static_cast<int>(u32(at + 12));
            bits = u16(at + 22);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            dataAt = at + 8;
            // espeak-ng writing to a pipe leaves the size open; take what is there.
            dataSize = std::min<std::size_t>(size, bytes.size() - dataAt);
            break;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    // The search ends at "data", so a "fmt " chunk placed after it leaves bits at 0 and the file
    // is refused.
    if (bits != 16 || channels < 1 || srcRate <= 0 || dataAt == 0) {
        error = path.string() + " is not 16-bit PCM";
        return false;
    }
    const std::size_t frames = dataSize / (2u * static_cast<unsigned>(channels));
    const double seconds = static_cast<double>(frames) / srcRate;
    Buffer b(rate, seconds);
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Resamples by linear interpolation. From 22050 to 44100, output 3 lies at position 1.5,
        // halfway between source frames 1 and 2.
        const double pos = static_cast<double>(i) * srcRate / rate;
        const auto i0 = static_cast<std::size_t>(pos);
        const double frac = pos - static_cast<double>(i0);
        // Reads the first channel only. Past the end it gives 0, so the last output can blend
        // towards silence.
        auto sample = [&](std::size_t k) {
            if (k >= frames) return 0.0;
            std::int16_t v = 0;
            std::memcpy(&v, bytes.data() + dataAt + k * 2u * static_cast<unsigned>(channels), 2);
            return v / 32768.0;
        };
        b.samples()[i] = static_cast<float>(sample(i0) * (1 - frac) + sample(i0 + 1) * frac);
    }
    // Assigned only here, so a failed read leaves the caller's buffer as it was.
    out = std::move(b);
    return true;
}

}  // namespace assetgen
