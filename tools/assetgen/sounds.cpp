/*
 * Composes the music loops and effects by adding notes, sweeps and drum hits to a Buffer. The
 * loops and the fanfare are written in beats and scale degrees, which Song turns into seconds and
 * hertz; the other effects are timed directly in seconds. Hits add up in the buffer, so normalize
 * has to follow the last of them, and the one-shot sounds then call fadeOut. The loops use
 * wrapping buffers and skip the fade, which would leave a dip at the seam. Each call builds its
 * own buffer, and the only shared data are the constant scale tables.
 */
#include "tools/assetgen/sounds.h"

#include <array>
#include <cmath>
#include <vector>

namespace assetgen {

namespace {

// Semitones above the root for each scale degree. The octave arithmetic in Song relies on a scale
// having exactly seven entries.
constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};

// A song's clock and key: beats to seconds, scale degrees to MIDI notes.
struct Song {
    double bpm;
    int root;  // MIDI note of degree 0
    // Held by reference, so the table must outlive the Song; the file-level scales used here do.
    const std::array<int, 7>& scale;

    // At 112 beats a minute, 32 beats last 32 * 60 / 112, about 17.14 s, which is how the menu
    // loop gets its length.
    double beat(double b) const { return b * 60.0 / bpm; }
    int degree(int d) const {
        // The division must round down below zero too, or the scale index would go negative. C++
        // truncates toward zero, and the d - 6 corrects for that: d = -1 gives -7 / 7 = -1 and
        // index 6, d = -7 gives -13 / 7 = -1 and index 0.
        const int octave = (d >= 0 ? d / 7 : (d - 6) / 7);
        return root + 12 * octave + scale[static_cast<std::size_t>(d - 7 * octave)];
    }
    // The shift is in whole octaves, so one degree can serve both bass and melody: with root 60 in
    // major, degree 9 is 60 + 12 + 4 = 76, and a shift of -2 makes it 52.
    double hz(int d, int octaveShift = 0) const { return midiHz(degree(d) + 12 * octaveShift); }
};

// Each note carries its own onset, so a rest is simply a gap between entries and no timing error
// builds up along the phrase.
struct MelodyNote {
    double beat;    // from the start of the phrase
    int degree;     // scale degree
    double length;  // beats
};

void playMelody(Buffer& b, const Song& s, const Instrument& ins, const std::vector<MelodyNote>& m,
                double startBeat, int octaveShift, float velocity) {
    // Notes are held for nine tenths of their written length, so that a repeated pitch is heard as
    // two strikes; the release follows the hold.
    for (const MelodyNote& n : m)
        b.note(ins, s.beat(startBeat + n.beat), s.beat(n.length) * 0.9, s.hz(n.degree, octaveShift),
               velocity);
}

// The triad on a scale degree: degrees d, d + 2, d + 4.
std::array<int, 3> triad(int d) {
    return {d, d + 2, d + 4};
}

// The starting point for most instruments here: a fast attack that drops to a quarter-level
// sustain. Callers change their own copy, and fields not set here, such as vibrato and detune,
// keep Instrument's defaults.
Instrument pluck(Wave w, float gain, float brightness) {
    Instrument i;
    i.wave = w;
    i.attack = 0.004f;
    i.decay = 0.18f;
    i.sustain = 0.25f;
    i.release = 0.12f;
    i.gain = gain;
    i.brightness = brightness;
    return i;
}

}  // namespace

