/*
 * Checks the sound generators by working out their samples a second time in the test and comparing
 * the two. The oscillators, note pitch, envelope and sample packing are pinned first, because the
 * later formulas are built from those same helpers. Sample i stands for i / RATE seconds
 * throughout. Noise comes from the shared random source unless a NoiseSource redirects the current
 * thread, so the sample-by-sample comparison reseeds that source and must draw from it in the
 * generator's own order. Tests that do not reseed hold noisy samples to bounds, or only expect two
 * takes to differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/Rng.h"
#include "scripts/audio/SoundSynth.h"

using S = SoundSynth;

namespace {
constexpr double TAU = 6.283185307179586;
// The cast comes before the division so the result keeps its fraction of a second: sample 2205 is
// 0.1 s, not 0.
double at(int i) { return static_cast<double>(i) / S::RATE; }
}  // namespace

TEST(SoundSynth, OscillatorsMidiAndEnvelope) {
    // The square is +1 while the fractional phase is below the duty and -1 after it: 0.3 lies past
    // 0.25, 0.2 does not.
    EXPECT_EQ(S::_square(0.3, 0.25), -1.0);
    EXPECT_EQ(S::_square(0.2, 0.25), 1.0);
    EXPECT_EQ(S::_square(1.2, 0.25), 1.0);  // phase wraps every cycle
    EXPECT_DOUBLE_EQ(S::_tri(0.25), 0.0);
    EXPECT_DOUBLE_EQ(S::_tri(0.0), 1.0);
    EXPECT_DOUBLE_EQ(S::_tri(0.5), -1.0);
    EXPECT_DOUBLE_EQ(S::_saw(1.5), 0.0);
    EXPECT_DOUBLE_EQ(S::_saw(2.0), -1.0);
    EXPECT_DOUBLE_EQ(S::_saw(-0.25), 0.5);  // frac of a negative phase still rises 0..1
    // Note 69 is the 440 Hz reference and twelve notes double the pitch, so 81 gives 880.
    EXPECT_DOUBLE_EQ(S::_midi(69), 440.0);
    EXPECT_DOUBLE_EQ(S::_midi(81), 880.0);
    EXPECT_NEAR(S::_midi(60), 261.6256, 1e-3);

    EXPECT_EQ(S::_blip_env(0.0, 0.16), 0.0);
    EXPECT_NEAR(S::_blip_env(0.16, 0.16), 0.0, 1e-12);
    // One fourteenth of the length is where the attack has finished: x = 1/14 leaves only the fall
    // 1 - x², which is 1 - 1/196. The next two lines check that the envelope is lower both halfway
    // up the attack and later in the fall.
    EXPECT_NEAR(S::_blip_env(0.16 / 14, 0.16), 1.0 - 1.0 / 196, 1e-12);
    EXPECT_LT(S::_blip_env(0.16 / 28, 0.16), S::_blip_env(0.16 / 14, 0.16));
    EXPECT_LT(S::_blip_env(0.16 / 2, 0.16), S::_blip_env(0.16 / 14, 0.16));
    EXPECT_EQ(S::_blip_env(1.0, 0.16), 0.0);     // past the end stays 0
    EXPECT_EQ(S::_blip_env(0.001, 0.0), 0.0);  // a zero length counts as 1 ms: x = 1, the end
}

TEST(SoundSynth, WavClampsScalesAndCutsTowardZero) {
    // Input is limited to -1..1, multiplied by 32000 and cut to an integer. The two tiny values
    // become 0.32 and -0.32; both must give 0, where rounding down would turn the second into -1.
    auto w = S::_wav({1.0, -1.0, 2.5, -7.0, 0.5, -0.5, 0.99999, 1e-5, -1e-5});
    ASSERT_EQ(w->frames(), 9);
    const auto& p = w->samples();
    EXPECT_EQ(p[0], 32000);
    EXPECT_EQ(p[1], -32000);
    EXPECT_EQ(p[2], 32000);
    EXPECT_EQ(p[3], -32000);
    EXPECT_EQ(p[4], 16000);
    EXPECT_EQ(p[5], -16000);
    EXPECT_EQ(p[6], 31999);  // 31999.68 cut, not rounded
    EXPECT_EQ(p[7], 0);
    EXPECT_EQ(p[8], 0);
    EXPECT_EQ(w->rate(), 22050);
    EXPECT_EQ(w->channels(), 1);
    EXPECT_FALSE(w->loop());
}

TEST(SoundSynth, LoopingWaveHasPaddingAfterItsLoopEnd) {
    // A constant non-zero level makes the border between sound and padding visible: 0.75 packs to
    // 24000, while padding is 0.
    S::Buffer b(static_cast<size_t>(S::_samples_for(1.5)), 0.75);
    ASSERT_EQ(b.size(), 33075u);

    auto once = S::_wav(b, false);
    EXPECT_EQ(once->frames(), 33075);
    EXPECT_FALSE(once->loop());

    auto looped = S::_wav(b, true);
    EXPECT_EQ(looped->frames(), 33075 + 32);
    EXPECT_TRUE(looped->loop());
    EXPECT_EQ(looped->loop_begin(), 0);
    // The loop end stays at the sound's own length, so the 32 extra frames lie outside the loop
    // and are not heard as a gap on each pass.
    EXPECT_EQ(looped->loop_end(), 33075);
    for (int i = 33075; i < 33075 + 32; ++i) EXPECT_EQ(looped->samples()[i], 0) << i;
    // The last real frame keeps its level, which shows the padding is appended and does not
    // overwrite the end of the sound.
    EXPECT_EQ(looped->samples()[33074], 24000);
}

TEST(SoundSynth, GeneratorLengths) {
    struct Case {
        const char* name;
        // Generators that take a length are wrapped in a lambda that fixes it; those without
        // parameters are passed directly.
        std::function<S::Buffer()> make;
        size_t n;
    };
    // n = whole part of seconds × 22050, in floating point as written
    // (1.4 s gives 30869 and 0.7 s 15434 for that reason).
    const Case cases[] = {
        {"wind 6", [] { return S::_make_wind(6.0); }, 132300},
        {"chiptune", S::_make_chiptune, 176400},
        {"heartbeat", S::_make_heartbeat, 44100},
        {"drone 6", [] { return S::_make_drone(6.0); }, 132300},
        {"siren 4", [] { return S::_make_siren(4.0); }, 88200},
        {"alarm 1.5", [] { return S::_make_alarm(1.5); }, 33075},
        {"crackle 3", [] { return S::_make_crackle(3.0); }, 66150},
        {"whisper 2", [] { return S::_make_whisper(2.0); }, 44100},
        {"thunder", S::_make_thunder, 74970},
        {"knock", S::_make_knock, 35280},
        {"blip", S::_make_blip, 1984},
        {"click", S::_make_click, 1102},
        {"step", S::_make_step, 3528},
        {"flip", S::_make_flip, 5512},
        {"pickup", S::_make_pickup, 8820},
        {"wrong", S::_make_wrong, 11025},
        {"hurt", S::_make_hurt, 11025},
        {"door", S::_make_door, static_cast<size_t>(1.4 * 22050)},
        {"tear", S::_make_tear, static_cast<size_t>(0.7 * 22050)},
        {"growl", S::_make_growl, 26460},
        {"fragment", S::_make_fragment, 22050},
        {"stinger", S::_make_stinger, 22050},
    };
    // Only size and rough level are checked here, so no seed is needed. The upper limit is 1.5 and
    // not 1 because a raw buffer may overshoot full scale; _wav clamps it when packing.
    for (const Case& c : cases) {
        const S::Buffer b = c.make();
        EXPECT_EQ(b.size(), c.n) << c.name;
        double peak = 0.0;
        for (double v : b) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.005) << c.name << " is silent";
        EXPECT_LT(peak, 1.5) << c.name << " is far beyond full scale";
    }
    // Zero seconds must give an empty buffer, not a single sample.
    EXPECT_EQ(S::_make_wind(0.0).size(), 0u);
}

TEST(SoundSynth, NoiseFreeGeneratorsFollowTheirFormulas) {
    // Sample values computed straight from the formulas.
    const S::Buffer blip = S::_make_blip();
    // At 880 Hz half a cycle ends at about sample 12.5, so 12 and 13 sit on either side of the
    // square's first flip. 1983 is the last of the 1984 samples.
    for (int i : {0, 10, 12, 13, 500, 1983}) {
        const double t = at(i);
        EXPECT_NEAR(blip[i], 0.16 * S::_square(880 * t) * std::exp(-30 * t), 1e-12) << i;
    }
    EXPECT_DOUBLE_EQ(blip[0], 0.16);

    const S::Buffer drone = S::_make_drone(6.0);
    // 132299 is the last sample of six seconds, where an error that builds up along the buffer
    // would be largest.
    for (int i : {0, 1, 777, 22050, 132299}) {
        const double t = at(i);
        const double v = 0.22 * std::sin(TAU * 38 * t) + 0.12 * std::sin(TAU * 57.3 * t + std::sin(0.3 * t)) +
                         0.08 * std::sin(TAU * 41.2 * t);
        EXPECT_NEAR(drone[i], v * (0.6 + 0.4 * std::sin(0.4 * t)), 1e-12) << i;
    }

    // The siren's frequency is multiplied by t, not integrated.
    const S::Buffer siren = S::_make_siren(4.0);
    // Near t = 0 a phase of f × t and an integrated one almost agree. By sample 60000, about 2.72
    // s, they have drifted well apart, so the late index is the one that tells them apart.
    for (int i : {3, 4321, 60000}) {
        const double t = at(i);
        const double f = 210 + 50 * std::sin(TAU * 0.22 * t);
        EXPECT_NEAR(siren[i], 0.1 * std::sin(TAU * f * t) * (0.6 + 0.4 * std::sin(0.5 * t)), 1e-12) << i;
    }

    const S::Buffer alarm = S::_make_alarm(1.5);
    {
        const int i = 1000;  // 0.045 s: the high beep
        const double t = at(i);
        EXPECT_NEAR(alarm[i],
                    0.16 * S::_square(780 * t, 0.45) * S::_blip_env(t, 0.16) * (0.72 + 0.28 * std::sin(TAU * 0.66 * t)),
                    1e-12);
        // The envelope restarts with the low beep at 0.16 s, but the oscillator's phase still runs
        // on the full time u.
        const int j = 5000;  // 0.2268 s: the low beep
        const double u = at(j);
        EXPECT_NEAR(alarm[j],
                    0.16 * S::_square(590 * u, 0.45) * S::_blip_env(u - 0.16, 0.18) *
                        (0.72 + 0.28 * std::sin(TAU * 0.66 * u)),
                    1e-12);
        EXPECT_EQ(alarm[static_cast<size_t>(0.5 * 22050)], 0.0);  // between beeps
    }

    const S::Buffer pickup = S::_make_pickup();
    {
        // Sample 4410 is 0.2 s, so the decay has run for 0.2 - 0.16 = 0.04 s while the 990 Hz
        // phase counts from the start of the buffer.
        const int i = static_cast<int>(0.2 * 22050);  // second note, decay restarted at 0.16 s
        const double t = at(i);
        EXPECT_NEAR(pickup[i], 0.13 * S::_square(990 * t) * std::exp(-8 * std::fmod(t, 0.16)), 1e-12);
    }

    const S::Buffer wrong = S::_make_wrong();
    // Sample 2205 is 0.1 s: the pitch has fallen to 220 - 12 = 208 Hz, the phase is 20.8 cycles,
    // and the saw there is 2 × 0.8 - 1 = 0.6.
    EXPECT_NEAR(wrong[2205], 0.16 * S::_saw((220 - 120 * 0.1) * 0.1) * std::exp(-0.3), 1e-12);

    const S::Buffer door = S::_make_door();
    {
        // Sample 30000 is about 1.36 s, 0.31 s into the thud. Creak and thud overlap here, so the
        // expected value is their sum.
        const int i = 30000;  // in the thud
        const double t = at(i), u = t - 1.05;
        const double creak = 0.09 * std::sin(TAU * (140 + 60 * std::sin(9 * t)) * t) * (1 - t / 1.4);
        EXPECT_NEAR(door[i], creak + 0.4 * std::sin(TAU * 80 * u) * std::exp(-25 * u), 1e-12);
    }

    const S::Buffer frag = S::_make_fragment();
    {
        // 0.65 / 0.15 is step 4, one past the four notes, so the last note is held and struck
        // again; its decay has run for about 0.05 s.
        const int i = static_cast<int>(0.65 * 22050);  // 81 struck again at 0.6 s
        const double t = at(i), f = 880.0;
        const double v =
            0.11 * S::_square(f * t, 0.25) * std::exp(-6 * std::fmod(t, 0.15)) +
            0.03 * std::sin(TAU * 2 * f * t) * std::exp(-2 * t);
        EXPECT_NEAR(frag[i], v, 1e-12);
        const int j = static_cast<int>(0.9 * 22050);  // past 0.75 s only the sine
        const double u = at(j);
        EXPECT_NEAR(frag[j], 0.03 * std::sin(TAU * 2 * f * u) * std::exp(-2 * u), 1e-12);
    }
}

// A generator that changes the order or number of its noise draws fails here even if it sounds the
// same, and its formula must then change with it.
TEST(SoundSynth, EverySampleFollowsItsFormula) {
    // The generators carry their sines and decays from sample to sample;
    // here every sample is worked out from the formula itself, with the same
    // noise (the shared source seeded alike, drawn in the same order), and
    // must agree to 1e-12 — four hundred million times finer than a packed
    // step.
    struct Case {
        const char* name;
        std::function<S::Buffer()> make;
        // Returns sample i; called for i = 0, 1, 2, … in order, so it may
        // keep the low-pass state the formula runs on.
        std::function<std::function<double(int)>()> formula;
    };
    using std::exp;
    using std::sin;
    const double PI = TAU / 2;
    const Case cases[] = {
        {"wind", [] { return S::_make_wind(6.0); },
         [] {
             return [a = 0.0, b = 0.0](int i) mutable {
                 const double t = at(i);
                 // Two low-pass stages in a row: b must follow the a just updated in this sample,
                 // not the previous one. Exactly one noise value is drawn per sample.
                 a += 0.035 * (S::_noise() - a);
                 b += 0.25 * (a - b);
                 const double g = 0.55 + 0.45 * sin(TAU * 0.11 * t + 1.4 * sin(0.7 * t));
                 const double w = 0.012 * sin(TAU * (520 + 140 * sin(0.23 * t)) * t);
                 return (1.6 * b + w) * g;
             };
         }},
        {"chiptune", S::_make_chiptune,
         [] {
             return [](int i) {
                 const double t = at(i), tau = std::fmod(t, 0.125);
                 // Steps last 0.125 s, so the eight-second tune has 64 of them, 0 to 63, and s
                 // indexes the lead and bass tables directly.
                 const int s = static_cast<int>(t / 0.125);
                 double sum = 0;
                 if (S::CHIP_LEAD[s] != -1) {
                     // The attack factor 200 × tau reaches 1 after 5 ms, so a note starts from 0
                     // instead of jumping to full level.
                     const double f = S::_midi(S::CHIP_LEAD[s]), e = exp(-6 * tau) * std::min(1.0, 200 * tau);
                     sum += 0.14 * e * S::_square(f * t, 0.25) + 0.03 * e * S::_square(1.011 * f * t, 0.5);
                 }
                 if (s % 2 == 0) {
                     const double fb = S::_midi(S::CHIP_BASS[s]), eb = 0.55 * exp(-3 * tau);
                     sum += 0.22 * eb * S::_square(fb * t, 0.5) + 0.03 * eb * S::_tri(2 * fb * t);
                 }
                 // The hat draws before the tick. Both sound at the start of step 2, where two
                 // values are drawn in one sample and swapping these lines would swap them.
                 if (s % 4 == 2) sum += 0.02 * S::_noise() * exp(-30 * tau);
                 // The condition holds for t in 0..0.5 and 4..4.5 s, which is steps 0 to 3 and 32
                 // to 35; the tick fills the first 20 ms of each.
                 if (static_cast<int>(2 * t) % 8 == 0 && tau < 0.02) sum += 0.035 * S::_noise();
                 return 0.9 * sum;
             };
         }},
        {"heartbeat", S::_make_heartbeat,
         [] {
             return [](int i) {
                 double sum = 0;
                 for (double start : {0.0, 0.29, 1.0, 1.29}) {
                     const double l = at(i) - start;
                     // Skipping happens before the random draw, so a silent thump uses up no
                     // noise. Thumps last 0.32 s but the second starts at 0.29 s, so for 0.03 s
                     // two values are drawn, in the order of the start times.
                     if (l < 0 || l >= 0.32) continue;
                     const double e = exp(-16 * l) * std::min(1.0, 300 * l);
                     sum += e * (0.6 * sin(TAU * 52 * l) + 0.2 * sin(TAU * 78 * l) + eng::randf_range(-0.1, 0.1));
                 }
                 return 0.8 * sum;
             };
         }},
        {"drone", [] { return S::_make_drone(6.0); },
         [] {
             return [](int i) {
                 const double t = at(i);
                 return (0.22 * sin(TAU * 38 * t) + 0.12 * sin(TAU * 57.3 * t + sin(0.3 * t)) +
                         0.08 * sin(TAU * 41.2 * t)) *
                        (0.6 + 0.4 * sin(0.4 * t));
             };
         }},
        {"siren", [] { return S::_make_siren(4.0); },
         [] {
             return [](int i) {
                 const double t = at(i), f = 210 + 50 * sin(TAU * 0.22 * t);
                 return 0.1 * sin(TAU * f * t) * (0.6 + 0.4 * sin(0.5 * t));
             };
         }},
        {"alarm", [] { return S::_make_alarm(1.5); },
         [] {
             return [](int i) {
                 // The pattern repeats every 0.75 s: b places the beeps and their envelopes, while
                 // the oscillators keep counting in t.
                 const double t = at(i), b = std::fmod(t, 0.75);
                 double tone = 0;
                 if (b < 0.16) tone = S::_square(780 * t, 0.45) * S::_blip_env(b, 0.16);
                 else if (b < 0.34) tone = S::_square(590 * t, 0.45) * S::_blip_env(b - 0.16, 0.18);
                 return 0.16 * tone * (0.72 + 0.28 * sin(TAU * 0.66 * t));
             };
         }},
        {"thunder", S::_make_thunder,
         [] {
             return [a = 0.0, b = 0.0](int i) mutable {
                 const double t = at(i);
                 a += 0.02 * (S::_noise() - a);
                 b += 0.035 * (a - b);
                 const double e = exp(-1.05 * t) * (1 - exp(-70 * t));
                 const double rumble = 5 * b * (1 + 0.35 * sin(TAU * 0.6 * t));
                 // This is the second noise draw of the sample and must come after the one feeding
                 // the filter above.
                 const double crack = 0.3 * S::_noise() * exp(-30 * t);
                 return 0.5 * std::clamp(rumble * e + crack, -1.0, 1.0);
             };
         }},
        {"hurt", S::_make_hurt,
         [] {
             return [](int i) {
                 const double t = at(i);
                 return 0.28 * S::_noise() * exp(-12 * t) + 0.3 * sin(TAU * 60 * t) * exp(-8 * t);
             };
         }},
        {"door", S::_make_door,
         [] {
             return [](int i) {
                 // u is negative before the thud begins, and exp(-25 × u) would be huge there; the
                 // test on t below keeps it out.
                 const double t = at(i), u = t - 1.05;
                 double v = 0.09 * sin(TAU * (140 + 60 * sin(9 * t)) * t) * (1 - t / 1.4);
                 if (t >= 1.05) v += 0.4 * sin(TAU * 80 * u) * exp(-25 * u);
                 return v;
             };
         }},
        {"tear", S::_make_tear,
         [PI] {
             return [a = 0.0, PI](int i) mutable {
                 const double t = at(i);
                 // The filter coefficient slides from 0.5 at the start to 0.1 at 0.7 s, so the
                 // noise grows duller as the tear goes on.
                 a += (0.5 - 0.4 * t / 0.7) * (S::_noise() - a);
                 return (0.5 * a + 0.05 * sin(TAU * (1200 - 900 * t) * t)) * sin(PI * t / 0.7);
             };
         }},
        {"growl", S::_make_growl,
         [PI] {
             return [a = 0.0, PI](int i) mutable {
                 const double t = at(i);
                 a += 0.04 * (S::_noise() - a);
                 return 0.7 * (0.35 * sin(TAU * (46 + 6 * sin(5 * t)) * t) + 1.2 * a) * sin(PI * t / 1.2);
             };
         }},
        {"whisper", [] { return S::_make_whisper(2.0); },
         [PI] {
             return [a = 0.0, PI](int i) mutable {
                 const double t = at(i);
                 a += 0.12 * (S::_noise() - a);
                 // The gate is 0 whenever the two slow sines differ in sign. The filter above
                 // still runs and draws noise in those gaps, so its state carries on into the next
                 // audible stretch.
                 return 0.25 * a * std::max(0.0, sin(7 * t) * sin(2.3 * t + 1)) * sin(PI * t / 2.0);
             };
         }},
        {"fragment", S::_make_fragment,
         [] {
             return [](int i) {
                 static const int NOTES[4] = {69, 72, 76, 81};
                 // The index is capped because t / 0.15 reaches 6 before the one-second buffer
                 // ends. The sine needs a pitch there too, long after the square has stopped.
                 const double t = at(i), f = S::_midi(NOTES[std::min(3, static_cast<int>(t / 0.15))]);
                 double v = t < 0.75 ? 0.11 * S::_square(f * t, 0.25) * exp(-6 * std::fmod(t, 0.15)) : 0.0;
                 return v + 0.03 * sin(TAU * 2 * f * t) * exp(-2 * t);
             };
         }},
    };
    for (const Case& c : cases) {
        eng::shared_rng().set_seed(20240611);
        const S::Buffer b = c.make();
        // Seeding again rewinds the source, so the formula gets the very noise values the
        // generator has just used.
        eng::shared_rng().set_seed(20240611);
        // Calling the factory gives a fresh closure with its filter state at 0. The samples must
        // then be asked for in order, without skipping.
        std::function<double(int)> formula = c.formula();
        double worst = 0;
        int worst_at = 0;
        for (int i = 0; i < static_cast<int>(b.size()); ++i) {
            const double d = std::abs(b[i] - formula(i));
            // Only the largest error and its place are kept, so a failing generator gives one
            // message instead of thousands.
            if (d > worst) worst = d, worst_at = i;
        }
        EXPECT_LT(worst, 1e-12) << c.name << " at sample " << worst_at;
    }
}

TEST(SoundSynth, ChiptuneTickRestsAndBass) {
    const S::Buffer c = S::_make_chiptune();
    // Sample 0: lead note 69 at envelope 0, bass at full, and the tick noise;
    // the tick noise alone can move it by at most 0.9 × 0.035.
    const double bass0 = 0.22 * 0.55 * S::_square(0) + 0.03 * 0.55 * S::_tri(0);
    EXPECT_NEAR(c[0], 0.9 * bass0, 0.9 * 0.035 + 1e-9);

    // Step 1 is a rest and odd: no lead and no bass; past 0.5 s there is no tick
    // either, so a rest on an odd step away from the tick is silent.
    for (int step : {5, 7, 9}) {
        ASSERT_EQ(S::CHIP_LEAD[step], -1);
        // 50 ms into the step is clear of both its edges, so a small rounding of the index cannot
        // land in a neighbouring step.
        const int i = static_cast<int>((step * 0.125 + 0.05) * 22050);
        EXPECT_EQ(c[i], 0.0) << "step " << step;
    }
    // Step 10 (even, rest, s mod 4 = 2): bass and hat only.
    {
        const int i = static_cast<int>((10 * 0.125 + 0.06) * 22050);
        const double t = at(i), tau = std::fmod(t, 0.125);
        const double f = S::_midi(S::CHIP_BASS[10]);
        const double eb = 0.55 * std::exp(-3 * tau);
        const double bass = 0.22 * eb * S::_square(f * t) + 0.03 * eb * S::_tri(2 * f * t);
        // The hat's noise is random here, so the margin is its largest possible size at this
        // moment: about 0.003 after 60 ms of decay.
        EXPECT_NEAR(c[i], 0.9 * bass, 0.9 * 0.02 * std::exp(-30 * tau) + 1e-9);
    }
    // The tick comes back at 4.0 s: two takes differ there but agree in the
    // noise-free steps nearby.
    const S::Buffer d = S::_make_chiptune();
    EXPECT_NE(c[static_cast<size_t>(4.0 * 22050)], d[static_cast<size_t>(4.0 * 22050)]);
    // Step 33 is odd, so it has no bass and no hat, and 50 ms is past the 20 ms tick. Nothing
    // random is left, so exact equality is fair.
    const int quiet = static_cast<int>((33 * 0.125 + 0.05) * 22050);  // odd rest step, no tick
    EXPECT_EQ(c[quiet], d[quiet]);
}

TEST(SoundSynth, HeartbeatTailIsSilentSoTheLoopJoinsCleanly) {
    const S::Buffer h = S::_make_heartbeat();
    // The last thump starts at 1.29 s and lasts 0.32 s. 1.61 × 22050 is 35500.5, so adding one
    // after the cut gives 35501, the first sample past its end.
    const size_t from = static_cast<size_t>(1.61 * 22050) + 1;
    for (size_t i = from; i < h.size(); ++i) ASSERT_EQ(h[i], 0.0) << i;
    EXPECT_EQ(h[0], 0.0);  // the thump's attack starts from 0
    EXPECT_NE(h[100], 0.0);
}

TEST(SoundSynth, NoiseMakesEveryTakeDifferent) {
    const S::Buffer a = S::_make_hurt();
    const S::Buffer b = S::_make_hurt();
    int same = 0;
    for (size_t i = 1; i < a.size(); ++i) same += a[i] == b[i];
    EXPECT_LT(same, 10);
    // The sine part is the same in both; the noise part stays inside its envelope.
    for (int i : {100, 3000, 9000}) {
        const double t = at(i);
        const double sine = 0.3 * std::sin(TAU * 60 * t) * std::exp(-8 * t);
        // Taking the known sine away leaves only noise, which cannot exceed its decaying gain; the
        // 1e-12 allows for rounding.
        EXPECT_LE(std::abs(a[i] - sine), 0.28 * std::exp(-12 * t) + 1e-12);
    }
    // The margins used for noisy samples in these tests rely on noise staying within -1..1.
    for (int k = 0; k < 2000; ++k) {
        const double n = S::_noise();
        ASSERT_GE(n, -1.0);
        ASSERT_LE(n, 1.0);
    }
}

// A thread that synthesises in the background draws its noise from its own
// source and leaves the main thread's alone; each seed gives its own take.
TEST(SoundSynth, BackgroundThreadsDrawNoiseFromTheirOwnSource) {
    // This is a copy, so drawing from it does not move the shared source. It records what that
    // source should return next if nobody has touched it.
    eng::Rng probe = eng::shared_rng();
    S::Buffer a, b, c;
    std::thread worker([&] {
        // The generators are declared outside the inner blocks so that they outlive the
        // NoiseSource using them. Equal seeds must give equal clicks, and the third seed a
        // different one.
        eng::Rng one(7), same(7), other(8);
        { const S::NoiseSource n(one); a = S::_make_click(); }
        { const S::NoiseSource n(same); b = S::_make_click(); }
        { const S::NoiseSource n(other); c = S::_make_click(); }
    });
    // The buffers are written by the worker through references, so they may be read only after the
    // join.
    worker.join();
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Both sides advance by one draw here, so they stay in step for the check below.
    EXPECT_EQ(eng::shared_rng().next_u32(), probe.next_u32());  // untouched meanwhile
    // Without a source of its own a thread draws from the shared one again.
    S::_noise();
    // The extra _noise() call has moved the shared source ahead of the probe, so their next values
    // no longer match.
    EXPECT_NE(eng::shared_rng().next_u32(), probe.next_u32());
}

TEST(SoundSynth, ThunderStaysWithinHalfScale) {
    const S::Buffer th = S::_make_thunder();
    // The generator clamps to -1..1 before its final gain of 0.5, so this limit holds for any
    // noise and needs no seed or tolerance.
    for (double v : th) ASSERT_LE(std::abs(v), 0.5);
}
