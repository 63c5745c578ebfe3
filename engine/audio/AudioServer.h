#pragma once
// The sound output (OpenAL Soft) and the glides that ramp players' volume and
// pitch. init() opens the default device; where there is none (CI, servers,
// --headless) it opens OpenAL Soft's loopback device and renders it into a
// scratch buffer that is thrown away, so every player, loop and glide runs
// the same code with or without speakers. One log line says which it is.
//
// update(dt) runs once a frame on the always-running clock (it keeps going
// while the game is paused; the game's sound service calls it from its
// process hook): it steps the glides, re-places positional players and, on
// the discarding output, renders dt seconds of sound.
#include <cstdint>
#include <glm/vec3.hpp>
#include <string>

namespace eng {

class AudioPlayer;
class AudioStream;

// What happens to the player when a glide reaches its end.
enum GlideEnd : uint8_t {
    GLIDE_END_NONE = 0,
    GLIDE_END_STOP = 1,         // stop the player
    GLIDE_END_RESET_PITCH = 2,  // set its pitch back to 1
};

// Handle of a running glide. Several ramps started with the same handle
// (the `with` argument) form one glide that is stopped as a whole.
struct Glide {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class AudioServer {
public:
    enum class Output { None, Device, Discard };

    // Opens the output once; later calls do nothing. `discard` (headless runs)
    // skips the device and uses the discarding output straight away, as does
    // the environment variable SANDTIDE_HEADLESS=1.
    static void init(bool discard = false);
    // Closes the output. Players and streams that still exist go quiet and
    // pick up again after the next init.
    static void shutdown();
    static Output output();
    static const std::string& output_name();
    // Sample rate of the discarding output (what update renders per second).
    static int discard_rate();

    static void update(double dt);

    // Mutes everything at once; volumes are kept.
    static void set_master_mute(bool mute);
    static bool master_mute();

    // The ears of positional players (normally the current camera).
    static void set_listener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);
    static const glm::vec3& listener_position();

    // Linear ramps, in dB for volume, from the player's current value to `to`
    // over `seconds`. A later ramp does not stop an earlier one on the same
    // player: both write while they overlap and the one ending last wins.
    static Glide glide_volume(AudioPlayer& player, float to_db, double seconds, uint8_t end = GLIDE_END_NONE,
                              Glide with = {});
    static Glide glide_pitch(AudioPlayer& player, float to, double seconds, uint8_t end = GLIDE_END_NONE,
                             Glide with = {});
    // Stops the glide where it stands (no end step) and clears the handle.
    static void kill_glide(Glide& glide);
    static bool glide_running(Glide glide);
    static int glide_count();

    // Used by AudioPlayer and AudioStream.
    static bool _has_context();
    static void _add_player(AudioPlayer* player);
    static void _remove_player(AudioPlayer* player);
    static void _add_stream(AudioStream* stream);
    static void _remove_stream(AudioStream* stream);
    static bool _loop_points_supported();
    static void _listener_space(const glm::vec3& world, glm::vec3& out_relative);
};

// 10^(db/20), with SILENT_DB and below giving 0.
float db_to_gain(float db);

}  // namespace eng