Buffer menuMusic(int rate) {
    const Song s{112, 60, kMajor};
    const int bars = 8;
    Buffer b(rate, s.beat(4.0 * bars), true);
    const std::array<int, 4> chords{0, 4, 5, 3};  // I V vi IV
    const Instrument arp = pluck(Wave::Square, 0.07f, 0.35f);
    Instrument bass = pluck(Wave::Triangle, 0.28f, 1.0f);
    bass.sustain = 0.6f;
    Instrument lead = pluck(Wave::Square, 0.09f, 0.5f);
    lead.sustain = 0.5f;
    lead.vibratoHz = 5.5f;
    lead.vibratoDepth = 0.12f;
    for (int bar = 0; bar < bars; ++bar) {
        const int c = chords[static_cast<std::size_t>(bar % 4)];
        const double at = 4.0 * bar;
        const auto t = triad(c);
        // Eight half-beat steps. On the first chord the degrees are 0, 2, 4, 7, 4, 2, 4, 2.
        const std::array<int, 8> pattern{t[0], t[1], t[2], t[0] + 7, t[2], t[1], t[2], t[1]};
        for (int i = 0; i < 8; ++i)
            b.note(arp, s.beat(at + 0.5 * i), s.beat(0.3),
                   s.hz(pattern[static_cast<std::size_t>(i)]), i % 2 == 0 ? 1.0f : 0.7f);
        // The bass plays the root on the first and third beats, its octave just before the third,
        // and the chord's fifth (c + 4) as a lead into the next bar.
        b.note(bass, s.beat(at), s.beat(0.9), s.hz(c, -2));
        b.note(bass, s.beat(at + 1.5), s.beat(0.4), s.hz(c, -1), 0.7f);
        b.note(bass, s.beat(at + 2), s.beat(0.9), s.hz(c, -2));
        b.note(bass, s.beat(at + 3.5), s.beat(0.4), s.hz(c + 4, -2), 0.7f);
        for (int q = 0; q < 4; ++q) {
            if (q % 2 == 0)
                b.kick(s.beat(at + q), 0.5f);
            else
                b.snare(s.beat(at + q), 0.22f);
            b.hat(s.beat(at + q + 0.5), 0.12f);
        }
    }
    // The tune comes in over the second half, so the loop breathes.
    const std::vector<MelodyNote> tune{{0, 7, 1},  {1, 9, 0.5}, {1.5, 11, 0.5}, {2, 11, 1},
                                       {3, 9, 1},  {4, 8, 1.5}, {5.5, 7, 0.5},  {6, 6, 2},
                                       {8, 9, 1},  {9, 10, 1},  {10, 12, 2},    {12, 10, 1},
                                       {13, 9, 1}, {14, 7, 2}};
    // Beat 16 is the start of the fifth bar. The phrase is 16 beats long, so it fills the loop
    // exactly to beat 32 and its last release wraps to the start.
    playMelody(b, s, lead, tune, 16, 0, 1.0f);
    b.normalize(0.8f);
    return b;
}

Buffer selectionMusic(int rate) {
    const Song s{92, 65, kMajor};
    const int bars = 8;
    Buffer b(rate, s.beat(4.0 * bars), true);
    const std::array<int, 4> chords{0, 5, 1, 4};  // I vi ii V
    Instrument bell = pluck(Wave::Sine, 0.16f, 1.0f);
    bell.decay = 0.5f;
    bell.sustain = 0.1f;
    bell.release = 0.4f;
    Instrument pad;
    pad.wave = Wave::Saw;
    pad.attack = 0.5f;
    pad.decay = 0.5f;
    pad.sustain = 0.8f;
    pad.release = 0.6f;
    pad.gain = 0.05f;
    pad.brightness = 0.08f;
    pad.detune = 0.12f;
    Instrument bass = pluck(Wave::Sine, 0.3f, 1.0f);
    bass.sustain = 0.7f;
    for (int bar = 0; bar < bars; ++bar) {
        const int c = chords[static_cast<std::size_t>(bar % 4)];
        const double at = 4.0 * bar;
        const auto t = triad(c);
        // A bar lasts about 2.61 s, while the pad is held 2.35 s and releases for 0.6 s, so each
        // chord fades out under the slow attack of the next.
        for (int v : t) b.note(pad, s.beat(at), s.beat(3.6), s.hz(v, -1));
        const std::array<int, 8> pattern{t[0] + 7,  t[2], t[1] + 7, t[2],
                                         t[0] + 14, t[2], t[1] + 7, t[2]};
        for (int i = 0; i < 8; ++i)
            b.note(bell, s.beat(at + 0.5 * i), s.beat(0.2),
                   s.hz(pattern[static_cast<std::size_t>(i)]), i == 0 ? 1.0f : 0.6f);
        b.note(bass, s.beat(at), s.beat(1.8), s.hz(c, -2));
        b.note(bass, s.beat(at + 2.5), s.beat(1.2), s.hz(c + 4, -2), 0.6f);
        for (int q = 0; q < 4; ++q) b.hat(s.beat(at + q + 0.5), 0.06f);
    }
    b.normalize(0.75f);
    return b;
}

