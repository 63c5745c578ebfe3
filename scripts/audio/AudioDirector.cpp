#include "scripts/audio/AudioDirector.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "engine/io/Files.h"
#include "engine/io/UserDir.h"
#include "engine/os/App.h"
#include "scripts/audio/SoundSynth.h"

using eng::AudioPlayer;
using eng::AudioServer;
using eng::AudioStream;
using S = SoundSynth;

namespace {

constexpr float SILENT = AudioPlayer::SILENT_DB;
constexpr float RAIN_DB = -15.0f;
constexpr float CHIPTUNE_DB = -12.0f;

std::shared_ptr<AudioStream> gen(const S::Buffer& b, bool loop = false) { return S::_wav(b, loop); }

}  // namespace

AudioDirector::AudioDirector(std::string audio_dir) : eng::Node("AudioDirector"), _audio_dir(std::move(audio_dir)) {
    set_process_mode(eng::ProcessMode::Always);
}

AudioDirector::~AudioDirector() {
    // A run that quits while the table is made: the workers stop and are
    // joined before the players they would have fed go away.
    _loader.cancel();
    _synth.cancel();
}

// Where the game's other files are found (its installed folder, or the source tree in a developer run).
std::string AudioDirector::default_audio_dir() { return eng::res_path("assets/audio"); }

void AudioDirector::enter_tree() {
    if (_started) return;
    _started = true;
    set_process_mode(eng::ProcessMode::Always);
    const eng::App* app = eng::App::get();
    AudioServer::init(app && app->options().headless);
    _build_table();
    _create_players();
    _rain.play();
    _heart.play();
    _heart.set_volume_db(-26.0f);
    _heart.set_pitch(1.0f);
}

// --- the table ----------------------------------------------------------------

void AudioDirector::_add(const std::string& name, std::shared_ptr<AudioStream> s) {
    if (!_table.count(name)) _order.push_back(name);
    _table[name] = std::move(s);
}

void AudioDirector::_add_file(const std::string& name, const std::string& file, MakeStream fallback, bool loop) {
    // The name takes its place in the table now and its stream when the file
    // is decoded.
    _add(name, nullptr);
    _pending.insert(name);
    const std::string path = eng::files::join(_audio_dir, file);
    // Filled on the loader's thread; empty when the file is missing or does
    // not decode.
    auto decoded = std::make_shared<eng::DecodedSound>();
    _loader.add(
        [path, decoded](const std::atomic<bool>& cancelled) {
            if (eng::files::exists(path)) AudioStream::decode(path, *decoded, nullptr, &cancelled);
        },
        // Finishing steps run in the order the files were queued, which is
        // the table's: a fallback that is another file's entry ("bgm") is
        // settled before the names that fall back to it.
        [this, name, path, decoded, fallback = std::move(fallback), loop] {
            _settle(name, path, std::move(*decoded), fallback, loop);
        });
}

void AudioDirector::_settle(const std::string& name, const std::string& path, eng::DecodedSound decoded,
                            const MakeStream& fallback, bool loop) {
    std::shared_ptr<AudioStream> s = AudioStream::from_decoded(std::move(decoded), path);
    if (!s) {
        if (fallback) {
            eng::log_warn("音频缺失，退回合成音：%s", path);
            // Made only when needed: a missing file is the rare case.
            s = fallback();
        } else {
            // The name stays in the table with no stream: it plays nothing.
            eng::log_warn("音频缺失：%s", path);
        }
    }
    // A shared fallback that does not loop ("knock" for "doorknock") is
    // never asked to; one that must loop already does.
    if (s && loop && !s->loop()) s->set_loop(true);
    _deliver(name, std::move(s));
}

