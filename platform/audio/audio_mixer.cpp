/*
 * Turns the world's playing sources into one stereo block per mix() call. Each call gathers
 * sources and listeners, matches sources to voices, drops the voices left unclaimed, then adds the
 * rest into the buffer and limits the sum. A source's own clock places its voice only at a start,
 * a resume or a change of clip; between those the voice's cursor runs by itself in clip frames.
 * Clips are cached by file name and shared, while a streamed clip's reader and decoded block
 * belong to the voice.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/asset_check.h"
#include "platform/audio/audio_listener.h"
#include "platform/scene/world.h"

namespace triform {

namespace {
constexpr int kBlock = 4096;  // frames a stream decodes at a time
}

struct AudioMixer::Clip {
    bool bad = false;
    bool streamed = false;
    int rate = 0;
    std::int64_t frames = 0;
    std::vector<float> pcm;  // whole clip, when not streamed
    std::filesystem::path path;
};

struct AudioMixer::Voice {
    Ref<AudioSource> source;
    const AudioClip* asset = nullptr;  // the clip asset the voice was started with
    std::shared_ptr<const Clip> clip;
    // -1 matches no playing source's count, so the mix() that makes a voice also places its
    // cursor.
    int playCount = -1;
    double cursor = 0;  // clip frames
    // A finished voice is kept while its source still plays or is paused. Dropping it would make
    // the next mix() start a new one for the same play.
    bool finished = false;
    bool seen = false;
    float gain = 0;  // the gain the last block ended on
    // Streaming: a reader and the block it decoded last.
    std::unique_ptr<SoundFile> stream;
    std::vector<float> block;
    std::int64_t blockStart = 0;
    int blockLength = 0;
    std::int64_t readPosition = 0;  // where the reader stands
};

AudioMixer::AudioMixer(std::filesystem::path scenesDir, std::function<void(std::string_view)> log,
                       int sampleRate)
    : scenesDir_(std::move(scenesDir)), log_(std::move(log)), rate_(std::max(1, sampleRate)) {
    voices_.reserve(32);
    sources_.reserve(64);
}

AudioMixer::~AudioMixer() = default;

int AudioMixer::voiceCount() const {
    return static_cast<int>(voices_.size());
}

int AudioMixer::streamCount() const {
    int n = 0;
    for (const auto& v : voices_) n += v->stream && v->stream->isOpen();
    return n;
}

std::shared_ptr<const AudioMixer::Clip> AudioMixer::clipFor(const AudioClip& asset) {
    // Bad clips are cached too, so a missing file is tried and logged once. Whether a clip streams
    // is also settled at its first load; a later setStreamSeconds() does not change it.
    if (auto it = clips_.find(asset.file); it != clips_.end()) return it->second;
    auto clip = std::make_shared<Clip>();
    clip->path = scenesDir_ / asset.file;
    SoundFile file;
    std::string problem;
    if (asset.file.empty()) {
        clip->bad = true;
        if (log_) log_(AssetCheck::clipMessage(asset, "(no file named)"));
    } else if (!file.open(clip->path, problem)) {
        clip->bad = true;
        if (log_) log_(AssetCheck::clipMessage(asset, problem));
    } else {
        clip->rate = file.rate();
        clip->frames = file.frames();
        clip->streamed = file.seconds() > streamSeconds_;
        if (!clip->streamed) {
            clip->pcm.resize(static_cast<std::size_t>(clip->frames));
            std::int64_t done = 0;
            while (done < clip->frames) {
                const int want =
                    static_cast<int>(std::min<std::int64_t>(kBlock, clip->frames - done));
                const int got = file.read(clip->pcm.data() + done, want);
                if (got <= 0) break;
                done += got;
            }
            // A file damaged part-way plays what could be read, then silence.
            if (done < clip->frames) {
                if (log_) log_(AssetCheck::clipMessage(asset, "is damaged part-way"));
                std::fill(clip->pcm.begin() + done, clip->pcm.end(), 0.0f);
            }
        }
    }
    clips_[asset.file] = clip;
    return clip;
}

// Decodes the block that starts at `frame`. Blocks in sequence need no seek; a jump, such as a
// loop's return to 0, does. A reader that failed to open stays in place, closed, so the file is
// not tried again for every sample.
bool AudioMixer::fill(Voice& v, std::int64_t frame) {
    if (!v.stream) {
        v.stream = std::make_unique<SoundFile>();
        std::string problem;
        if (!v.stream->open(v.clip->path, problem)) return false;
        v.block.resize(kBlock);
        v.readPosition = 0;
    }
    if (!v.stream->isOpen()) return false;
    if (frame != v.readPosition) {
        if (!v.stream->seek(frame)) return false;
        v.readPosition = frame;
    }
    v.blockStart = frame;
    v.blockLength = v.stream->read(v.block.data(), kBlock);
    v.readPosition += v.blockLength;
    return v.blockLength > 0;
}

void AudioMixer::mixVoice(Voice& v, float* out, int frames, float gainFrom, float gainTo) {
    const Clip& c = *v.clip;
    AudioSource* s = v.source.get();
    // Clip frames per output frame: a 22050 Hz clip in a 44100 Hz mix at pitch 2 steps 0.5 x 2 =
    // 1.
    const double step =
        static_cast<double>(c.rate) / rate_ * (s ? static_cast<double>(s->effectivePitch()) : 1.0);
    const bool loop = s && s->loop;
    const double length = static_cast<double>(c.frames);
    auto sample = [&](std::int64_t k) -> float {
        // In a loop the frame after the last is frame 0, so interpolation runs across the join; a
        // one-shot blends into silence.
        if (k >= c.frames) {
            if (!loop) return 0.0f;
            k -= c.frames;
        }
        if (!c.streamed) return c.pcm[static_cast<std::size_t>(k)];
        // A step below 1 can need frame 4095 again after 4096 was fetched; fill() then seeks back,
        // and the new block from 4095 holds both.
        if (k < v.blockStart || k >= v.blockStart + v.blockLength) {
            if (!fill(v, k)) return 0.0f;
        }
        return v.block[static_cast<std::size_t>(k - v.blockStart)];
    };
    for (int i = 0; i < frames; ++i) {
        const auto k = static_cast<std::int64_t>(v.cursor);
        const auto frac = static_cast<float>(v.cursor - static_cast<double>(k));
        const float s0 = sample(k);
        const float s1 = sample(k + 1);
        // The first frame gets gainFrom and the last falls just short of gainTo, where the next
        // block begins: going from 0 to 1 over 512 frames, frame 256 gets 0.5.
        const float g = gainFrom + (gainTo - gainFrom) * static_cast<float>(i) / frames;
        const float value = (s0 + (s1 - s0) * frac) * g;
        out[2 * i] += value;
        out[2 * i + 1] += value;
        v.cursor += step;
        if (v.cursor >= length) {
            if (!loop) {
                v.finished = true;
                return;
            }
            // fmod keeps the fraction past the end and copes with a step longer than the clip.
            v.cursor = std::fmod(v.cursor, length);
        }
    }
}

void AudioMixer::mix(World& world, float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);

    sources_.clear();
    int listeners = 0, hearing = 0;
    world.forEachObject([&](SceneObject& o) {
        for (const auto& c : o.components()) {
            if (auto* s = dynamic_cast<AudioSource*>(c.get())) {
                sources_.push_back(s);
            } else if (auto* l = dynamic_cast<AudioListener*>(c.get())) {
                ++listeners;
                hearing += l->isActiveAndEnabled();
            }
        }
    });
    const bool heard = audible() && (listeners == 0 || hearing > 0);
    const float master = heard ? world.listenerVolume() : 0.0f;
    const bool frozen = world.time().timeScale() <= 0;

    for (auto& v : voices_) v->seen = false;
    for (AudioSource* s : sources_) {
        const bool playing = s->isPlaying() && s->clip;
        if (!playing && !s->isPaused()) continue;  // stopped: its voice, if any, ends below
        Voice* voice = nullptr;
        const Ref<AudioSource> ref(s);
        for (auto& v : voices_)
            if (v->source == ref) voice = v.get();
        if (!voice) {
            if (!playing) continue;
            const std::shared_ptr<const Clip> clip = clipFor(*s->clip);
            if (clip->bad) continue;
            voices_.push_back(std::make_unique<Voice>());
            voice = voices_.back().get();
            voice->source = ref;
            voice->clip = clip;
            voice->asset = s->clip.get();
        }
        voice->seen = true;
        if (!playing) continue;  // paused: holds its place
        // A new play count means a start, restart or resume. A changed clip needs new data as
        // well, and the reader and block of the old file must go with it.
        if (voice->playCount != s->playCount() || voice->asset != s->clip.get()) {
            if (voice->asset != s->clip.get()) {
                const std::shared_ptr<const Clip> clip = clipFor(*s->clip);
                if (clip->bad) {
                    // Left unseen, the voice is erased below and the old clip stops sounding.
                    voice->seen = false;
                    continue;
                }
                voice->clip = clip;
                voice->asset = s->clip.get();
                voice->stream.reset();
                voice->blockLength = 0;
            }
            voice->playCount = s->playCount();
            // The source's clock runs by the length the scene declares; a file of another
            // length is placed by wrapping (looped) or ends (once).
            const double clipFrames = static_cast<double>(voice->clip->frames);
            // With the source at 5 s and a 3 s file at 44100 Hz, `at` is 220500 against 132300
            // frames: a loop goes on from 88200, a one-shot lands on its end and mixVoice()
            // finishes it.
            const double at = static_cast<double>(s->time()) * voice->clip->rate;
            voice->cursor = s->loop ? std::fmod(at, clipFrames) : std::min(clipFrames, at);
            voice->finished = false;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const std::unique_ptr<Voice>& v) { return !v->seen; }),
                  voices_.end());

    for (auto& v : voices_) {
        AudioSource* s = v->source.get();
        const bool running = s && s->isPlaying() && !frozen && !v->finished;
        // The volume field can be set without going through setVolume(), so it is clamped here as
        // well.
        const float target = running ? std::clamp(s->volume, 0.0f, 1.0f) * master : 0.0f;
        // A muted voice is still mixed at gain 0, so its cursor keeps moving. One that has just
        // paused or frozen gets a last block that fades to 0; after a pause, the play count raised
        // by the resume places the cursor afresh.
        if (!v->finished && (running || v->gain > 0)) mixVoice(*v, out, frames, v->gain, target);
        v->gain = running ? target : 0.0f;
    }
    for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(frames); ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace triform
