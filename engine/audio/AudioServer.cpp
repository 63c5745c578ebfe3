/*
 * Owns the one OpenAL device and context that the players and streams share, and steps whatever
 * changes with time. Players and streams register themselves here as plain pointers and must
 * unregister before they die; shutdown uses these lists to release their OpenAL objects while the
 * context still exists. init tries the sound device, then the loopback output, and leaves the
 * output at None if both fail, so it can be called again. Each update writes the ramps into the
 * players first, then re-places positional players if the listener was set, then renders, so the
 * rendered sound already has this frame's values.
 */
#include "engine/audio/AudioServer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

// The discarding output renders at the lowest rate OpenAL Soft accepts with a
// single channel: nobody hears it, and the cost of mixing is what the frame
// pays for it.
constexpr int DISCARD_RATE = 8000;
// Frames rendered per call at most, and so the size of the scratch buffer: with one 16-bit channel
// a frame is one sample. At 8000 Hz a full chunk is 64 ms.
constexpr int DISCARD_CHUNK = 512;

enum class Prop : uint8_t { Volume, Pitch };

// One value of one player on its way from `from` to `to`. Ramps of one glide share an id, and
// `end` holds GlideEnd bits. A null player marks a ramp that is finished or killed and waits to be
// erased.
struct Ramp {
    uint32_t id;
    AudioPlayer* player;
    Prop prop;
    uint8_t end;
    float from;
    float to;
    double seconds;
    double elapsed;
};

// Only the stream list has a lock; the other fields are read and written without one, so code that
// changes players or ramps must stay on one thread.
struct State {
    AudioServer::Output output = AudioServer::Output::None;
    std::string output_name = "none";
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loop_points = false;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    // Sound owed to the discarding output but not yet rendered; between updates this is less than
    // one frame.
    double pending_frames = 0.0;
    int16_t scratch[DISCARD_CHUNK];

    bool mute = false;
    glm::vec3 listener_pos{0.0f};
    glm::vec3 listener_fwd{0.0f, 0.0f, -1.0f};
    glm::vec3 listener_up{0.0f, 1.0f, 0.0f};
    bool listener_moved = false;

    std::vector<AudioPlayer*> players;
    // Streams are made on the sound table's worker thread as well as on the
    // main one, so their list has a lock of its own.
    std::mutex streams_lock;
    std::vector<AudioStream*> streams;
    std::vector<Ramp> ramps;
    uint32_t next_glide = 1;
};

// Built on the first call, so a player or stream can register before init and whatever the order
// in which static objects are constructed.
State& S() {
    static State s;
    return s;
}

bool env_headless() {
    const char* v = std::getenv("SANDTIDE_HEADLESS");
    return v && std::strcmp(v, "1") == 0;
}

void apply_listener() {
    State& s = S();
    // Positional players are placed in listener space by us (see
    // AudioPlayer::_refresh_placement), so OpenAL's listener stays at the origin.
    alListenerf(AL_GAIN, s.mute ? 0.0f : 1.0f);
}

// Makes the context current and sets it up; the extension query and the listener gain need a
// current context. On failure no context is left behind, but the device stays open and the caller
// has to close it.
bool make_context(ALCdevice* device, const ALCint* attrs) {
    State& s = S();
    s.context = alcCreateContext(device, attrs);
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        if (s.context) alcDestroyContext(s.context);
        s.context = nullptr;
        return false;
    }
    // We attenuate positional players ourselves (inverse distance with a
    // ceiling), so OpenAL only pans.
    alDistanceModel(AL_NONE);
    s.loop_points = alIsExtensionPresent("AL_SOFT_loop_points") == AL_TRUE;
    apply_listener();
    return true;
}

bool open_device() {
    State& s = S();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return false;
    const ALCchar* name = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
    if (!name) name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    std::string n = name ? name : "";
    // OpenAL Soft's own null backend plays in real time on a thread of its
    // own; our discarding output is driven by the game clock instead.
    if (n == "No Output") {
        alcCloseDevice(device);
        return false;
    }
    s.device = device;
    if (!make_context(device, nullptr)) {
        alcCloseDevice(device);
        s.device = nullptr;
        return false;
    }
    s.output = AudioServer::Output::Device;
    s.output_name = n;
    return true;
}

bool open_discard() {
    State& s = S();
    // No device is open yet, so the extension and its functions are looked up with a null device.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) return false;
    ALCdevice* device = open(nullptr);
    if (!device) return false;
    // The format has to match the scratch buffer, which holds DISCARD_CHUNK 16-bit samples: with
    // stereo or float output a full chunk would write past its end.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                            ALC_FREQUENCY,           DISCARD_RATE,  0};
    s.device = device;
    if (!make_context(device, attrs)) {
        alcCloseDevice(device);
        s.device = nullptr;
        return false;
    }
    s.render = render;
    s.pending_frames = 0.0;
    s.output = AudioServer::Output::Discard;
    s.output_name = "discard";
    return true;
}

