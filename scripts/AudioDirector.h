#pragma once
// Every sound of the game: the synthesised table and the sound files, the
// fixed loop players, the effect pool and the mixing operations scenes call.
// A global service that keeps running while the game is paused.
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Node.h"

class AudioDirector : public eng::Node {
public:
    AudioDirector();
    ~AudioDirector() override;
    static AudioDirector* get();

    void play_sfx(const std::string& name, double volume_db = 0.0, double pitch = 1.0);
    void play_sfx_at(const std::string& name, glm::vec3 position, double volume_db = 0.0);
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

private:
    static AudioDirector* _instance;
};