void AudioDirector::_deliver(const std::string& name, std::shared_ptr<AudioStream> s) {
    _table[name] = s;
    _pending.erase(name);
    for (size_t i = 0; i < _awaiting.size();) {
        if (_awaiting[i].second == name) {
            // Starts it if it was meant to be playing.
            _awaiting[i].first->set_stream(s);
            _awaiting.erase(_awaiting.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void AudioDirector::_give(AudioPlayer& p, const std::string& name) {
    // A player awaits one stream at most: the new one replaces the old wait.
    for (size_t i = 0; i < _awaiting.size(); ++i)
        if (_awaiting[i].first == &p) {
            _awaiting.erase(_awaiting.begin() + static_cast<long>(i));
            break;
        }
    if (_pending.count(name)) {
        p.await_stream();
        _awaiting.emplace_back(&p, name);
        return;
    }
    p.set_stream(stream(name));
}

void AudioDirector::wait_until_loaded() {
    // The waves first: a missing file's fallback may be one of them.
    _synth.wait();
    _loader.wait();
}

void AudioDirector::wait_for_waves() { _synth.wait(); }

void AudioDirector::_add_wave(const std::string& name, MakeStream make) {
    _add(name, nullptr);
    _pending.insert(name);
    // The shared random source stays on this thread; the wave's noise comes
    // from a source of its own, seeded from it, so every take still differs.
    const uint64_t seed = (uint64_t(eng::randi()) << 32) | eng::randi();
    auto made = std::make_shared<std::shared_ptr<AudioStream>>();
    _synth.add(
        [seed, made, make = std::move(make)](const std::atomic<bool>&) {
            eng::Rng rng(seed);
            const S::NoiseSource noise(rng);
            *made = make();
        },
        [this, name, made] { _deliver(name, std::move(*made)); });
}

std::shared_ptr<AudioStream> AudioDirector::_settled(const std::string& name) {
    if (_pending.count(name)) _synth.wait();
    return stream(name);
}

void AudioDirector::_build_table() {
    // In the table's order. Each file goes to the loader and each wave to
    // the synthesiser as it is listed: the files decode on one thread while
    // the waves are made on another, and this one goes on to the first frame.
    auto wave = [this](const char* name, MakeStream make) { _add_wave(name, std::move(make)); };
    wave("wind", [] { return gen(S::_make_wind(6.0), true); });
    wave("chiptune", [] { return gen(S::_make_chiptune(), true); });
    wave("heart", [] { return gen(S::_make_heartbeat(), true); });
    wave("drone", [] { return gen(S::_make_drone(6.0), true); });
    wave("siren", [] { return gen(S::_make_siren(4.0), true); });
    wave("alarm", [] { return gen(S::_make_alarm(1.5), true); });
    wave("crackle", [] { return gen(S::_make_crackle(3.0), true); });
    wave("knock", [] { return gen(S::_make_knock()); });
    wave("blip", [] { return gen(S::_make_blip()); });
    wave("click", [] { return gen(S::_make_click()); });
    wave("step", [] { return gen(S::_make_step()); });
    wave("flip", [] { return gen(S::_make_flip()); });
    wave("pickup", [] { return gen(S::_make_pickup()); });
    wave("wrong", [] { return gen(S::_make_wrong()); });
    _add_file("hurt", "player_hurt.mp3", [] { return gen(S::_make_hurt()); }, false);
    wave("mob_hurt", [] { return gen(S::_make_hurt()); });
    wave("grunt", [] { return gen(S::_make_hurt()); });
    _add_file("rain", "rain_loop.mp3", [] { return gen(S::_make_wind(6.0)); }, true);
    _add_file("bgm", "lobby_bgm.mp3", [] { return gen(S::_make_chiptune()); }, true);
    wave("door", [] { return gen(S::_make_door()); });
    wave("tear", [] { return gen(S::_make_tear()); });
    wave("growl", [] { return gen(S::_make_growl()); });
    _add_file("scream", "monster_scream.mp3", nullptr, false);
    wave("whisper", [] { return gen(S::_make_whisper(2.0)); });
    wave("fragment", [] { return gen(S::_make_fragment()); });
    wave("stinger", [] { return gen(S::_make_stinger()); });
    wave("thunder", [] { return gen(S::_make_thunder()); });
    _add_file("shot", "m4a1_shot.mp3", nullptr, false);
    _add_file("reload", "m4a1_reload.mp3", nullptr, false);
    _add_file("doorknock", "sfx_doorknock.mp3", [this] { return _settled("knock"); }, false);
    _add_file("lightoff", "sfx_lightoff.mp3", [this] { return _settled("click"); }, false);
    _add_file("bgm_dorm", "bgm_dorm_loop.mp3", [this] { return _settled("bgm"); }, true);
    _add_file("bgm_bloodmoon", "bgm_bloodmoon_loop.mp3", [this] { return _settled("bgm"); }, true);
    _add_file("foot", "footstep_hurry.mp3", nullptr, true);
    _add_file("breath", "breath.mp3", nullptr, true);
}

void AudioDirector::_create_players() {
    auto fixed = [this](AudioPlayer& p, const char* name, float db) {
        _give(p, name);
        p.set_volume_db(db);
    };
    fixed(_rain, "rain", RAIN_DB);
    fixed(_wind, "wind", SILENT);
    fixed(_music, "bgm", SILENT);
    fixed(_chiptune, "chiptune", SILENT);
    fixed(_heart, "heart", -24.0f);
    fixed(_drone, "drone", SILENT);
    fixed(_siren, "siren", SILENT);
    for (AudioPlayer& p : _pool) p.set_volume_db(SFX_BASE_DB);
    fixed(_footsteps, "foot", SILENT);
    fixed(_breath, "breath", SILENT);
    fixed(_scene_bgm, "bgm_dorm", SILENT);
    // The wind and the lobby music run silently from the start; their
    // operations only raise them.
    _wind.play();
    _music.play();
}

std::shared_ptr<AudioStream> AudioDirector::stream(const std::string& name) const {
    auto it = _table.find(name);
    return it == _table.end() ? nullptr : it->second;
}

AudioPlayer* AudioDirector::player(const std::string& name) {
    struct Named {
        const char* name;
        AudioPlayer AudioDirector::*p;
    };
    static const Named NAMED[] = {
        {"Rain", &AudioDirector::_rain},         {"Wind", &AudioDirector::_wind},
        {"Music", &AudioDirector::_music},       {"Chiptune", &AudioDirector::_chiptune},
        {"Heart", &AudioDirector::_heart},       {"Drone", &AudioDirector::_drone},
        {"Siren", &AudioDirector::_siren},       {"Footsteps", &AudioDirector::_footsteps},
        {"Breath", &AudioDirector::_breath},     {"SceneBgm", &AudioDirector::_scene_bgm},
    };
    for (const Named& n : NAMED)
        if (name == n.name) return &(this->*(n.p));
    return nullptr;
}

// --- effects ----------------------------------------------------------------------

void AudioDirector::sfx(const std::string& name, double volume_db, double pitch) {
    if (AudioDirector* a = get()) a->play_sfx(name, volume_db, pitch);
}

void AudioDirector::play_sfx(const std::string& name, double volume_db, double pitch) {
    sfx_played.emit(name, volume_db);
    auto it = _table.find(name);
    if (it == _table.end()) return;
    // The pool is taken in turn whether or not the player is still busy: an
    // eleventh overlapping effect cuts the oldest off.
    AudioPlayer& p = _pool[_pool_next];
    _pool_next = (_pool_next + 1) % POOL_SIZE;
    _give(p, name);
    p.set_volume_db(SFX_BASE_DB + static_cast<float>(volume_db));
    p.set_pitch(static_cast<float>(pitch * eng::randf_range(0.97, 1.03)));
    p.play();
}

void AudioDirector::play_sfx_at(const std::string& name, glm::vec3, double volume_db) {
    play_sfx(name, volume_db, 1.0);
}

void AudioDirector::stop_all() {
    for (AudioPlayer* p : {&_rain, &_music, &_scene_bgm, &_chiptune, &_wind, &_heart, &_drone, &_siren}) p->stop();
}

// --- heartbeat -------------------------------------------------------------------

void AudioDirector::set_tension(double level) {
    AudioServer::kill_glide(_heart_glide);
    const double l = std::clamp(level, 0.0, 1.0);
    _heart.set_volume_db(static_cast<float>(-40.0 + 27.0 * l));
    if (l <= 0.01) {
        _heart.stop();
        return;
    }
    if (!_heart.playing()) _heart.play();
    _heart_glide = AudioServer::glide_pitch(_heart, static_cast<float>(0.85 + 0.5 * l), 0.6);
}

void AudioDirector::set_heart_bpm(double bpm) {
    AudioServer::kill_glide(_heart_glide);
    _heart.set_pitch(static_cast<float>(std::clamp(bpm / 60.0, 0.5, 2.0)));
}

// --- the 3D/2D switch, blood moon, weather ------------------------------------------

void AudioDirector::set_dimension(bool to_2d, bool with_sfx) {
    if (to_2d == _is_2d) return;
    _is_2d = to_2d;
    if (with_sfx) play_sfx("tear", 0.0);
    AudioServer::kill_glide(_dimension_fade);
    if (to_2d) {
        // The rain slows to a stop; the chiptune comes in as the drone goes.
        AudioServer::glide_pitch(_rain, 0.55f, 0.3, eng::GLIDE_END_STOP | eng::GLIDE_END_RESET_PITCH);
        _chiptune.set_pitch(0.97f);
        _chiptune.play();
        _dimension_fade = AudioServer::glide_volume(_chiptune, CHIPTUNE_DB, 0.4);
        AudioServer::glide_volume(_drone, SILENT, 0.3, eng::GLIDE_END_NONE, _dimension_fade);
        set_tension(0.35);
    } else {
        // The chiptune speeds up and stops; the rain comes back.
        _chiptune.set_pitch(1.0f);
        AudioServer::glide_pitch(_chiptune, 1.35f, 0.25, eng::GLIDE_END_STOP);
        _rain.set_pitch(1.0f);
        _rain.play();
        _dimension_fade = AudioServer::glide_volume(_rain, RAIN_DB, 0.5);
        set_tension(0.2);
    }
}

void AudioDirector::set_bloodmoon(bool on) {
    if (on) {
        _drone.play();
        _siren.play();
        AudioServer::glide_volume(_drone, -16.0f, 1.5);
        AudioServer::glide_volume(_siren, -30.0f, 2.0);
        _rain.set_pitch(0.82f);
    } else {
        // They keep playing silently.
        AudioServer::glide_volume(_drone, SILENT, 1.0);
        AudioServer::glide_volume(_siren, SILENT, 1.0);
        _rain.set_pitch(1.0f);
    }
}

void AudioDirector::set_rain_level(double level) {
    const double k = std::clamp(level / 1.2, 0.0, 1.0);
    AudioServer::glide_volume(_rain, static_cast<float>(-24.0 + 12.0 * k), 1.0);
}

void AudioDirector::set_wind(double level) {
    _wind_level = std::clamp(level, 0.0, 1.0);
    const bool on = _wind_level > 0.001;
    if (on && !_wind.playing()) _wind.play(eng::randf_range(0.0, 2.0));
    AudioServer::glide_volume(_wind, on ? static_cast<float>(-26.0 + 13.0 * _wind_level) : SILENT, 1.5);
}

// --- music ---------------------------------------------------------------------------

void AudioDirector::play_bgm(double volume_db) {
    if (!_music.playing()) _music.play();
    AudioServer::glide_volume(_music, static_cast<float>(volume_db), 1.2);
}

void AudioDirector::stop_bgm(double fade) {
    if (fade <= 0.01) {
        _music.stop();
        _music.set_volume_db(SILENT);
        return;
    }
    AudioServer::glide_volume(_music, SILENT, fade, eng::GLIDE_END_STOP);
}

void AudioDirector::play_scene_bgm(const std::string& track, double volume_db, double fade) {
    auto it = _table.find("bgm_" + track);
    if (it == _table.end()) {
        eng::log_warn("未知剧情音乐: %s", track);
        return;
    }
    if (track != _scene_track) {
        _scene_track = track;
        _give(_scene_bgm, it->first);
        _scene_bgm.play();
    }
    AudioServer::glide_volume(_scene_bgm, static_cast<float>(volume_db), fade);
}

void AudioDirector::stop_scene_bgm(double fade) {
    _scene_track.clear();
    if (fade <= 0.01) {
        _scene_bgm.stop();
        _scene_bgm.set_volume_db(SILENT);
        return;
    }
    AudioServer::glide_volume(_scene_bgm, SILENT, fade, eng::GLIDE_END_STOP);
}

// --- pause -----------------------------------------------------------------------------

void AudioDirector::fade_out_all(double time) {
    eng::Glide all;
    for (AudioPlayer* p : {&_rain, &_music, &_scene_bgm, &_chiptune, &_heart, &_drone})
        all = AudioServer::glide_volume(*p, SILENT, time, eng::GLIDE_END_NONE, all);
}

void AudioDirector::restore_ambience() {
    AudioServer::glide_volume(_rain, RAIN_DB, 1.0);
    if (_is_2d) AudioServer::glide_volume(_chiptune, CHIPTUNE_DB, 1.0);
}

// --- the player's footsteps and breath ----------------------------------------------------

void AudioDirector::set_footsteps(double k) { _foot_k = std::clamp(k, 0.0, 2.0); }

void AudioDirector::set_breath(double level) { _breath_level = std::clamp(level, 0.0, 1.0); }

void AudioDirector::process(double dt) {
    if (!_started) return;
    // Settles the waves made and the sound files decoded since the last frame.
    if (!_pending.empty()) {
        _synth.poll();
        _loader.poll();
    }
    _ease_footsteps_and_breath(dt);
    AudioServer::update(dt);
}

void AudioDirector::_ease_footsteps_and_breath(double dt) {
    // Each frame moves loudness and pace a share of the way to what the
    // player's gait asks for: 9 × the frame time, so a long frame moves more.
    const float e = static_cast<float>(std::clamp(9.0 * dt, 0.0, 1.0));

    const double run = std::clamp((_foot_k - 1.0) / 0.55, 0.0, 1.0);
    const bool moving = _foot_k > 0.03;
    const bool steps_on = _footsteps.playing();
    if (moving && !steps_on) _footsteps.play(eng::randf_range(0.0, 3.0));
    else if (!moving && steps_on && _footsteps.volume_db() < -52.0f) _footsteps.stop();
    const float steps_target = moving ? static_cast<float>(-20.0 + 8.0 * run) : SILENT;
    _footsteps.set_volume_db(_footsteps.volume_db() + (steps_target - _footsteps.volume_db()) * e);
    if (moving) {
        const float pace = static_cast<float>(1.0 + 0.55 * run);
        _footsteps.set_pitch(_footsteps.pitch() + (pace - _footsteps.pitch()) * e);
    }

    const bool wanted = _breath_level > 0.02;
    const bool breath_on = _breath.playing();
    if (wanted && !breath_on) _breath.play(eng::randf_range(0.0, 1.2));
    else if (!wanted && breath_on && _breath.volume_db() < -52.0f) _breath.stop();
    const float breath_target = wanted ? static_cast<float>(-24.0 + 15.0 * _breath_level) : SILENT;
    _breath.set_volume_db(_breath.volume_db() + (breath_target - _breath.volume_db()) * e);
    if (wanted) {
        const float pe = static_cast<float>(std::clamp(3.0 * dt, 0.0, 1.0));
        const float pace = static_cast<float>(0.92 + 0.38 * _breath_level);
        _breath.set_pitch(_breath.pitch() + (pace - _breath.pitch()) * pe);
    }
}
