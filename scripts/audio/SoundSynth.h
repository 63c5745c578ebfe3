#pragma once
// The generator kit behind most of the game's sounds: AudioDirector computes
// them once at start-up, sample by sample, and packs each into a 16-bit mono
// wave. Every generator returns n = whole part of (seconds × RATE) real
// samples, nominally -1..1; sample i lies at t = i / RATE.
//
// Oscillator phases come from the absolute time: a tone of frequency f has
// phase f × t, and where f changes over time we still multiply its current
// value by t rather than integrating. That gives the sweeps their particular
// warble, and the sounds are tuned around it.
//
// Noise is drawn from the game's shared unseeded random source, so every take
// of a sound differs from the last. That source belongs to the main thread: a
// thread that synthesises in the background draws from a source of its own
// (NoiseSource) seeded from it.
#include <memory>
#include <vector>

#include "engine/audio/AudioStream.h"
#include "engine/core/Rng.h"

class SoundSynth {
public:
    static constexpr int RATE = 22050;
    // Full scale of a packed sample (not 32767: a little headroom).
    static constexpr double FULL_SCALE = 32000.0;
    // Silent samples written after the end of a looping wave.
    static constexpr int LOOP_PAD = 32;

    using Buffer = std::vector<double>;

    // Clamps to -1..1, scales by 32000 and cuts toward zero. A looping wave
    // loops from sample 0 to n and has LOOP_PAD silent samples after n.
    static std::shared_ptr<eng::AudioStream> _wav(const Buffer& samples, bool loop = false);

    static double _midi(double note);
    static double _saw(double phase);
    static double _square(double phase, double duty = 0.5);
    static double _tri(double phase);
    static double _blip_env(double t, double length);
    // A fresh uniform value in -1..1.
    static double _noise();
    // While one lives, this thread's noise comes from `rng`.
    class NoiseSource {
    public:
        explicit NoiseSource(eng::Rng& rng);
        ~NoiseSource();
        NoiseSource(const NoiseSource&) = delete;
        NoiseSource& operator=(const NoiseSource&) = delete;

    private:
        eng::Rng* _previous;
    };
    static int _samples_for(double seconds);

    static Buffer _make_wind(double seconds);
    static Buffer _make_drone(double seconds);
    static Buffer _make_siren(double seconds);
    static Buffer _make_alarm(double seconds);
    static Buffer _make_crackle(double seconds);
    static Buffer _make_whisper(double seconds);

    static Buffer _make_chiptune();
    static Buffer _make_heartbeat();
    static Buffer _make_thunder();
    static Buffer _make_knock();
    static Buffer _make_blip();
    static Buffer _make_click();
    static Buffer _make_step();
    static Buffer _make_flip();
    static Buffer _make_pickup();
    static Buffer _make_wrong();
    static Buffer _make_hurt();
    static Buffer _make_door();
    static Buffer _make_tear();
    static Buffer _make_growl();
    static Buffer _make_fragment();
    static Buffer _make_stinger();

    // The 2D view's tune: 64 steps of 0.125 s, MIDI notes, -1 = rest.
    static const int CHIP_LEAD[64];
    static const int CHIP_BASS[64];
};
