/*
 * Wraps a libvorbisfile decoder. A successful open() must come before read() or seek() does
 * anything, and it leaves the rate, channel count and length of the stream behind. open_ tells
 * whether the handle holds a decoder that ov_clear must release, so it is set only once the stream
 * has passed its checks.
 */
#include "platform/assets/sound_file.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <system_error>

namespace triform {

struct SoundFile::Handle {
    OggVorbis_File file{};
};

namespace {

std::string describe(int code) {
    switch (code) {
        case OV_EREAD:
            return "could not be read";
        case OV_ENOTVORBIS:
            return "is not an Ogg Vorbis file";
        case OV_EVERSION:
            return "has a Vorbis version this game does not read";
        case OV_EBADHEADER:
            return "has a damaged Vorbis header";
        default:
            return "could not be opened (vorbisfile error " + std::to_string(code) + ")";
    }
}

}  // namespace

SoundFile::SoundFile() = default;

SoundFile::~SoundFile() {
    if (open_) ov_clear(&handle_->file);
}

bool SoundFile::open(const std::filesystem::path& path, std::string& error) {
    // The old decoder must be released before ov_fopen writes over the same handle. Resetting the
    // fields leaves a failed open looking closed, with zero rate and length.
    if (open_) ov_clear(&handle_->file);
    open_ = false;
    rate_ = channels_ = 0;
    frames_ = 0;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "is missing";
        return false;
    }
    if (!handle_) handle_ = std::make_unique<Handle>();
    // ov_fopen closes the file itself when the stream is not Vorbis.
    const int code = ov_fopen(path.string().c_str(), &handle_->file);
    if (code != 0) {
        error = describe(code);
        return false;
    }
    const vorbis_info* info = ov_info(&handle_->file, -1);
    const ogg_int64_t total = ov_pcm_total(&handle_->file, -1);
    // read() divides by the channel count and the mixer wraps by the length, so neither may be
    // zero. The decoder is already open here and open_ is still false, so it has to be cleared by
    // hand.
    if (!info || info->channels < 1 || info->rate <= 0 || total <= 0) {
        ov_clear(&handle_->file);
        error = total <= 0 ? "holds no sound" : "has no usable stream";
        return false;
    }
    open_ = true;
    rate_ = static_cast<int>(info->rate);
    channels_ = info->channels;
    frames_ = total;
    return true;
}

int SoundFile::read(float* out, int count) {
    if (!open_ || count <= 0) return 0;
    int done = 0;
    while (done < count) {
        float** pcm = nullptr;
        int section = 0;
        // One call may give fewer frames than asked, hence the loop. pcm points into the decoder's
        // own buffers, one per channel, so the frames are copied out before the next call.
        const long got = ov_read_float(&handle_->file, &pcm, count - done, &section);
        if (got == OV_HOLE) continue;  // a skipped page: decoding goes on after it
        if (got <= 0) break;
        for (long i = 0; i < got; ++i) {
            float sum = 0;
            for (int c = 0; c < channels_; ++c) sum += pcm[c][i];
            out[done + i] = sum / static_cast<float>(channels_);
        }
        done += static_cast<int>(got);
    }
    return done;
}

bool SoundFile::seek(std::int64_t frame) {
    if (!open_) return false;
    // frames_ itself is allowed: it is the end, where read() returns 0.
    frame = std::clamp<std::int64_t>(frame, 0, frames_);
    return ov_pcm_seek(&handle_->file, frame) == 0;
}

}  // namespace triform
