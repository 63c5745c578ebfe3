#pragma once
// The static kit every 3D level builds its geometry with: shared materials,
// the two textures painted in code (wood and grime), primitives, invisible
// box colliders, point lights, 3D text, imported props fitted to a height,
// a card scatter, rain, and the procedural person figure.
//
// Every builder makes its node, adds it under `parent` and returns it; the
// parent owns it. Positions are local to the parent in metres with y up,
// sizes are full sizes, and every turn about y is in degrees; a figure's
// facing is passed as a Degrees, so the unit stands at every call.
//
// Materials from `mat` and `grime_mat` are shared by every object of the
// same colour, flag and emission, for the life of the process: a level of
// several hundred boxes ends up with about as many materials as colours. A
// caller that needs a variant duplicates one and never edits a cached one.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "scripts/kit3d/Degrees.h"
#include "scripts/kit3d/HumanOptions.h"
#include "scripts/kit3d/PersonOptions.h"

class FigureAnimator;
class ModelAnim;
class RigAnim;

namespace eng {
class Animation;
class AnimationPlayer;
class CPUParticles3D;
class DirectionalLight3D;
class Image;
class Label3D;
class Material;
class MeshInstance3D;
class Node3D;
class OmniLight3D;
class Skeleton;
class StaticBody3D;
class Texture;
}  // namespace eng

class Build {
public:
    Build() = delete;

    using MaterialPtr = std::shared_ptr<eng::Material>;
    // Loads a model file as a node tree; null when it cannot be loaded.
    using ModelLoader = std::function<eng::NodePtr(const std::string& path)>;

    static constexpr const char* PEPSI_PATH = "assets/models/props/pepsi/scene.gltf";
    static constexpr const char* LAPTOP_PATH = "assets/models/props/asus_tuf/scene.gltf";
    static constexpr const char* CARDS_PATH = "assets/models/props/cards/scene.gltf";
    static constexpr const char* ROOMCARD_PATH = "assets/models/props/roomcard/scene.gltf";
    static constexpr const char* PHONE_PATH = "assets/models/props/iphone_air/scene.gltf";
    static constexpr const char* BOOK_PATH = "assets/models/props/paper_book/scene.gltf";
    static constexpr const char* LIBRARY_MODEL_PATH = "assets/models/env/library/scene.gltf";

    static constexpr float PEPSI_HEIGHT = 0.122f;
    static constexpr float LAPTOP_HEIGHT = 0.34f;
    static constexpr float ROOMCARD_SCALE = 0.01f;
    static constexpr int TEXTURE_SIZE = 128;
    // The emission of an imported prop is capped to this.
    static constexpr float PROP_EMISSION_CAP = 1.2f;
    // Labels: metres per font pixel, and their dark outline.
    static constexpr float LABEL_PIXEL_SIZE = 0.0035f;
    static constexpr int LABEL_OUTLINE = 8;
    static constexpr eng::Color LABEL_OUTLINE_COLOR{0.0f, 0.0f, 0.0f, 0.85f};
    // The interface palette's PAPER: the default colour of a label.
    static constexpr eng::Color PAPER{0.906f, 0.863f, 0.761f, 1.0f};
    static constexpr eng::Color RAIN_COLOR{0.65f, 0.75f, 0.85f, 0.55f};

    // --- materials and textures ----------------------------------------------------
    static MaterialPtr mat(eng::Color color, bool unshaded = false, double emission = 0.0);
    static MaterialPtr grime_mat(eng::Color color, double tex_scale = 1.0);
    // The cache keys: colour as eight hex digits, then the flag and emission,
    // or "grime_", the colour and the texture scale.
    static std::string mat_key(eng::Color color, bool unshaded, double emission);
    static std::string grime_key(eng::Color color, double tex_scale);
    // Number of cached materials (both kinds).
    static int material_cache_size();
    static std::shared_ptr<eng::Texture> wood_texture();
    static std::shared_ptr<eng::Texture> grime_texture();
    // Value noise in [0, 1) for whole pixel coordinates.
    static double _noise2(double x, double y);
    static eng::Image _make_grime();
    static eng::Image _make_wood();

