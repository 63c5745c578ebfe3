#include "scripts/AudioDirector.h"

// First shape of the sound service: the operations exist so every caller
// can be written against them; the mixing itself lands with the sound work.

AudioDirector* AudioDirector::_instance = nullptr;

AudioDirector::AudioDirector() : eng::Node("AudioDirector") {
    _instance = this;
    set_process_mode(eng::ProcessMode::Always);
}

AudioDirector::~AudioDirector() {
    if (_instance == this) _instance = nullptr;
}

AudioDirector* AudioDirector::get() { return _instance; }

void AudioDirector::play_sfx(const std::string&, double, double) {}
void AudioDirector::play_sfx_at(const std::string& name, glm::vec3, double volume_db) { play_sfx(name, volume_db); }
void AudioDirector::stop_all() {}
void AudioDirector::set_tension(double) {}
void AudioDirector::set_heart_bpm(double) {}
void AudioDirector::set_dimension(bool, bool) {}
void AudioDirector::set_bloodmoon(bool) {}
void AudioDirector::set_rain_level(double) {}
void AudioDirector::set_wind(double) {}
void AudioDirector::play_bgm(double) {}
void AudioDirector::stop_bgm(double) {}
void AudioDirector::play_scene_bgm(const std::string&, double, double) {}
void AudioDirector::stop_scene_bgm(double) {}
void AudioDirector::fade_out_all(double) {}
void AudioDirector::restore_ambience() {}
void AudioDirector::set_footsteps(double) {}
void AudioDirector::set_breath(double) {}