Buffer levelMusic(int rate) {
    const Song s{132, 57, kMinor};
    const int bars = 8;
    Buffer b(rate, s.beat(4.0 * bars), true);
    const std::array<int, 4> chords{0, 5, 2, 6};  // i VI III VII
    Instrument bass = pluck(Wave::Saw, 0.22f, 0.25f);
    bass.decay = 0.12f;
    bass.sustain = 0.4f;
    bass.release = 0.05f;
    Instrument lead = pluck(Wave::Square, 0.1f, 0.45f);
    lead.sustain = 0.55f;
    lead.vibratoHz = 6;
    lead.vibratoDepth = 0.15f;
    Instrument stab = pluck(Wave::Saw, 0.05f, 0.3f);
    stab.detune = 0.1f;
    for (int bar = 0; bar < bars; ++bar) {
        const int c = chords[static_cast<std::size_t>(bar % 4)];
        const double at = 4.0 * bar;
        // Eight bass notes a bar, with every fourth one an octave higher. Hold and release take
        // about 0.21 s of the 0.227 s step, so neighbouring notes stay separate.
        for (int e = 0; e < 8; ++e)
            b.note(bass, s.beat(at + 0.5 * e), s.beat(0.35), s.hz(c, e % 4 == 3 ? -1 : -2),
                   e % 2 == 0 ? 1.0f : 0.75f);
        for (int v : triad(c)) {
            b.note(stab, s.beat(at + 0.5), s.beat(0.2), s.hz(v));
            b.note(stab, s.beat(at + 2.5), s.beat(0.2), s.hz(v));
        }
        for (int q = 0; q < 4; ++q) {
            b.kick(s.beat(at + q), 0.55f);
            if (q % 2 == 1) b.snare(s.beat(at + q), 0.25f);
        }
        for (int h = 0; h < 16; ++h) b.hat(s.beat(at + 0.25 * h), h % 2 == 0 ? 0.1f : 0.05f);
    }
    const std::vector<MelodyNote> riff{{0, 7, 0.5},   {0.5, 7, 0.5}, {1, 9, 0.5},   {1.5, 7, 0.5},
                                       {2, 11, 1},    {3, 10, 1},    {4, 9, 0.5},   {4.5, 9, 0.5},
                                       {5, 10, 0.5},  {5.5, 9, 0.5}, {6, 7, 2},     {8, 9, 0.5},
                                       {8.5, 9, 0.5}, {9, 11, 0.5},  {9.5, 9, 0.5}, {10, 13, 1},
                                       {11, 12, 1},   {12, 11, 1},   {13, 10, 1},   {14, 8, 2}};
    // The 16-beat riff is played twice to fill the loop, louder the second time.
    playMelody(b, s, lead, riff, 0, 0, 0.8f);
    playMelody(b, s, lead, riff, 16, 0, 1.0f);
    b.normalize(0.8f);
    return b;
}

Buffer buttonClick(int rate) {
    Buffer b(rate, 0.2);
    Instrument tick = pluck(Wave::Sine, 0.6f, 1.0f);
    tick.attack = 0.002f;
    tick.decay = 0.04f;
    // Without sustain the tick is silent once attack and decay are over, after 0.042 s, so it ends
    // within its 0.05 s sweep.
    tick.sustain = 0;
    tick.release = 0.02f;
    b.sweep(tick, 0, 0.05, 1800, 900);
    // Copied after the envelope has been shortened, so the body is as brief as the tick.
    Instrument body = tick;
    body.wave = Wave::Triangle;
    body.gain = 0.3f;
    b.note(body, 0.004, 0.03, 600);
    b.hat(0, 0.25f);
    b.normalize(0.7f);
    b.fadeOut(0.02);
    return b;
}

