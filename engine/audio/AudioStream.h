#pragma once
// A sound held in memory, ready for players: 16-bit PCM with one or two
// channels and an optional forward loop between two sample frames. Made from
// samples the game generates itself, or decoded whole from a file (MP3, OGG,
// WAV) by libsndfile. Several players may share one stream.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// A sound file's samples, decoded but not yet made a stream: what a loader
// thread hands back to the main thread, which owns every stream.
struct DecodedSound {
    std::vector<int16_t> samples;  // interleaved when channels is 2
    int rate = 0;
    int channels = 1;
};

class AudioStream {
public:
    // Interleaved samples when channels is 2. No loop until set_loop.
    static std::shared_ptr<AudioStream> from_pcm16(std::vector<int16_t> samples, int rate, int channels = 1);
    // Decodes the whole file. Null when the file is missing or cannot be
    // decoded; *error (when given) then says why. Logs nothing: the caller
    // knows what the sound is for and says so in its own line.
    static std::shared_ptr<AudioStream> load(const std::string& path, std::string* error = nullptr);
    // The decoding half of load, safe to run off the main thread (it makes
    // no stream and touches no output). False when the file is missing, does
    // not decode (also when its decoder gives up part way through), or
    // `cancel` turned true on the way.
    static bool decode(const std::string& path, DecodedSound& out, std::string* error = nullptr,
                       const std::atomic<bool>* cancel = nullptr);
    // The stream of a decoded file (main thread). Null for no samples.
    static std::shared_ptr<AudioStream> from_decoded(DecodedSound decoded, const std::string& path);

    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Loops forward from frame `begin` to frame `end` (exclusive; -1 = the
    // end of the data). Frames after `end` are never heard while looping.
    void set_loop(bool on, int begin = 0, int end = -1);
    bool loop() const { return _loop; }
    int loop_begin() const { return _loop_begin; }
    int loop_end() const { return _loop_end; }

    int rate() const { return _rate; }
    int channels() const { return _channels; }
    int frames() const { return static_cast<int>(_samples.size()) / _channels; }
    double length() const { return static_cast<double>(frames()) / _rate; }
    const std::vector<int16_t>& samples() const { return _samples; }
    const std::string& path() const { return _path; }

    // The OpenAL buffer, uploaded on first use; 0 while there is no output.
    // Used by AudioPlayer.
    unsigned al_buffer();
    // Drops the OpenAL buffer (the output is closing); the samples stay.
    void release_buffer();

private:
    AudioStream() = default;
    void _apply_loop_points();

    std::vector<int16_t> _samples;
    std::string _path;
    int _rate = 22050;
    int _channels = 1;
    bool _loop = false;
    int _loop_begin = 0;
    int _loop_end = 0;
    unsigned _buffer = 0;
};

}  // namespace eng