// The end bits are tested one by one, so GLIDE_END_STOP | GLIDE_END_RESET_PITCH does both. The
// stop comes first, so the jump back to pitch 1 is not heard.
void finish_ramp(Ramp& r) {
    if (r.end & GLIDE_END_STOP) r.player->stop();
    if (r.end & GLIDE_END_RESET_PITCH) r.player->set_pitch(1.0f);
}

// The start value is read now, not at the first update. Without a handle in `with` a new id is
// drawn; 0 is skipped when the counter wraps, because a Glide with id 0 counts as no glide.
Glide add_ramp(AudioPlayer& player, Prop prop, float to, double seconds, uint8_t end, Glide with) {
    State& s = S();
    Glide g = with;
    if (!g) g.id = s.next_glide++;
    if (s.next_glide == 0) s.next_glide = 1;
    const float from = prop == Prop::Volume ? player.volume_db() : player.pitch();
    s.ramps.push_back({g.id, &player, prop, end, from, to, std::max(0.0, seconds), 0.0});
    return g;
}

}  // namespace

// For example, -6 dB gives about 0.5 and 20 dB gives 10. At -60 dB the formula would still leave
// 0.001, so that level and lower are cut to true silence.
float db_to_gain(float db) {
    if (db <= AudioPlayer::SILENT_DB) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

void AudioServer::init(bool discard) {
    State& s = S();
    if (s.output != Output::None) return;
    if (!discard && !env_headless() && open_device()) {
        log_info("[Audio] output: sound device \"%s\"", s.output_name);
    } else if (open_discard()) {
        log_info("[Audio] output: no sound device, sound is rendered and discarded");
    } else {
        log_warn("[Audio] output: none (OpenAL could not open a device or a loopback output); the game runs silent");
        return;
    }
    for (AudioPlayer* p : s.players) p->_refresh_placement();
    // Close the device before the process ends, whoever forgets to.
    static bool at_exit = false;
    // Registered once even if the output is closed and opened again. The state was constructed
    // before this point, so at exit the handler runs before the state is destroyed.
    if (!at_exit) {
        at_exit = true;
        std::atexit([] { AudioServer::shutdown(); });
    }
}

void AudioServer::shutdown() {
    State& s = S();
    if (s.output == Output::None) return;
    // Sources go before buffers, because OpenAL does not delete a buffer that a source still
    // holds, and both go before the context they belong to.
    for (AudioPlayer* p : s.players) p->_drop_source();
    {
        std::lock_guard<std::mutex> hold(s.streams_lock);
        for (AudioStream* st : s.streams) st->release_buffer();
    }
    alcMakeContextCurrent(nullptr);
    if (s.context) alcDestroyContext(s.context);
    if (s.device) alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
    s.render = nullptr;
    s.output = Output::None;
    s.output_name = "none";
}

AudioServer::Output AudioServer::output() { return S().output; }

const std::string& AudioServer::output_name() { return S().output_name; }

int AudioServer::discard_rate() { return DISCARD_RATE; }

void AudioServer::update(double dt) {
    State& s = S();
    if (dt < 0.0) dt = 0.0;

    if (!s.ramps.empty()) {
        // Ramps are applied in the order they were started, so of two ramps on
        // one value the later one writes last while they overlap.
        bool any_done = false;
        for (size_t i = 0; i < s.ramps.size(); ++i) {
            Ramp& r = s.ramps[i];
            if (!r.player) continue;
            r.elapsed += dt;
            // Linear progress from 0 to 1: a ramp from -60 to 0 dB over 2 s stands at k = 0.25 and
            // -45 dB after 0.5 s. A length of 0 gives k = 1 without dividing, so the target is
            // reached on the next update.
            const double k = r.seconds <= 0.0 ? 1.0 : std::min(1.0, r.elapsed / r.seconds);
            const float v = r.from + (r.to - r.from) * static_cast<float>(k);
            if (r.prop == Prop::Volume)
                r.player->set_volume_db(v);
            else
                r.player->set_pitch(v);
            if (k >= 1.0) {
                // An end step may start or stop things; take a copy first,
                // the vector may grow.
                Ramp done = r;
                // The ramp is only marked here and erased after the loop, which keeps the indexes
                // valid while the loop runs.
                s.ramps[i].player = nullptr;
                finish_ramp(done);
                any_done = true;
            }
        }
        if (any_done)
            s.ramps.erase(std::remove_if(s.ramps.begin(), s.ramps.end(), [](const Ramp& r) { return !r.player; }),
                          s.ramps.end());
    }

    // However often the listener was set since the last update, positional players are placed
    // again just once.
    if (s.listener_moved) {
        s.listener_moved = false;
        for (AudioPlayer* p : s.players)
            if (p->positional()) p->_refresh_placement();
    }

    if (s.output == Output::Discard && s.render) {
        // At 60 updates a second each adds 133.33 frames: 133 are rendered and the 0.33 is carried
        // over, so the output does not drift behind the clock. A long dt is rendered in several
        // chunks.
        s.pending_frames += dt * DISCARD_RATE;
        while (s.pending_frames >= 1.0) {
            const int n = static_cast<int>(std::min<double>(DISCARD_CHUNK, s.pending_frames));
            s.render(s.device, s.scratch, n);
            s.pending_frames -= n;
        }
    }
}

void AudioServer::set_master_mute(bool mute) {
    // Stored even without a context; make_context applies it when an output opens.
    S().mute = mute;
    if (_has_context()) apply_listener();
}

bool AudioServer::master_mute() { return S().mute; }

void AudioServer::set_listener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
    State& s = S();
    s.listener_pos = position;
    // A vector of almost no length has no direction and normalizing it would give NaN, so the last
    // good one is kept.
    if (glm::length(forward) > 1e-6f) s.listener_fwd = glm::normalize(forward);
    if (glm::length(up) > 1e-6f) s.listener_up = glm::normalize(up);
    s.listener_moved = true;
}

