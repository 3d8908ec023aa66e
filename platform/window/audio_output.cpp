/*
 * Turns real frame time into sound queued on an SDL device. open() starts the device and hands its
 * rate to the mixer; each tick() then works out how many sample frames are owed, updates the mute
 * inputs, mixes and queues.
 */
#include "platform/window/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace triform {

namespace {
constexpr int kBytesPerFrame = 2 * static_cast<int>(sizeof(float));
}

std::unique_ptr<AudioOutput> AudioOutput::open(const AudioOutputOptions& options,
                                               std::string& error) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = options.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the frame, never pulled from another thread
    SDL_AudioSpec have{};
    // The 0 allows no changes to the format, so SDL converts for a device that differs and the
    // mixer can keep writing stereo floats.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        error = std::string("no sound device: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<AudioOutput> out(new AudioOutput(options, device, have.freq));
    // SDL opens devices paused; without this the queue would never play.
    SDL_PauseAudioDevice(device, 0);
    return out;
}

AudioOutput::AudioOutput(const AudioOutputOptions& options, unsigned device, int rate)
    : options_(options), device_(device), mixer_(options.scenesDir, options.log, rate) {}

AudioOutput::~AudioOutput() {
    SDL_CloseAudioDevice(device_);
}

void AudioOutput::tick(World& world, double realSeconds) {
    const int rate = mixer_.sampleRate();
    // At 44100 Hz a frame of 0.0167 s owes 736.47: 736 are queued now and 0.47 is carried, so
    // rounding never adds up to drift.
    const double owed = std::max(0.0, realSeconds) * rate + carry_;
    int frames = static_cast<int>(std::floor(owed));
    carry_ = owed - frames;
    if (!options_.exactTiming) {
        const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_)) / kBytesPerFrame;
        // With a lead of 4410 and 3000 queued, a share of 736 is raised to 1410. Above 17640
        // queued, the share is dropped, not carried over.
        const int lead = static_cast<int>(options_.leadSeconds * rate);
        if (queued + frames < lead) frames = lead - queued;  // after a hitch: no gap
        if (queued > 4 * lead) frames = 0;                   // the device is behind: let it drain
    }
    // Set before the early return, so the mute inputs stay current on ticks that mix nothing.
    mixer_.setFocused(!options_.muteWithoutFocus || SDL_GetKeyboardFocus() != nullptr);
    mixer_.setAdCovering(options_.adCovering && options_.adCovering());
    if (frames <= 0) return;
    block_.resize(2 * static_cast<std::size_t>(frames));
    mixer_.mix(world, block_.data(), frames);
    SDL_QueueAudio(device_, block_.data(), static_cast<Uint32>(frames * kBytesPerFrame));
}

void AudioOutput::hold(bool held) {
    SDL_PauseAudioDevice(device_, held ? 1 : 0);
}

void AudioOutput::drain(double maxSeconds) {
    // A held device does not empty its queue, so release it first or this waits the full
    // maxSeconds.
    const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(maxSeconds * 1000);
    while (SDL_GetQueuedAudioSize(device_) > 0 && SDL_GetTicks64() < until) SDL_Delay(5);
}

}  // namespace triform
