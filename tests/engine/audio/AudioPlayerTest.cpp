#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioServer.h"
#include "engine/core/Log.h"

using namespace eng;

namespace {

// A sine at 22050 Hz: `seconds` long, optionally looping with 32 silent frames after.
std::shared_ptr<AudioStream> tone(double seconds, bool loop = false) {
    const int n = static_cast<int>(seconds * 22050);
    std::vector<int16_t> s(n + (loop ? 32 : 0), 0);
    for (int i = 0; i < n; ++i) s[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 22050.0));
    auto st = AudioStream::from_pcm16(std::move(s), 22050);
    if (loop) st->set_loop(true, 0, n);
    return st;
}

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { AudioServer::init(true); }
};

}  // namespace

TEST_F(AudioPlayerTest, RunsOnTheDiscardingOutput) {
    EXPECT_EQ(AudioServer::output(), AudioServer::Output::Discard);
    AudioPlayer p(tone(0.09));
    p.play();
    EXPECT_TRUE(p.playing());
    AudioServer::update(0.05);
    EXPECT_TRUE(p.playing());
    EXPECT_NEAR(p.playback_position(), 0.05, 0.01);
    AudioServer::update(0.05);
    EXPECT_FALSE(p.playing());
}
