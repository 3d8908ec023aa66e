/*
 * Opens an Ogg Vorbis stream, checks what its headers declare and decodes it on demand to mono
 * floats. Until open succeeds, read returns 0 and seek returns false. Both work on the one decoder
 * position kept in the handle, so a seek decides where the next read starts. open_ records that
 * the decoder holds a stream which ov_clear still has to close.
 */
#include "platform/assets/sound_file.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/base/text_file.h"

namespace triform {

// Defined here, so the constructor and destructor are too: unique_ptr needs the complete type to
// delete it.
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

// What makes a stream that opened unplayable; "" when nothing does. The rate and the length
// come from the file's headers, so they are checked before anything is sized by them.
std::string problem(const vorbis_info* info, ogg_int64_t total) {
    if (!info || info->channels < 1) return "has no usable stream";
    if (info->rate < SoundFile::kMinRate || info->rate > SoundFile::kMaxRate)
        return "declares a sample rate of " + std::to_string(info->rate) + " Hz (only " +
               std::to_string(SoundFile::kMinRate) + " to " + std::to_string(SoundFile::kMaxRate) +
               " Hz are played)";
    if (total <= 0) return "holds no sound";
    // The rate is at least kMinRate by now, so this never divides by zero. The fraction is
    // dropped: at 44100 Hz, 158759999 frames give 3599 and pass, 158760000 give 3600 and are
    // refused.
    if (total / info->rate >= SoundFile::kMaxSeconds)
        return "declares " + std::to_string(total) + " frames at " + std::to_string(info->rate) +
               " Hz, more than " + std::to_string(SoundFile::kMaxSeconds) + " seconds";
    return {};
}

}  // namespace

SoundFile::SoundFile() = default;

SoundFile::~SoundFile() {
    if (open_) ov_clear(&handle_->file);
}

bool SoundFile::open(const std::filesystem::path& path, std::string& error) {
    // The old stream goes first, so a failed open leaves the object closed, with zero rate and
    // length.
    if (open_) ov_clear(&handle_->file);
    open_ = false;
    rate_ = channels_ = 0;
    frames_ = 0;
    std::uint64_t bytes = 0;
    FileDescriptor d = TextFile::openToRead(path, kMaxFileBytes, bytes, error);
    if (!d.valid()) {
        // The reason arrives as text, so a missing file is recognised by the system's wording for
        // ENOENT.
        if (error == std::strerror(ENOENT))
            error = "is missing";
        else
            error = "cannot be read (" + error + ")";
        return false;
    }
    // If this fails the descriptor stays with d; it is released only after success.
    FILE* stream = ::fdopen(d.get(), "rb");
    if (!stream) {
        error = "cannot be read (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    d.release();  // the stream has it now
    if (!handle_) handle_ = std::make_unique<Handle>();
    // On success vorbisfile owns the stream and ov_clear closes it; on failure it is ours.
    const int code = ov_open(stream, &handle_->file, nullptr, 0);
    if (code != 0) {
        std::fclose(stream);
        error = describe(code);
        return false;
    }
    const vorbis_info* info = ov_info(&handle_->file, -1);
    const ogg_int64_t total = ov_pcm_total(&handle_->file, -1);
    error = problem(info, total);
    if (!error.empty()) {
        ov_clear(&handle_->file);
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
    // One call may give fewer frames than asked, so this repeats until count is met; an end or
    // error midway still returns the frames already written.
    while (done < count) {
        float** pcm = nullptr;
        int section = 0;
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
    // frames_ itself is allowed: it is the end, where nothing is left to read.
    frame = std::clamp<std::int64_t>(frame, 0, frames_);
    return ov_pcm_seek(&handle_->file, frame) == 0;
}

}  // namespace triform
