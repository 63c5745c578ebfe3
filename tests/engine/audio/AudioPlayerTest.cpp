/*
 * Checks sound playback by moving the audio clock by hand: time passes for players and glides only
 * when a test calls AudioServer::update, directly or through run, so nothing waits for real time.
 * Most sounds are sines made in memory; the last test writes real files and decodes them. A test
 * typically sets up a player, lets a known time pass, and compares position, volume or state with
 * figures worked out from that time. The server is shared by all the tests and is not shut down
 * between them, so whatever is changed on it, such as the mute or the listener, has to be put
 * back.
 */
#include <AL/al.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioServer.h"
#include "engine/core/Log.h"

using namespace eng;

namespace {

// A sine at 22050 Hz, `seconds` long; a looping one loops over the sine and has
// 32 silent frames after it, like the game's generated loops.
std::shared_ptr<AudioStream> tone(double seconds, bool loop = false) {
    const int n = static_cast<int>(seconds * 22050);
    // The padding is extra to the sine: 0.5 s gives 11025 frames of sound, and a looping stream
    // holds 11057. The loop's end is set at 11025, so sound that strays past it is silent.
    std::vector<int16_t> s(n + (loop ? 32 : 0), 0);
    for (int i = 0; i < n; ++i) s[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 22050.0));
    auto st = AudioStream::from_pcm16(std::move(s), 22050);
    if (loop) st->set_loop(true, 0, n);
    return st;
}

void run(double seconds, double step = 1.0 / 60) {
    // The last step is cut to what remains, so the steps add up to `seconds`. The small margin
    // keeps rounding in the sum from adding one more, nearly empty step.
    for (double t = 0; t < seconds - 1e-9; t += step) AudioServer::update(std::min(step, seconds - t));
}

std::string temp_path(const char* name) { return std::string(::testing::TempDir()) + name; }

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { AudioServer::init(true); }
};

}  // namespace

TEST_F(AudioPlayerTest, DiscardingOutputIsSaidInOneLogLineAndSurvivesARestart) {
    // Made before the shutdown and played again after the restart, so the player and its stream
    // have to outlast the output they were created under.
    AudioPlayer keep(tone(1.0, true));
    {
        LogCapture log;
        AudioServer::shutdown();
        EXPECT_EQ(AudioServer::output(), AudioServer::Output::None);
        keep.play();  // no output: nothing, and no crash
        EXPECT_FALSE(keep.playing());
        AudioServer::init(false);  // SANDTIDE_HEADLESS=1 in the test environment
        EXPECT_EQ(AudioServer::output(), AudioServer::Output::Discard);
        EXPECT_EQ(log.count_containing("[Audio] output"), 1);
        AudioServer::init(false);  // a second init changes nothing
        // One line in total: the shutdown, the play without output and the second init must all
        // have logged nothing.
        EXPECT_EQ(log.count(), 1);
    }
    keep.play();
    // Longer than the 1 s stream, so it is still playing only because it loops.
    AudioServer::update(1.5);
    EXPECT_TRUE(keep.playing());
}

TEST_F(AudioPlayerTest, OneShotPlaysForItsLengthFromTheGivenPosition) {
    // The two updates of 0.05 s add up to 0.10 s, just past the 0.09 s sound. Once it is over the
    // position reads exactly 0, not the length.
    AudioPlayer p(tone(0.09));
    p.play();
    EXPECT_TRUE(p.playing());
    AudioServer::update(0.05);
    EXPECT_TRUE(p.playing());
    EXPECT_NEAR(p.playback_position(), 0.05, 0.005);
    AudioServer::update(0.05);
    EXPECT_FALSE(p.playing());
    EXPECT_EQ(p.playback_position(), 0.0);

    AudioPlayer q(tone(1.0));
    q.play(0.8);
    EXPECT_NEAR(q.playback_position(), 0.8, 0.001);
    // 0.8 + 0.25 is 1.05 s, past the end of the 1 s sound.
    run(0.25);
    EXPECT_FALSE(q.playing());
    q.play(1.2);  // past the end of a one-shot
    EXPECT_FALSE(q.playing());

    // Playing again restarts from the beginning.
    q.play();
    // Half the sound is still left after this, so the next play meets a player that is already
    // sounding and must start it over rather than be ignored.
    run(0.5);
    q.play();
    EXPECT_LT(q.playback_position(), 0.01);

    AudioPlayer none;
    none.play();
    EXPECT_FALSE(none.playing());
}

