/*
 * Builds the table that ties each output path to the function that makes its model, along with a
 * format, a texture painter and preview cameras. Only callables are stored here, so filling the
 * table makes no model; a caller walks the entries and runs build, and textures with the result,
 * when it wants them. The scenes spell out their fields in full, while the remaining entries go
 * through a small helper that relies on the defaults in Entry.
 */
#include "tools/make_models/Catalog.h"

namespace mm {

const std::vector<Entry>& catalog() {
    // The lambda runs once, on the first call; later calls return the same vector, so references
    // to its entries stay valid until the program exits.
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> e;
        // The braces fill Entry by position: path, build, format, textures, overhead, views.
        // Reordering the fields of the struct would break these lines. Each view is eye, target,
        // then field of view.
        e.push_back({"env/library/scene.gltf", build_library, "gltf2", library_textures, true,
                     {{{-2.0f, 5.6f, 8.0f}, {-2.0f, 5.0f, -10.0f}, 70.0f},
                      {{-2.0f, 5.6f, 7.0f}, {-2.0f, 5.0f, 12.0f}, 70.0f},
                      {{-33.0f, 5.4f, -23.0f}, {-20.0f, 4.6f, -5.0f}, 70.0f},
                      {{-18.0f, 5.5f, -3.0f}, {-18.0f, 4.5f, -14.0f}, 70.0f},
                      {{-30.0f, 42.0f, 40.0f}, {-18.0f, 0.0f, -8.0f}, 50.0f},
                      {{20.0f, 8.0f, -2.0f}, {10.0f, 4.0f, -10.0f}, 60.0f}}});
        // The arena's maps, seen from above and from the player's start.
        e.push_back({"env/parking/scene.gltf", build_parking, "gltf2", parking_textures, true,
                     {{{0.0f, 3.4f, 68.0f}, {0.0f, 2.0f, 20.0f}, 70.0f},
                      {{-80.0f, 120.0f, 180.0f}, {0.0f, 0.0f, 32.0f}, 50.0f}}});
        e.push_back({"env/hl_frenzy/scene.gltf", build_hl_frenzy, "gltf2", hl_frenzy_textures, true,
                     {{{0.0f, 3.4f, 68.0f}, {0.0f, 4.0f, 20.0f}, 70.0f},
                      {{-100.0f, 140.0f, 200.0f}, {0.0f, 0.0f, 32.0f}, 50.0f}}});
        e.push_back({"env/industrial_yard/scene.gltf", build_industrial_yard, "gltf2", industrial_yard_textures, true,
                     {{{0.0f, 1.7f, 34.0f}, {0.0f, 1.5f, 10.0f}, 70.0f},
                      {{-30.0f, 40.0f, 50.0f}, {0.0f, 0.0f, 16.0f}, 50.0f}}});
        // Leaves textures, overhead and views at their defaults: no images, false, and four side
        // views.
        auto person = [&](const char* path, std::function<Model()> fn, const char* format = "gltf2") {
            Entry en;
            en.path = path;
            en.build = fn;
            en.format = format;
            e.push_back(en);
        };
        person("people/student_new/scene.gltf", build_student_new);
        person("people/rodezaza2/scene.gltf", build_rodezaza2);
        person("people/sitting_boy/scene.gltf", build_sitting_boy);
        person("people/girl_a/scene.gltf", build_girl_a);
        person("people/girl_b/scene.gltf", build_girl_b);
        // The one entry not in glTF; the format string, not the extension, selects the exporter.
        person("people/student_a.fbx", build_student_a, "fbxa");
        person("people/zombie/scene.gltf", build_zombie);
        person("people/tvman/scene.gltf", build_tvman);
        person("boss_v2/scene.gltf", build_boss);
        person("monster_v2/scene.gltf", build_monster);
        person("props/pepsi/scene.gltf", build_cola);
        person("props/asus_tuf/scene.gltf", build_laptop);
        person("props/cards/scene.gltf", build_cards);
        person("props/roomcard/scene.gltf", build_roomcard);
        person("props/iphone_air/scene.gltf", build_phone);
        person("props/paper_book/scene.gltf", build_paper_book);
        person("props/held_map/scene.gltf", build_held_map);
        person("props/held_rules/scene.gltf", build_held_rules);
        person("props/butterfly_knife/scene.gltf", build_knife);
        person("props/psx_arms/scene.gltf", build_arms);
        person("props/m4a1_cs2/scene.gltf", build_rifle);
        return e;
    }();
    return entries;
}

}  // namespace mm
