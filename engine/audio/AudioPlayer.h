#pragma once
// Plays one stream at a time on the sound output. Volume is in decibels
// (-60 dB and below is silent), pitch is the playback-rate factor (it changes
// speed and pitch together, 0.1 to 4.0). A positional player is placed in the
// world and heard from the listener (AudioServer::set_listener): inverse
// distance attenuation from unit_size on, a loudness ceiling, and a panning
// strength that narrows how far left or right it sounds.
//
// A player works the same with or without a sound device: on the discarding
// output its position advances as AudioServer::update renders.
#include <glm/vec3.hpp>
#include <memory>

#include "engine/audio/AudioStream.h"

namespace eng {

class AudioPlayer {
public:
    static constexpr float SILENT_DB = -60.0f;
    static constexpr float MIN_PITCH = 0.1f;
    static constexpr float MAX_PITCH = 4.0f;

    AudioPlayer();
    explicit AudioPlayer(std::shared_ptr<AudioStream> stream, float volume_db = 0.0f);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Stops the player and takes the stream; its loop flag becomes the player's.
    // A player that was awaiting its stream starts it now if it was meant to
    // be playing (from the position play() asked for; paused if it was paused).
    void set_stream(std::shared_ptr<AudioStream> stream);
    const std::shared_ptr<AudioStream>& stream() const { return _stream; }

    // The stream is on its way (a file still decoding). Until set_stream
    // hands it over, play, stop and pause are kept rather than lost, and
    // playing() and paused() answer as the player will be once it sounds;
    // volume, pitch and glides act on the player's values as always, and the
    // stream's loop flag is taken when it arrives. Stops the player and drops
    // its current stream.
    void await_stream();
    bool awaiting_stream() const { return _awaiting; }

    // Plays from `from` seconds (wrapped into the loop for a looping stream;
    // past the end of a one-shot nothing plays). No stream: nothing happens.
    void play(double from = 0.0);
    void stop();
    bool playing() const;
    // Holds the sound where it is; play() or set_paused(false) goes on.
    void set_paused(bool paused);
    bool paused() const;
    // Seconds from the start of the stream; 0 when stopped.
    double playback_position() const;

    void set_volume_db(float db);
    float volume_db() const { return _volume_db; }
    // Clamped to MIN_PITCH..MAX_PITCH.
    void set_pitch(float pitch);
    float pitch() const { return _pitch; }
    // Overrides the stream's loop flag for this player (until the next set_stream).
    void set_loop(bool loop);
    bool loop() const { return _loop; }

    // Positional sound. Off by default: the sound is heard at full volume_db, centred.
    void set_positional(bool on);
    bool positional() const { return _positional; }
    void set_position(const glm::vec3& position);
    const glm::vec3& position() const { return _position; }
    // Distance at which the sound is heard at volume_db; it falls as 1/distance
    // beyond and rises nearer, up to the ceiling.
    void set_unit_size(float metres);
    // Beyond this the sound is silent; 0 means no limit.
    void set_max_distance(float metres);
    // The loudest the positional sound gets, however close (the ceiling).
    void set_max_db(float db);
    // 0 = always centred, 1 = full left/right placement.
    void set_panning_strength(float strength);
    // The loudness the listener gets now: volume_db after attenuation and the
    // ceiling (the same as volume_db for a plain player).
    float heard_db() const;

    // Used by AudioServer.
    void _drop_source();
    void _refresh_placement();

private:
    unsigned _source_id();
    void _apply_gain();

    enum class Held : uint8_t { Stopped, Playing, Paused };

    std::shared_ptr<AudioStream> _stream;
    unsigned _source = 0;
    bool _awaiting = false;
    Held _held = Held::Stopped;  // what the player does once its awaited stream comes
    double _held_from = 0.0;
    float _volume_db = 0.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _positional = false;
    glm::vec3 _position{0.0f};
    float _unit_size = 10.0f;
    float _max_distance = 0.0f;
    float _max_db = 3.0f;
    float _panning = 1.0f;
};

}  // namespace eng
