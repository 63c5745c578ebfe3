#pragma once
// Every model the tool makes: its path under assets/models/, how it is
// built, the file format and the small textures painted beside it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/io/Image.h"
#include "tools/make_models/Model.h"

namespace mm {

using Textures = std::vector<std::pair<std::string, eng::Image>>;

struct PreviewView {
    glm::vec3 eye, at;
    float fov = 60.0f;
};

struct Entry {
    std::string path;  // under assets/models/
    std::function<Model()> build;
    std::string format = "gltf2";
    std::function<Textures(const Model&)> textures = [](const Model&) { return Textures{}; };
    // Preview camera distance factor (1: fit the model) and whether to look down from above.
    bool overhead = false;
    // Chosen views for the preview (the library's inside); empty: four sides.
    std::vector<PreviewView> views = {};
};

const std::vector<Entry>& catalog();

// The builders, one per family of models.
Model build_library();
Model build_student_new();
Model build_rodezaza2();
Model build_student_a();
Model build_girl_a();
Model build_girl_b();
Model build_sitting_boy();
Model build_zombie();
Model build_tvman();
Model build_boss();
Model build_monster();
Model build_cola();
Model build_laptop();
Model build_cards();
Model build_roomcard();
Model build_phone();
Model build_paper_book();
Model build_held_map();
Model build_held_rules();
Model build_knife();
Model build_rifle();
Model build_arms();
Textures library_textures(const Model&);
Model build_parking();
Model build_hl_frenzy();
Model build_industrial_yard();
Textures parking_textures(const Model&);
Textures hl_frenzy_textures(const Model&);
Textures industrial_yard_textures(const Model&);

}  // namespace mm