Buffer levelComplete(int rate) {
    const Song s{150, 72, kMajor};
    Buffer b(rate, 3.5);
    Instrument brass = pluck(Wave::Saw, 0.14f, 0.35f);
    brass.attack = 0.02f;
    brass.sustain = 0.7f;
    brass.release = 0.25f;
    brass.detune = 0.08f;
    Instrument bell = pluck(Wave::Sine, 0.12f, 1.0f);
    bell.decay = 0.6f;
    bell.sustain = 0.05f;
    bell.release = 0.8f;
    const std::vector<MelodyNote> fanfare{{0, 0, 0.5},   {0.5, 2, 0.5}, {1, 4, 0.5},
                                          {1.5, 7, 1.5}, {3, 4, 0.5},   {3.5, 7, 3}};
    playMelody(b, s, brass, fanfare, 0, 0, 1.0f);
    playMelody(b, s, bell, fanfare, 0, 1, 0.7f);
    // The melody's last note starts at beat 3.5, which is 1.4 s at this tempo. The chord, the low
    // root and both drums land on the same moment.
    for (int v : {0, 2, 4}) b.note(brass, s.beat(3.5), s.beat(3), s.hz(v, -1), 0.6f);
    b.note(brass, s.beat(3.5), s.beat(3), s.hz(0, -2), 0.7f);
    // Bell sparkle over the chord, a tenth of a second apart: degrees 7, 9, 11, then the same
    // again.
    for (int i = 0; i < 6; ++i)
        b.note(bell, s.beat(3.5 + 0.25 * i), 0.05, s.hz(7 + i % 3 * 2, 1), 0.5f);
    b.snare(s.beat(3.5), 0.4f);
    b.kick(s.beat(3.5), 0.6f);
    b.normalize(0.8f);
    b.fadeOut(0.4);
    return b;
}

Buffer levelFail(int rate) {
    Buffer b(rate, 3.0);
    Instrument horn = pluck(Wave::Saw, 0.2f, 0.25f);
    horn.attack = 0.03f;
    horn.sustain = 0.8f;
    horn.release = 0.15f;
    horn.glide = -0.6f;
    const std::array<int, 4> notes{67, 66, 65, 64};  // G, F#, F, E: the sad slide
    // Only the first three notes are played here; the fourth needs its own instrument. Each lasts
    // 0.35 s plus 0.15 s of release against a step of 0.45 s, so they run slightly into each
    // other.
    for (std::size_t i = 0; i < 3; ++i)
        b.note(horn, 0.45 * static_cast<double>(i), 0.35, midiHz(notes[i]));
    Instrument last = horn;
    last.vibratoHz = 5;
    last.vibratoDepth = 0.5f;
    last.glide = -1.5f;
    last.release = 0.5f;
    // 1.35 s is the fourth 0.45 s step. Hold and release end at 2.95 s, just inside the 3 s
    // buffer.
    b.note(last, 1.35, 1.1, midiHz(notes[3]));
    b.note(pluck(Wave::Triangle, 0.3f, 1.0f), 1.35, 1.0, midiHz(notes[3] - 24));
    b.normalize(0.8f);
    b.fadeOut(0.3);
    return b;
}

Buffer coinCount(int rate) {
    Buffer b(rate, 1.2);
    Instrument ping = pluck(Wave::Square, 0.15f, 0.6f);
    ping.decay = 0.08f;
    ping.sustain = 0.3f;
    ping.release = 0.06f;
    double t = 0;
    double gap = 0.13;
    while (t < 1.0) {
        b.note(ping, t, 0.03, midiHz(83));          // B5
        b.note(ping, t + 0.035, 0.05, midiHz(88));  // E6
        t += gap;
        // Gaps shrink by a tenth, 0.13, 0.117, 0.1053 and so on, until the 0.07 s floor keeps the
        // pings apart. The twelfth and last starts near 0.96 s, which leaves it room to ring out
        // before the end.
        gap = std::max(0.07, gap * 0.9);
    }
    b.normalize(0.7f);
    b.fadeOut(0.1);
    return b;
}