    // --- primitives -------------------------------------------------------------------
    static eng::MeshInstance3D* wood(eng::Node* parent, glm::vec3 size, glm::vec3 pos,
                                     eng::Color tint = eng::Color(1, 1, 1, 1), double rot_y = 0.0);
    static eng::MeshInstance3D* box(eng::Node* parent, glm::vec3 size, glm::vec3 pos, eng::Color color,
                                    bool unshaded = false, double emission = 0.0, double rot_y = 0.0);
    static eng::MeshInstance3D* box_mesh(eng::Node* parent, glm::vec3 size, glm::vec3 pos, MaterialPtr material);
    static eng::MeshInstance3D* cyl(eng::Node* parent, float radius, float height, glm::vec3 pos, eng::Color color,
                                    int sides = 10, double emission = 0.0);
    static eng::MeshInstance3D* sphere(eng::Node* parent, float radius, glm::vec3 pos, eng::Color color,
                                       double emission = 0.0);
    // A limb: thick end (radius) at a, thin end (0.86 × radius) at b.
    static eng::MeshInstance3D* _seg(eng::Node* parent, glm::vec3 a, glm::vec3 b, float radius, eng::Color color,
                                     int sides = 6);
    static eng::MeshInstance3D* _ell(eng::Node* parent, float radius, glm::vec3 pos, eng::Color color,
                                     glm::vec3 scale = glm::vec3(1.0f), double emission = 0.0);

    // --- bodies, lights, text -------------------------------------------------------------
    // Invisible static box on the level layer (1), empty mask.
    static eng::StaticBody3D* collider(eng::Node* parent, glm::vec3 size, glm::vec3 pos, double rot_y = 0.0);
    static eng::OmniLight3D* light(eng::Node* parent, glm::vec3 pos, eng::Color color, float energy = 1.2f,
                                   float range_m = 8.0f, bool shadows = false);
    // The night sky's own light over an open place or through windows: a
    // directional light falling `pitch_deg` below the horizon, shining the way
    // a player turned to `yaw_deg` looks (0 shines toward −z), without shadows
    // of its own (the highest quality level gives it some). What lets a player
    // see the ground between the lamps; a level hides it in the flat view,
    // which has its own overhead light.
    static eng::DirectionalLight3D* night_light(eng::Node* parent, double pitch_deg, double yaw_deg, eng::Color color,
                                                float energy);
    // Text in the shared pixel font, double-sided and unshaded, with a dark outline.
    static eng::Label3D* label3d(eng::Node* parent, const std::string& text, glm::vec3 pos, int font_size = 48,
                                 eng::Color color = PAPER, double rot_y = 0.0, bool billboard = false,
                                 bool no_depth = false);