TEST_F(AudioPlayerTest, LoopStaysInsideItsLoopPoints) {
    auto st = tone(0.5, true);
    AudioPlayer p(st);
    EXPECT_TRUE(p.loop());
    p.play(1.2);  // wraps into the loop: 1.2 mod 0.5
    EXPECT_NEAR(p.playback_position(), 0.2, 0.001);
    // 200 updates are about 3.33 s; starting from 0.2 s, they pass the end of the 0.5 s loop seven
    // times. ASSERT stops at the first bad frame instead of reporting each one after it.
    for (int i = 0; i < 200; ++i) {
        AudioServer::update(1.0 / 60);
        ASSERT_TRUE(p.playing());
        ASSERT_LT(p.playback_position(), 0.5) << "played into the silent padding";
    }
    // A player can override its stream's loop flag.
    p.set_loop(false);
    // Enough to run out from anywhere in the stream, padding included, now that nothing sends it
    // back to the start.
    run(0.6);
    EXPECT_FALSE(p.playing());
}

TEST_F(AudioPlayerTest, VolumePitchAndMute) {
    // At -60 dB and below the gain is exactly zero, while just above it follows the usual
    // 10^(dB/20): -59.9 dB still gives about 0.00101. Fades to -60 therefore end in true silence.
    EXPECT_EQ(db_to_gain(-60.0f), 0.0f);
    EXPECT_EQ(db_to_gain(-80.0f), 0.0f);
    EXPECT_NEAR(db_to_gain(-59.9f), 0.00101f, 1e-5f);
    EXPECT_NEAR(db_to_gain(-6.0206f), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(db_to_gain(0.0f), 1.0f);

    AudioPlayer p(tone(1.0), -9.0f);
    EXPECT_FLOAT_EQ(p.volume_db(), -9.0f);
    p.set_volume_db(-60.0f);
    EXPECT_FLOAT_EQ(p.volume_db(), -60.0f);

    // Values outside the range are held at its ends, so a pitch of 0 becomes the slowest rate and
    // not a standstill.
    p.set_pitch(5.0f);
    EXPECT_FLOAT_EQ(p.pitch(), AudioPlayer::MAX_PITCH);
    p.set_pitch(0.0f);
    EXPECT_FLOAT_EQ(p.pitch(), AudioPlayer::MIN_PITCH);

    // Pitch is the playback rate: at 2.0 a 1 s sound is over in 0.5 s.
    p.set_pitch(2.0f);
    p.play();
    // 0.4 s at double rate uses up 0.8 s of the sound; the 0.15 s after it brings that to 1.1 s,
    // past the end.
    run(0.4);
    EXPECT_TRUE(p.playing());
    run(0.15);
    EXPECT_FALSE(p.playing());

    AudioServer::set_master_mute(true);
    EXPECT_TRUE(AudioServer::master_mute());
    ALfloat g = 1.0f;
    // Asks OpenAL itself, because the server's own flag would read as muted even if nothing had
    // reached the output. The mute sits on the listener's gain, which leaves each player's volume
    // alone.
    alGetListenerf(AL_GAIN, &g);
    EXPECT_EQ(g, 0.0f);
    AudioServer::set_master_mute(false);
    alGetListenerf(AL_GAIN, &g);
    EXPECT_EQ(g, 1.0f);
    EXPECT_FLOAT_EQ(p.volume_db(), -60.0f);  // muting keeps the volumes
}

TEST_F(AudioPlayerTest, PausedPlayerHoldsItsPlace) {
    AudioPlayer p(tone(1.0));
    p.play();
    run(0.3);
    p.set_paused(true);
    EXPECT_TRUE(p.paused());
    // A paused player does not count as playing, so callers that must tell it from a stopped one
    // have to ask paused() too.
    EXPECT_FALSE(p.playing());
    run(1.0);
    EXPECT_NEAR(p.playback_position(), 0.3, 0.01);
    p.set_paused(false);
    EXPECT_TRUE(p.playing());
    // The hold at 0.3 s plus 0.8 s passes the 1 s length; the second spent paused must not have
    // counted.
    run(0.8);
    EXPECT_FALSE(p.playing());
}

TEST_F(AudioPlayerTest, GlidesRampLinearlyAndRunTheirEndStep) {
    AudioPlayer p(tone(2.0, true), -60.0f);
    p.play();
    Glide g = AudioServer::glide_volume(p, 0.0f, 1.0);
    EXPECT_TRUE(AudioServer::glide_running(g));
    run(0.5, 0.05);
    // The ramp is linear in decibels: halfway from -60 to 0 is -30. A ramp linear in gain would
    // already stand near -6 dB here.
    EXPECT_NEAR(p.volume_db(), -30.0f, 0.01f);
    run(0.6, 0.05);
    // The steps go 0.1 s past the glide's end, and the volume still lands on the target without
    // overshooting.
    EXPECT_FLOAT_EQ(p.volume_db(), 0.0f);
    EXPECT_FALSE(AudioServer::glide_running(g));
    EXPECT_TRUE(p.playing());

    // Pitch glide with stop and pitch reset at its end.
    AudioServer::glide_pitch(p, 0.55f, 0.3, GLIDE_END_STOP | GLIDE_END_RESET_PITCH);
    run(0.15, 0.05);
    // Halfway through 0.3 s, from 1.0 down to 0.55, is 0.775. At the end the player stops and its
    // pitch returns to 1.0, so the next play does not start slowed down.
    EXPECT_NEAR(p.pitch(), 0.775f, 0.01f);
    EXPECT_TRUE(p.playing());
    run(0.2, 0.05);
    EXPECT_FALSE(p.playing());
    EXPECT_FLOAT_EQ(p.pitch(), 1.0f);

    // A zero-length glide lands on the next update.
    AudioServer::glide_volume(p, -12.0f, 0.0);
    // Still the value the first glide left: starting a glide writes nothing, even one of no
    // length. An update of zero seconds is enough to finish it.
    EXPECT_FLOAT_EQ(p.volume_db(), 0.0f);
    AudioServer::update(0.0);
    EXPECT_FLOAT_EQ(p.volume_db(), -12.0f);
}

TEST_F(AudioPlayerTest, GlideHandlesJoinAndKill) {
    AudioPlayer a(tone(2.0, true), -60.0f), b(tone(2.0, true), 0.0f);
    a.play();
    b.play();
    Glide fade = AudioServer::glide_volume(a, -12.0f, 0.4, GLIDE_END_STOP);
    // Handing over `fade` joins this glide to the first one's handle, so a single kill ends the
    // pair, as in a crossfade that is broken off.
    AudioServer::glide_volume(b, -60.0f, 0.3, GLIDE_END_STOP, fade);
    EXPECT_EQ(AudioServer::glide_count(), 2);
    run(0.1, 0.05);
    const float a_mid = a.volume_db(), b_mid = b.volume_db();
    AudioServer::kill_glide(fade);
    // kill_glide also empties the caller's handle, so it cannot be used on a later glide by
    // mistake.
    EXPECT_FALSE(fade);
    EXPECT_EQ(AudioServer::glide_count(), 0);
    // Longer than either glide, so one that had survived the kill would have reached its end and
    // stopped its player.
    run(1.0);
    // Killed where they stood, with no end step.
    EXPECT_FLOAT_EQ(a.volume_db(), a_mid);
    EXPECT_FLOAT_EQ(b.volume_db(), b_mid);
    EXPECT_TRUE(a.playing());
    EXPECT_TRUE(b.playing());
}

TEST_F(AudioPlayerTest, OverlappingGlidesBothWriteAndTheLastToEndWins) {
    AudioPlayer p(tone(2.0, true), -60.0f);
    AudioServer::glide_volume(p, 0.0f, 1.0);
    AudioServer::glide_volume(p, -20.0f, 0.5);  // started later: writes last while both run
    run(0.25, 0.05);
    // The short glide is halfway from -60 to -20, which is -40; the long one alone would give -45.
    // Reading -40 shows which of them wrote last.
    EXPECT_NEAR(p.volume_db(), -40.0f, 0.01f);
    run(0.5, 0.05);  // the short one is over; the long one writes alone
    // At 0.75 s the long glide is at -60 + 45 = -15. It follows the line fixed at its start and
    // does not set off again from the -20 the short one left.
    EXPECT_NEAR(p.volume_db(), -15.0f, 0.01f);
    run(0.5, 0.05);
    EXPECT_FLOAT_EQ(p.volume_db(), 0.0f);
}

TEST_F(AudioPlayerTest, FreeingAPlayerDropsItsGlides) {
    auto p = std::make_unique<AudioPlayer>(tone(1.0, true));
    Glide g = AudioServer::glide_volume(*p, -60.0f, 1.0, GLIDE_END_STOP);
    p.reset();
    // No update has run since the glide began, so it is the freeing of the player that ended it
    // and not its time.
    EXPECT_FALSE(AudioServer::glide_running(g));
    run(1.2);  // nothing left to touch the freed player
}

TEST_F(AudioPlayerTest, PositionalPlayerAttenuatesWithACeiling) {
    AudioServer::set_listener({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    AudioServer::update(0.0);
    AudioPlayer p(tone(1.0, true), -30.0f);
    p.set_positional(true);
    p.set_max_db(4.0f);
    p.set_panning_strength(0.8f);
    p.set_position({0, 0, -10});  // at the unit size: as set
    EXPECT_NEAR(p.heard_db(), -30.0f, 1e-4f);
    p.set_position({20, 0, 0});  // twice as far: 6 dB quieter
    // Doubling the distance halves the gain: 20 * log10(1/2) is -6.02 dB, on top of the -30 set.
    EXPECT_NEAR(p.heard_db(), -36.02f, 0.01f);
    p.set_volume_db(10.0f);
    p.set_position({0, 0, -1});  // close and loud: held at the ceiling
    // The 10 dB set is over the ceiling of 4 before distance is even considered, so the limit must
    // apply to the final figure.
    EXPECT_FLOAT_EQ(p.heard_db(), 4.0f);
    p.set_max_distance(50.0f);
    p.set_position({0, 0, -60});
    // 60 units away is beyond the maximum of 50, where the sound is cut to the silent value
    // instead of fading further.
    EXPECT_EQ(p.heard_db(), AudioPlayer::SILENT_DB);

    // Moving the listener moves what is heard.
    p.set_volume_db(-30.0f);
    p.set_position({0, 0, -40});
    // The distance is now 10 again, the unit size, so the volume is heard as set; from the old
    // place it would be 40.
    AudioServer::set_listener({0, 0, -30}, {0, 0, -1}, {0, 1, 0});
    AudioServer::update(0.0);
    EXPECT_NEAR(p.heard_db(), -30.0f, 1e-3f);
    p.play();
    run(0.1);
    EXPECT_TRUE(p.playing());
    // The listener belongs to the shared server, so it goes back to the origin for later tests.
    AudioServer::set_listener({0, 0, 0}, {0, 0, -1}, {0, 1, 0});

    AudioPlayer plain(tone(1.0), -9.0f);
    EXPECT_FLOAT_EQ(plain.heard_db(), -9.0f);
}

TEST_F(AudioPlayerTest, AwaitedStreamGetsWhatThePlayerWasAskedMeanwhile) {
    struct Case {
        const char* what;
        std::function<void(AudioPlayer&)> ask;
        bool playing, paused;
        // Where playback must stand when the stream arrives, in seconds; compared only in the
        // cases that end up playing or paused.
        double from;
    };
    const Case cases[] = {
        {"nothing asked", [](AudioPlayer&) {}, false, false, 0.0},
        {"played from 0.5 s", [](AudioPlayer& p) { p.play(0.5); }, true, false, 0.5},
        {"played then stopped", [](AudioPlayer& p) { p.play(); p.stop(); }, false, false, 0.0},
        {"played then paused", [](AudioPlayer& p) { p.play(0.25); p.set_paused(true); }, false, true, 0.25},
        {"paused and resumed", [](AudioPlayer& p) { p.play(); p.set_paused(true); p.set_paused(false); }, true, false, 0.0},
        {"stopped by a glide's end",
         [](AudioPlayer& p) {
             p.play();
             AudioServer::glide_volume(p, -30.0f, 0.1, GLIDE_END_STOP);
             // The glide has to run and carry out its stop although there is no stream yet: 0.2 s
             // covers its 0.1 s.
             run(0.2);
         },
         false, false, 0.0},
    };
    for (const Case& c : cases) {
        AudioPlayer p(tone(0.2));  // what it played before; await_stream drops it
        p.play();
        p.await_stream();
        EXPECT_TRUE(p.awaiting_stream()) << c.what;
        EXPECT_FALSE(p.playing()) << c.what;
        // Set while no stream is there, so both values must still hold for the one that arrives.
        p.set_volume_db(-6.0f);
        p.set_pitch(1.5f);
        c.ask(p);
        // It answers as it will be once it sounds.
        EXPECT_EQ(p.playing(), c.playing) << c.what;
        EXPECT_EQ(p.paused(), c.paused) << c.what;
        // No time passes between this and the checks below, so the position must be the very one
        // asked for, and the answers given while waiting must not change.
        p.set_stream(tone(1.0, true));
        EXPECT_FALSE(p.awaiting_stream()) << c.what;
        EXPECT_EQ(p.playing(), c.playing) << c.what;
        EXPECT_EQ(p.paused(), c.paused) << c.what;
        if (c.playing || c.paused) {
            EXPECT_NEAR(p.playback_position(), c.from, 0.001) << c.what;
        }
        EXPECT_TRUE(p.loop()) << c.what;  // the stream's loop flag, taken on arrival
        EXPECT_FLOAT_EQ(p.pitch(), 1.5f) << c.what;
        // Not an equality, because the glide case takes the volume on from -6 to -30.
        EXPECT_LE(p.volume_db(), -6.0f) << c.what;
    }

    // The stream turned out not to exist: nothing plays, and nothing is kept.
    AudioPlayer lost;
    lost.await_stream();
    lost.play();
    // A null stream ends the wait and forgets the play asked for, so the real stream set next
    // stays silent until it is played.
    lost.set_stream(nullptr);
    EXPECT_FALSE(lost.playing());
    lost.set_stream(tone(1.0));
    EXPECT_FALSE(lost.playing());
}

TEST_F(AudioPlayerTest, FilesDecodeAndBadFilesGiveNoStream) {
    // A short WAV written here, decoded back.
    const std::string wav = temp_path("sandtide_audio_test.wav");
    {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(wav.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        std::vector<short> s(4410);
        // A sawtooth from -10000 to 9900 that repeats every 200 frames. 16-bit PCM keeps it
        // exactly, so frame 1 must come back as 100 - 10000 = -9900.
        for (int i = 0; i < 4410; ++i) s[i] = static_cast<short>(i % 200 * 100 - 10000);
        sf_writef_short(f, s.data(), 4410);
        // Closing finishes the file, so it has to happen before the load below reads it.
        sf_close(f);
    }
    std::string err;
    auto st = AudioStream::load(wav, &err);
    ASSERT_NE(st, nullptr) << err;
    EXPECT_EQ(st->frames(), 4410);
    EXPECT_EQ(st->rate(), 44100);
    EXPECT_NEAR(st->length(), 0.1, 1e-9);
    EXPECT_EQ(st->samples()[1], -9900);
    EXPECT_FALSE(st->loop());
    st->set_loop(true);
    // Without points given, the loop covers the whole stream, hence its end at the frame count.
    EXPECT_EQ(st->loop_end(), 4410);
    AudioPlayer p(st);
    // Past the 0.1 s length, but the stream loops now, so the start wraps to 0.05 s instead of
    // ending at once.
    p.play(0.25);
    run(1.0);
    EXPECT_TRUE(p.playing());

    // Decoding alone (what the loader's thread does) gives the same samples,
    // and gives up when told to.
    DecodedSound d;
    ASSERT_TRUE(AudioStream::decode(wav, d, &err)) << err;
    EXPECT_EQ(d.samples, st->samples());
    EXPECT_EQ(d.rate, 44100);
    EXPECT_EQ(d.channels, 1);
    // Already true before decoding starts, so the result does not depend on timing.
    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(AudioStream::decode(wav, d, &err, &cancel));
    // `d` still held the samples decoded above, so a cancelled decode must clear them and not
    // leave old sound behind; no stream can be made from the empty result.
    EXPECT_TRUE(d.samples.empty());
    EXPECT_EQ(AudioStream::from_decoded(std::move(d), wav), nullptr);

    // Ogg Vorbis, stereo: decoded with both channels.
    const std::string ogg = temp_path("sandtide_audio_test.ogg");
    {
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 2;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        ASSERT_TRUE(sf_format_check(&info));
        SNDFILE* f = sf_open(ogg.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        std::vector<float> s(2 * 11025);
        // Samples are interleaved, left then right, so 11025 frames need 22050 values and last 0.5
        // s.
        for (int i = 0; i < 11025; ++i) s[2 * i] = s[2 * i + 1] = 0.5f * std::sin(2 * M_PI * 300 * i / 22050.0);
        sf_writef_float(f, s.data(), 11025);
        sf_close(f);
    }
    auto vorbis = AudioStream::load(ogg, &err);
    ASSERT_NE(vorbis, nullptr) << err;
    EXPECT_EQ(vorbis->channels(), 2);
    EXPECT_EQ(vorbis->rate(), 22050);
    // Vorbis is lossy, so only the length and the layout are checked here, not the sample values
    // as with the WAV.
    EXPECT_NEAR(vorbis->length(), 0.5, 0.01);
    AudioPlayer v(vorbis);
    v.play();
    run(0.25);
    EXPECT_TRUE(v.playing());
    std::remove(ogg.c_str());

    EXPECT_EQ(AudioStream::load(temp_path("no_such_sound.mp3"), &err), nullptr);
    EXPECT_FALSE(err.empty());

    // The name claims a sound file but the content is plain text, so the refusal has to come from
    // reading it.
    const std::string junk = temp_path("sandtide_junk.mp3");
    {
        std::ofstream o(junk, std::ios::binary);
        o << "this is not a sound file at all, only some text pretending to be an mp3";
    }
    EXPECT_EQ(AudioStream::load(junk, &err), nullptr);
    std::remove(wav.c_str());
    std::remove(junk.c_str());
}
