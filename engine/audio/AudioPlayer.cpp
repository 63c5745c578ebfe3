/*
 * Plays a stream through one OpenAL source that is created only when playback first needs it.
 * Setters store their value in the player and pass it on only if a source exists, so they may be
 * called before the output opens; _source_id writes the stored values into a new source. Volume,
 * distance and ceiling meet in heard_db, which _apply_gain turns into the source's gain, while
 * _refresh_placement sets the direction and then the gain. While a stream is awaited, play, stop
 * and pause are recorded in _held and _held_from, which set_stream replays.
 */
#include "engine/audio/AudioPlayer.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/audio/AudioServer.h"

namespace eng {

namespace {

// OpenAL clamps a source's gain to AL_MAX_GAIN (1 by default); we allow the
// few decibels above unity a positional ceiling or a loud effect asks for.
constexpr float GAIN_LIMIT = 16.0f;

}  // namespace

AudioPlayer::AudioPlayer() { AudioServer::_add_player(this); }

AudioPlayer::AudioPlayer(std::shared_ptr<AudioStream> stream, float volume_db) : AudioPlayer() {
    set_stream(std::move(stream));
    set_volume_db(volume_db);
}

AudioPlayer::~AudioPlayer() {
    _drop_source();
    AudioServer::_remove_player(this);
}

// Returns 0 when there is no context or OpenAL has no source to give, and play then gives up.
// Since setters skip OpenAL while _source is 0, the stored values must be written here, or a new
// source would play with OpenAL's defaults.
unsigned AudioPlayer::_source_id() {
    if (_source || !AudioServer::_has_context()) return _source;
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;
    _source = s;
    alSourcef(_source, AL_MAX_GAIN, GAIN_LIMIT);
    alSourcef(_source, AL_PITCH, _pitch);
    alSourcei(_source, AL_LOOPING, _loop ? AL_TRUE : AL_FALSE);
    _refresh_placement();
    return _source;
}

void AudioPlayer::_drop_source() {
    if (!_source) return;
    if (AudioServer::_has_context()) {
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
        // Reading the error clears it, so a failure here is not taken for one of the next call
        // that checks, such as alGenSources in _source_id.
        alGetError();
    }
    _source = 0;
}

void AudioPlayer::set_stream(std::shared_ptr<AudioStream> stream) {
    // Read before _awaiting is cleared; the flag must be off by the time play runs below, or play
    // would only record the request again.
    const Held held = _awaiting ? _held : Held::Stopped;
    _awaiting = false;
    _held = Held::Stopped;
    // The old buffer is detached before the old stream is let go: if this was the last reference,
    // its destructor deletes the buffer, which OpenAL refuses while a source holds it.
    if (_source) {
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
    }
    _stream = std::move(stream);
    set_loop(_stream ? _stream->loop() : false);
    if (held == Held::Stopped) return;
    play(_held_from);
    // Only a playing source can be paused, so a held pause is replayed as a start followed at once
    // by a pause.
    if (held == Held::Paused) set_paused(true);
}

void AudioPlayer::await_stream() {
    // Must come first, because set_stream clears _awaiting. Anything held from an earlier wait is
    // forgotten.
    set_stream(nullptr);
    _awaiting = true;
    _held = Held::Stopped;
    _held_from = 0.0;
}

void AudioPlayer::play(double from) {
    if (_awaiting) {
        _held = Held::Playing;
        _held_from = from;
        return;
    }
    if (!_stream) return;
    const ALuint src = _source_id();
    if (!src) return;
    const ALuint buf = _stream->al_buffer();
    if (!buf) return;
    // OpenAL rejects a new buffer on a playing or paused source, so the stop comes first. It also
    // means a start past the end of a one-shot leaves the player stopped.
    alSourceStop(src);
    ALint current = 0;
    alGetSourcei(src, AL_BUFFER, &current);
    if (static_cast<ALuint>(current) != buf) alSourcei(src, AL_BUFFER, static_cast<ALint>(buf));

    // Where to start, in frames of the stream.
    const double rate = _stream->rate();
    double frame = std::max(0.0, from) * rate;
    // Example at 1000 Hz with a loop from frame 2000 to 5000: from = 7 s is frame 7000, and 2000 +
    // fmod(5000, 3000) gives frame 4000, the place it would have reached by looping.
    if (_loop) {
        const double begin = _stream->loop_begin();
        const double len = _stream->loop_end() - begin;
        if (frame >= _stream->loop_end() && len > 0) frame = begin + std::fmod(frame - begin, len);
    } else if (frame >= _stream->frames()) {
        return;
    }
    alSourcei(src, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
    alSourcePlay(src);
    alGetError();
}

void AudioPlayer::stop() {
    if (_awaiting) _held = Held::Stopped;
    if (_source) alSourceStop(_source);
}

bool AudioPlayer::playing() const {
    if (_awaiting) return _held == Held::Playing;
    if (!_source) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void AudioPlayer::set_paused(bool pause) {
    if (_awaiting) {
        if (pause && _held == Held::Playing) _held = Held::Paused;
        if (!pause && _held == Held::Paused) _held = Held::Playing;
        return;
    }
    if (!_source) return;
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // The state is checked because alSourcePlay restarts a source that is already playing and
    // would start one that is stopped.
    if (pause && state == AL_PLAYING) alSourcePause(_source);
    if (!pause && state == AL_PAUSED) alSourcePlay(_source);
}

bool AudioPlayer::paused() const {
    if (_awaiting) return _held == Held::Paused;
    if (!_source) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    return state == AL_PAUSED;
}

double AudioPlayer::playback_position() const {
    // Nothing has sounded yet: where it will start.
    if (_awaiting) return _held == Held::Stopped ? 0.0 : std::max(0.0, _held_from);
    if (!_source || !_stream) return 0.0;
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && state != AL_PAUSED) return 0.0;
    ALint frame = 0;
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &frame);
    // The offset counts the stream's own frames whatever the pitch: 22050 at 44100 Hz is 0.5 s.
    return static_cast<double>(frame) / _stream->rate();
}

void AudioPlayer::set_volume_db(float db) {
    if (_volume_db == db) return;
    _volume_db = db;
    _apply_gain();
}

void AudioPlayer::set_pitch(float pitch) {
    pitch = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
    if (_pitch == pitch) return;
    _pitch = pitch;
    if (_source) alSourcef(_source, AL_PITCH, _pitch);
}

void AudioPlayer::set_loop(bool loop) {
    _loop = loop;
    if (_source) alSourcei(_source, AL_LOOPING, _loop ? AL_TRUE : AL_FALSE);
}

void AudioPlayer::set_positional(bool on) {
    _positional = on;
    _refresh_placement();
}

void AudioPlayer::set_position(const glm::vec3& position) {
    _position = position;
    if (_positional) _refresh_placement();
}

void AudioPlayer::set_unit_size(float metres) {
    // The lower bound keeps the argument of log10 in heard_db above zero.
    _unit_size = std::max(0.001f, metres);
    if (_positional) _apply_gain();
}

void AudioPlayer::set_max_distance(float metres) {
    _max_distance = std::max(0.0f, metres);
    if (_positional) _apply_gain();
}

void AudioPlayer::set_max_db(float db) {
    _max_db = db;
    if (_positional) _apply_gain();
}

void AudioPlayer::set_panning_strength(float strength) {
    _panning = std::clamp(strength, 0.0f, 1.0f);
    if (_positional) _refresh_placement();
}

// With unit size 10 and volume 0 dB, a distance of 20 gives about -6 dB; a distance of 5 gives
// about +6 dB, which the default ceiling cuts to 3.
float AudioPlayer::heard_db() const {
    if (!_positional) return _volume_db;
    const float dist = glm::length(_position - AudioServer::listener_position());
    if (_max_distance > 0.0f && dist > _max_distance) return SILENT_DB;
    // Inverse distance: volume_db at unit_size, louder nearer (up to the
    // ceiling), 6 dB quieter for every doubling of the distance beyond.
    if (dist < 1e-4f) return _max_db;
    return std::min(_volume_db + 20.0f * std::log10(_unit_size / dist), _max_db);
}

void AudioPlayer::_apply_gain() {
    if (!_source) return;
    alSourcef(_source, AL_GAIN, std::min(GAIN_LIMIT, db_to_gain(heard_db())));
}

void AudioPlayer::_refresh_placement() {
    if (!_source) return;
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
    if (!_positional) {
        alSource3f(_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    } else {
        glm::vec3 rel;
        AudioServer::_listener_space(_position, rel);
        // Panning strength pulls the direction toward straight ahead; the
        // distance is ours to attenuate (OpenAL's distance model is off).
        rel.x *= _panning;
        // Only the direction is kept, since heard_db already accounts for distance. With panning
        // 0.5, (3, 0, -4) becomes (1.5, 0, -4) and then about (0.35, 0, -0.94), where full panning
        // would give x = 0.6.
        const float len = glm::length(rel);
        if (len > 1e-4f) rel /= len;
        alSource3f(_source, AL_POSITION, rel.x, rel.y, rel.z);
    }
    _apply_gain();
}

}  // namespace eng