const glm::vec3& AudioServer::listener_position() { return S().listener_pos; }

// Builds right and up from the listener's forward, so the up given to set_listener need not be
// perpendicular to it. When the two are parallel the cross product vanishes and world +x stands in
// for right. With the default listener, a point 5 units ahead comes out as (0, 0, -5).
void AudioServer::_listener_space(const glm::vec3& world, glm::vec3& out) {
    const State& s = S();
    const glm::vec3 d = world - s.listener_pos;
    const glm::vec3 fwd = s.listener_fwd;
    glm::vec3 right = glm::cross(fwd, s.listener_up);
    if (glm::length(right) < 1e-6f) right = glm::vec3(1.0f, 0.0f, 0.0f);
    right = glm::normalize(right);
    const glm::vec3 up = glm::cross(right, fwd);
    // OpenAL's listener space: +x right, +y up, -z ahead.
    out = glm::vec3(glm::dot(d, right), glm::dot(d, up), -glm::dot(d, fwd));
}

Glide AudioServer::glide_volume(AudioPlayer& player, float to_db, double seconds, uint8_t end, Glide with) {
    return add_ramp(player, Prop::Volume, to_db, seconds, end, with);
}

Glide AudioServer::glide_pitch(AudioPlayer& player, float to, double seconds, uint8_t end, Glide with) {
    return add_ramp(player, Prop::Pitch, to, seconds, end, with);
}

// Ends all ramps that share the handle's id. Other copies of the handle keep their id, but
// glide_running is false for them too.
void AudioServer::kill_glide(Glide& glide) {
    if (!glide) return;
    for (Ramp& r : S().ramps)
        if (r.id == glide.id) r.player = nullptr;
    // Killed ramps are swept here rather than in update, so glide_running is
    // false at once.
    auto& v = S().ramps;
    v.erase(std::remove_if(v.begin(), v.end(), [](const Ramp& r) { return !r.player; }), v.end());
    glide.id = 0;
}

bool AudioServer::glide_running(Glide glide) {
    if (!glide) return false;
    for (const Ramp& r : S().ramps)
        if (r.id == glide.id && r.player) return true;
    return false;
}

int AudioServer::glide_count() {
    int n = 0;
    for (const Ramp& r : S().ramps)
        if (r.player) ++n;
    return n;
}

bool AudioServer::_has_context() { return S().context != nullptr; }

void AudioServer::_add_player(AudioPlayer* player) { S().players.push_back(player); }

// The player's ramps go with it, since update would otherwise write through a pointer to a
// destroyed player. Their end steps do not run.
void AudioServer::_remove_player(AudioPlayer* player) {
    State& s = S();
    s.players.erase(std::remove(s.players.begin(), s.players.end(), player), s.players.end());
    s.ramps.erase(std::remove_if(s.ramps.begin(), s.ramps.end(), [player](const Ramp& r) { return r.player == player; }),
                  s.ramps.end());
}

void AudioServer::_add_stream(AudioStream* stream) {
    State& s = S();
    std::lock_guard<std::mutex> hold(s.streams_lock);
    s.streams.push_back(stream);
}

void AudioServer::_remove_stream(AudioStream* stream) {
    State& s = S();
    std::lock_guard<std::mutex> hold(s.streams_lock);
    s.streams.erase(std::remove(s.streams.begin(), s.streams.end(), stream), s.streams.end());
}

bool AudioServer::_loop_points_supported() { return S().loop_points; }

}  // namespace eng