    // --- props ----------------------------------------------------------------------------------
    // A holder with the model fitted to `height`: lowest point on the holder's
    // origin (a skinned model keeps its own origin). Empty when the model is missing.
    static eng::Node3D* prop(eng::Node* parent, const std::string& path, glm::vec3 pos, float height,
                             double rot_y = 0.0);
    static eng::Node3D* pepsi(eng::Node* parent, glm::vec3 pos, double rot_y = 0.0);
    static eng::Node3D* laptop(eng::Node* parent, glm::vec3 pos, double rot_y = 0.0);
    // A holder with the model at the given scale and rotation (degrees, Y · X · Z).
    static eng::Node3D* place_prop(eng::Node* parent, const std::string& path, glm::vec3 pos, glm::vec3 scale,
                                   glm::vec3 rot_deg = glm::vec3(0.0f), double yaw = 0.0);
    static eng::Node3D* roomcard(eng::Node* parent, glm::vec3 pos, glm::vec3 rot_deg = glm::vec3(0.0f),
                                 double yaw = 0.0);
    // The model a prop holder fitted (its metadata `body`), or null.
    static eng::Node3D* prop_body(const eng::Node3D* holder);
    // Card holders laid flat around `center`; the same seed gives the same layout.
    static std::vector<eng::Node3D*> scatter_cards(eng::Node* parent, glm::vec3 center, glm::vec2 spread,
                                                   int seed_v = 7, int count = 5);
    // Caps (or switches off) the emission of a model's own materials.
    static void tame_emission(eng::Node* node, bool disable);
    // Every material the meshes below `node` draw with (node and surface
    // overrides and the meshes' own), each call once per place it is used.
    static void _for_each_material(eng::Node* node, const std::function<void(eng::Material&)>& fn);
    // Measured vertical extent of a model below its root, as used by `prop`.
    // False when there is no mesh to measure.
    static bool _vertical_extent(const eng::Node* model, float& lo, float& hi);
    // The same over the corners of the meshes' bounding boxes only; `start`
    // is the transform the model's children are carried through first (its
    // own transform measures in its parent's frame).
    static bool _box_extent(const eng::Node* model, float& lo, float& hi, const glm::mat4& start = glm::mat4(1.0f));
    // The loaded model as a 3D node, or null (missing file, or a root that is not 3D).
    static std::unique_ptr<eng::Node3D> _load_3d(const std::string& path);

    // --- weather ---------------------------------------------------------------------------------
    static eng::CPUParticles3D* rain(eng::Node* parent, glm::vec3 area, glm::vec3 pos, int amount = 220);

    // --- figures --------------------------------------------------------------------------------
    // The procedural student, facing +z before its turn, soles at 0.
    static eng::Node3D* person(eng::Node* parent, glm::vec3 pos, eng::Color body_color, eng::Color head_color,
                               Degrees facing = Degrees(), bool glasses = false, bool seated = false,
                               const PersonOptions& opts = PersonOptions());

    // --- imported figures ---------------------------------------------------------------------------
    // Every figure is one root that callers move and turn; it faces +z and
    // carries its animator under the metadata `anim` (RigAnim), `model_anim`
    // (ModelAnim) or `part_anim` (PartWalkRig): the name of that child node.
    static constexpr const char* PEOPLE_DIR = "assets/models/people/";
    // Metadata on the root of every figure the kit builds (a person, a
    // fitted model, its stand-in): the flat view marks where each stands.
    static constexpr const char* FIGURE_META = "figure";
    static constexpr const char* RODEZAZA_MODEL_PATH = "assets/models/people/rodezaza2/scene.gltf";
    static constexpr const char* BOSS_MODEL_PATH = "assets/models/boss_v2/scene.gltf";
    static constexpr const char* MONSTER_MODEL_PATH = "assets/models/monster_v2/scene.gltf";
    static constexpr float BOSS_HEIGHT = 2.05f;
    static constexpr float MONSTER_HEIGHT = 1.92f;
    // Reference heights, in the file's units, of the models that are scaled
    // by target ÷ reference and keep their own origin as the feet.
    struct UnitHeight {
        const char* path;
        float height;
    };
    static constexpr UnitHeight MODEL_UNIT_HEIGHT[] = {
        {"assets/models/people/rodezaza2/scene.gltf", 3.225f},
        {"assets/models/people/student_new/scene.gltf", 1.648f},
        {"assets/models/people/sitting_boy/scene.gltf", 3.1f},
        {"assets/models/people/girl_b/scene.gltf", 1.0f},
    };
    // The listed reference height of a path, 0 when it is not listed.
    static float model_unit_height(const std::string& path);
    // While true, attach_model_anim takes the forward drift out of walk clips first.
    static inline bool strip_root_motion = true;
    using RoleMap = std::map<std::string, std::string>;
    static const RoleMap SEATED_CLIPS;
    static const RoleMap BOSS_CLIPS;
    static const RoleMap MONSTER_CLIPS;

