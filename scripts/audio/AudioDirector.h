#pragma once
// Every sound of the game: the synthesised table and the sound files, the
// fixed loop players, the effect pool and the mixing operations scenes call.
// A global service that keeps running while the game is paused: its glides
// and the footstep and breath easing run on the always-running frame clock,
// which is why the pause menu fades the loops out itself.
//
// On entering the tree it opens the sound output, lists the sound table,
// creates its players and starts the rain loop and the quiet heartbeat. The
// generated waves are synthesised on one background thread and the files of
// assets/audio/ decoded on another, so the first frame waits for neither;
// each entry (the wave, the file, or the file's fallback with one log line)
// is settled on the main thread as its work finishes, polled every frame.
// Until then the entry has no stream,
// and the players meant for it keep what they are asked to do (play, stop,
// volume, pitch, glides) and start when it arrives: the rain starts as soon
// as its file is decoded, and a shot fired in the first frames still sounds.
#include <glm/vec3.hpp>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioServer.h"
#include "engine/core/Node.h"
#include "engine/core/Service.h"
#include "engine/core/Signal.h"
#include "engine/io/ResourceLoader.h"

class AudioDirector : public eng::Node, public eng::Service<AudioDirector> {
public:
    static constexpr int POOL_SIZE = 10;
    static constexpr float SFX_BASE_DB = -9.0f;

    // `audio_dir` is where the sound files are looked for (tests point it
    // elsewhere to see the fallbacks).
    explicit AudioDirector(std::string audio_dir = default_audio_dir());
    ~AudioDirector() override;
    // The installed service (the last one made that still exists).
    static std::string default_audio_dir();

    void enter_tree() override;
    void process(double dt) override;

    void play_sfx(const std::string& name, double volume_db = 0.0, double pitch = 1.0);
    // Every one-shot asked for, by name and level in dB, sounding or not
    // (tests and tools listen here).
    eng::Signal<std::string, double> sfx_played;
    // play_sfx on the installed director; nothing when there is none (tests,
    // tools that run without sound).
    static void sfx(const std::string& name, double volume_db = 0.0, double pitch = 1.0);
    // The position is not used: one-shots are heard flat, like play_sfx.
    void play_sfx_at(const std::string& name, glm::vec3 position, double volume_db = 0.0);
    // The table's stream for the name, or none (also while its wave is being
    // made or its file decoded: loaded() tells).
    std::shared_ptr<eng::AudioStream> stream(const std::string& name) const;
    void stop_all();
    void set_tension(double level);
    void set_heart_bpm(double bpm);
    void set_dimension(bool to_2d, bool with_sfx = true);
    void set_bloodmoon(bool on);
    void set_rain_level(double level);
    void set_wind(double level);
    void play_bgm(double volume_db = -20.0);
    void stop_bgm(double fade = 0.8);
    void play_scene_bgm(const std::string& track, double volume_db = -22.0, double fade = 1.5);
    void stop_scene_bgm(double fade = 1.2);
    void fade_out_all(double time = 1.2);
    void restore_ambience();
    void set_footsteps(double k);
    void set_breath(double level);

    // --- state, for the pause menu, tools and tests --------------------------
    bool started() const { return _started; }
    // Every entry, wave or file, is settled.
    bool loaded() const { return _pending.empty(); }
    // Blocks until every wave is made and every sound file decoded, and their
    // entries settled (tests, tools and anything else that needs the whole
    // table at once).
    void wait_until_loaded();
    // The same for the generated waves alone (the effects most scenes play).
    void wait_for_waves();
    bool is_2d() const { return _is_2d; }
    double footstep_intensity() const { return _foot_k; }
    double breath_level() const { return _breath_level; }
    double wind_level() const { return _wind_level; }
    const std::string& scene_track() const { return _scene_track; }
    int pool_index() const { return _pool_next; }
    bool has_sound(const std::string& name) const { return _table.count(name) > 0; }
    // Table names in the order they were built.
    const std::vector<std::string>& sound_names() const { return _order; }
    // A fixed player by its name ("Rain", "Wind", "Music", "Chiptune", "Heart",
    // "Drone", "Siren", "Footsteps", "Breath", "SceneBgm"), or an effect player.
    eng::AudioPlayer* player(const std::string& name);
    eng::AudioPlayer& effect(int i) { return _pool[i]; }

private:
    // Makes a stream: a generated wave, or what a missing or undecodable file
    // falls back to (empty for a required file, whose name then holds none).
    using MakeStream = std::function<std::shared_ptr<eng::AudioStream>()>;

    void _build_table();
    void _add(const std::string& name, std::shared_ptr<eng::AudioStream> s);
    void _add_wave(const std::string& name, MakeStream make);
    void _add_file(const std::string& name, const std::string& file, MakeStream fallback, bool loop);
    void _settle(const std::string& name, const std::string& path, eng::DecodedSound decoded,
                 const MakeStream& fallback, bool loop);
    // Puts the entry's stream in the table and hands it to the players awaiting it.
    void _deliver(const std::string& name, std::shared_ptr<eng::AudioStream> s);
    // The name's stream, waiting for the waves when it is one still being made.
    std::shared_ptr<eng::AudioStream> _settled(const std::string& name);
    // Gives the player the name's stream, or has it await the stream while
    // the name's file is still decoding.
    void _give(eng::AudioPlayer& p, const std::string& name);
    void _create_players();
    void _ease_footsteps_and_breath(double dt);

    std::string _audio_dir;
    bool _started = false;
    std::unordered_map<std::string, std::shared_ptr<eng::AudioStream>> _table;
    std::vector<std::string> _order;
    std::unordered_set<std::string> _pending;  // entries not yet settled
    // Players awaiting a pending entry's stream, with its name.
    std::vector<std::pair<eng::AudioPlayer*, std::string>> _awaiting;

    eng::AudioPlayer _rain, _wind, _music, _chiptune, _heart, _drone, _siren;
    eng::AudioPlayer _pool[POOL_SIZE];
    eng::AudioPlayer _footsteps, _breath, _scene_bgm;
    int _pool_next = 0;

    bool _is_2d = false;
    double _foot_k = 0.0;
    double _breath_level = 0.0;
    double _wind_level = 0.0;
    std::string _scene_track;
    eng::Glide _dimension_fade;
    eng::Glide _heart_glide;

    // Last, so they go first: their finishing steps point at everything above.
    eng::ResourceLoader _loader;  // the sound files
    eng::ResourceLoader _synth;   // the generated waves
};
