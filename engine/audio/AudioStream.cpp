#include "engine/audio/AudioStream.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>

#include "engine/audio/AudioServer.h"

namespace eng {

namespace {

// A sound file longer than this is not something the game ships; refusing it
// keeps a broken or hostile file from eating memory.
constexpr long long MAX_FRAMES = 48000LL * 60 * 10;

}  // namespace

std::shared_ptr<AudioStream> AudioStream::from_pcm16(std::vector<int16_t> samples, int rate, int channels) {
    std::shared_ptr<AudioStream> s(new AudioStream());
    s->_channels = channels == 2 ? 2 : 1;
    if (samples.size() % s->_channels) samples.push_back(0);
    s->_samples = std::move(samples);
    s->_rate = rate > 0 ? rate : 22050;
    s->_loop_end = s->frames();
    AudioServer::_add_stream(s.get());
    return s;
}

std::shared_ptr<AudioStream> AudioStream::load(const std::string& path, std::string* error) {
    DecodedSound d;
    if (!decode(path, d, error)) return nullptr;
    return from_decoded(std::move(d), path);
}

bool AudioStream::decode(const std::string& path, DecodedSound& out, std::string* error,
                         const std::atomic<bool>* cancel) {
    out = DecodedSound{};
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        if (error) *error = sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1000 || info.samplerate > 192000) {
        if (error) *error = "unsupported channel count or sample rate";
        sf_close(f);
        return false;
    }
    // Decoded floats beyond full scale are clipped rather than wrapped.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    const int ch = info.channels;
    std::vector<int16_t> raw;
    std::vector<int16_t> chunk(4096 * static_cast<size_t>(ch));
    long long total = 0;
    while (true) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            sf_close(f);
            if (error) *error = "cancelled";
            return false;
        }
        const sf_count_t got = sf_readf_short(f, chunk.data(), 4096);
        if (got <= 0) break;
        total += got;
        if (total > MAX_FRAMES) {
            sf_close(f);
            if (error) *error = "file too long";
            return false;
        }
        raw.insert(raw.end(), chunk.begin(), chunk.begin() + got * ch);
    }
    const int err = sf_error(f);
    sf_close(f);
    // A decoder that gave up part way (a damaged stretch of the file) leaves
    // only the first part of the sound: that is a broken file, not a short one.
    if (err || total == 0) {
        if (error) *error = err ? sf_error_number(err) : "no samples";
        return false;
    }

    out.rate = info.samplerate;
    if (ch > 2) {
        // Mix down to one channel; the game's sounds are mono or stereo.
        out.channels = 1;
        out.samples.resize(static_cast<size_t>(total));
        for (long long i = 0; i < total; ++i) {
            int sum = 0;
            for (int c = 0; c < ch; ++c) sum += raw[static_cast<size_t>(i * ch + c)];
            out.samples[static_cast<size_t>(i)] = static_cast<int16_t>(sum / ch);
        }
    } else {
        out.channels = ch;
        out.samples = std::move(raw);
    }
    return true;
}

std::shared_ptr<AudioStream> AudioStream::from_decoded(DecodedSound decoded, const std::string& path) {
    if (decoded.samples.empty()) return nullptr;
    std::shared_ptr<AudioStream> s = from_pcm16(std::move(decoded.samples), decoded.rate, decoded.channels);
    s->_path = path;
    return s;
}

AudioStream::~AudioStream() {
    release_buffer();
    AudioServer::_remove_stream(this);
}

void AudioStream::set_loop(bool on, int begin, int end) {
    const int n = frames();
    if (end < 0 || end > n) end = n;
    begin = std::clamp(begin, 0, end);
    if (end - begin < 1) on = false;
    _loop = on;
    _loop_begin = on ? begin : 0;
    _loop_end = on ? end : n;
    if (_buffer) _apply_loop_points();
}

unsigned AudioStream::al_buffer() {
    if (_buffer || !AudioServer::_has_context() || _samples.empty()) return _buffer;
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(b, _channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, _samples.data(),
                 static_cast<ALsizei>(_samples.size() * sizeof(int16_t)), _rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return 0;
    }
    _buffer = b;
    _apply_loop_points();
    return _buffer;
}

void AudioStream::_apply_loop_points() {
    if (!_buffer || !AudioServer::_loop_points_supported()) return;
    // Points can only change while no source holds the buffer; streams set
    // their loop before anything plays them.
    const ALint points[2] = {_loop ? _loop_begin : 0, _loop ? _loop_end : frames()};
    alBufferiv(_buffer, AL_LOOP_POINTS_SOFT, points);
    alGetError();
}

void AudioStream::release_buffer() {
    if (!_buffer) return;
    if (AudioServer::_has_context()) {
        alDeleteBuffers(1, &_buffer);
        alGetError();
    }
    _buffer = 0;
}

}  // namespace eng