    // The model added under `parent` and fitted to `height`, or null.
    static eng::Node3D* fit_model(eng::Node* parent, const std::string& path, float height);
    // A first fit by the skeleton at rest: the bones span 0.92 of `target`.
    static void normalize_height(eng::Node3D* root, eng::Node3D* body, float target);
    // The final fit on the animated pose, three frames later (a PosedFit under root).
    static void posed_fit(eng::Node3D* root, eng::Node3D* body, float target);
    // A character: the model fitted and tamed with a RigAnim bound to its
    // skeleton (unless QV_NO_RIG is "1"). A missing model, or one without a
    // skeleton (unless opts.is_static), gives the procedural person under the
    // root instead, and that person is what comes back.
    static eng::Node3D* human(eng::Node* parent, glm::vec3 pos, const std::string& model_path, float height,
                              Degrees facing = Degrees(), const HumanOptions& opts = HumanOptions());
    // A figure that only stands and breathes (an IdleSway on the model).
    static eng::Node3D* static_person(eng::Node* parent, glm::vec3 pos, const std::string& model_path, float height,
                                      Degrees facing = Degrees(), bool no_walk = false);
    // A figure that sits through the scene, looping its idle clip.
    static eng::Node3D* seated_person(eng::Node* parent, glm::vec3 pos, const std::string& model_path, float height,
                                      Degrees facing = Degrees());
    // Emission off, both faces drawn (but where a material draws only closed
    // surfaces, see MeshArrays::closed_outward), vertex colours no longer albedo: in place.
    static void tame_human_material(eng::Node* node);
    static eng::Skeleton* find_skeleton(eng::Node* node);
    static eng::AnimationPlayer* find_anim_player(eng::Node* node);
    // The first rig or clip animator recorded on the node or below (rig first on one node).
    static FigureAnimator* anim_any(eng::Node* node);
    // The first rig animator recorded under `anim` on the node or below.
    static RigAnim* anim_of(eng::Node* node);
    // The animator recorded on this node itself under `key`, or null.
    static FigureAnimator* animator_at(const eng::Node* node, const std::string& key);
    // A ModelAnim for the model's clips (null when the model has no clip player).
    static ModelAnim* attach_model_anim(eng::Node3D* root, eng::Node3D* body, const RoleMap& wanted);
    // Makes walk and run clips play on the spot, on this player's own copies.
    static void remove_root_motion(eng::AnimationPlayer* player);
    static void localize_animations(eng::AnimationPlayer* player);
    // The bone whose position track travels farthest, or "".
    static std::string root_motion_bone_in(const eng::Animation& clip);
    // Cuts a single static humanoid mesh into eight swinging parts with a walker.
    static bool segment_humanoid(eng::Node3D* body);
    static std::string _part_region(float ny, float nx);

    // --- boss, monster and ornaments ------------------------------------------------------------------
    static eng::Node3D* boss_jiyuan(eng::Node* parent, glm::vec3 pos, Degrees facing = Degrees());
    static eng::Node3D* lantern_monster(eng::Node* parent, glm::vec3 pos);
    static void _rose(eng::Node* parent, eng::Color color, glm::vec3 pos, float r);
    static void _bouquet(eng::Node* parent, eng::Color rose_color, glm::vec3 at);
    static eng::Node3D* _wolf_shadow(eng::Node* parent, eng::Color dark);
    static void _boss_fur_figure(eng::Node3D* root);
    static eng::Node3D* _lantern_monster_proc(eng::Node* parent, glm::vec3 pos);
    static bool _attach_boss_mesh(eng::Node3D* root);

    // --- model files ----------------------------------------------------------------------------
    // The importer behind the props and figures; tests and tools install
    // their own. An empty function means no model can be loaded (every prop
    // and figure falls back).
    static void set_model_loader(ModelLoader loader);
    static eng::NodePtr load_model(const std::string& path);
    // Installs the game's loader: model files under the resource folder
    // (an absolute path as it stands), each read once and copied per use.
    static void use_model_files();
};