namespace {

// A metal clank: a burst of noise over two clashing tones.
void clank(Buffer& b, double at, float gain) {
    // The gain scales both the tones and the noise, so a louder clank keeps the same balance.
    Instrument metal = pluck(Wave::Square, 0.12f * gain, 0.7f);
    metal.decay = 0.06f;
    metal.sustain = 0;
    metal.release = 0.05f;
    b.note(metal, at, 0.02, 523);
    b.note(metal, at, 0.02, 741);
    b.snare(at, 0.3f * gain);
}

// Returns the buffer neither normalized nor faded, because the callers still add clanks and drums
// to it.
Buffer servo(int rate, double seconds, double hz0, double hz1) {
    Buffer b(rate, seconds);
    Instrument whine;
    whine.wave = Wave::Saw;
    whine.attack = 0.05f;
    whine.sustain = 0.9f;
    whine.release = 0.1f;
    whine.gain = 0.12f;
    whine.brightness = 0.3f;
    whine.vibratoHz = 30;
    whine.vibratoDepth = 0.3f;
    whine.detune = 7;  // a fifth above: the hum of two motors
    // The sweep covers three quarters of the buffer and leaves the rest to the closing sounds: in
    // toRobot it ends at about 0.94 s, just before the heavy clank at 1.0 s.
    b.sweep(whine, 0, seconds * 0.75, hz0, hz1);
    return b;
}

}  // namespace

Buffer toRobot(int rate) {
    Buffer b = servo(rate, 1.25, 110, 330);
    for (double at : {0.15, 0.45, 0.75}) clank(b, at, 0.8f);
    clank(b, 1.0, 1.2f);
    b.kick(1.0, 0.6f);
    b.normalize(0.8f);
    b.fadeOut(0.15);
    return b;
}

Buffer toCar(int rate) {
    Buffer b = servo(rate, 1.5, 330, 110);
    for (double at : {0.1, 0.4, 0.7}) clank(b, at, 0.8f);
    b.kick(0.95, 0.5f);
    // The engine catches: a low pulsing growl that revs up.
    Instrument engine;
    engine.wave = Wave::Square;
    engine.attack = 0.05f;
    engine.sustain = 1;
    engine.release = 0.2f;
    engine.gain = 0.18f;
    engine.brightness = 0.12f;
    engine.vibratoHz = 18;
    engine.vibratoDepth = 1.0f;
    // The engine starts while the servo is still falling and runs to the very end, 0.95 + 0.55 =
    // 1.5 s, so the fade below is what closes the sound.
    b.sweep(engine, 0.95, 0.55, 55, 95);
    b.normalize(0.8f);
    b.fadeOut(0.2);
    return b;
}

Buffer trafficJam(int rate) {
    Buffer b(rate, 6.0);
    Instrument idle;
    idle.wave = Wave::Square;
    idle.attack = 0.4f;
    idle.sustain = 1;
    idle.release = 0.6f;
    idle.gain = 0.08f;
    idle.brightness = 0.06f;
    idle.vibratoHz = 11;
    idle.vibratoDepth = 0.8f;
    b.note(idle, 0, 5.0, 42);
    // A different wobble rate and pitch for the second engine keep the two from pulsing in step.
    idle.vibratoHz = 14;
    b.note(idle, 0.2, 4.8, 51);
    Instrument horn = pluck(Wave::Square, 0.1f, 0.4f);
    horn.attack = 0.01f;
    horn.sustain = 0.9f;
    horn.release = 0.05f;
    struct Honk {
        double at, length, hz;
    };
    const std::array<Honk, 9> honks{{{0.3, 0.5, 415},
                                     {1.1, 0.15, 349},
                                     {1.3, 0.15, 349},
                                     {2.0, 0.8, 392},
                                     {2.9, 0.2, 466},
                                     {3.4, 0.6, 330},
                                     {4.2, 0.15, 415},
                                     {4.4, 0.4, 415},
                                     {5.0, 0.3, 370}}};
    for (const Honk& h : honks) {
        b.note(horn, h.at, h.length, h.hz);
        // A factor of 1.26 is about four semitones: 415 Hz is paired with roughly 523 Hz.
        b.note(horn, h.at, h.length, h.hz * 1.26);  // car horns sound a third together
    }
    b.normalize(0.75f);
    // The last honk is over by 5.35 s, so the fade, which begins at 5.4 s, takes only the tail of
    // the engines.
    b.fadeOut(0.6);
    return b;
}

}  // namespace assetgen
