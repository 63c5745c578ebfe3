#pragma once
// The library (scene `scenes/Library`): the reading floor of an imported
// library building, shelves row after row into the dark. Three books whose
// titles hold 「书」 lie somewhere on it, a red fourth one is a trap that
// presses the player into the punishment run, six green-lit carrels hide
// the player from the slow lantern monster, and with the three books the
// alcove gives up the real room card, which opens the exit door beside it:
// on to the mind trials' hub. The doorplate runs all the while.
//
// The level is not told the building's interior. It makes the building's
// collision, waits for the physics world to take the bodies, then learns the
// walkable floor by rays (LibraryLayout) and puts everything at the places
// that answers. A missing or broken model gets a floor slab and a plain
// room, so the player always stands on something.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Task.h"
#include "scripts/dev/LibraryAccess.h"
#include "scripts/world/Chapter.h"
#include "scripts/world/HideSpot.h"
#include "scripts/world/LibraryLayout.h"
#include "scripts/world/LibraryPhysicsProbe.h"

namespace eng {
class Label3D;
class OmniLight3D;
class CPUParticles3D;
}  // namespace eng

class ChaseMonster;

class Library : public Chapter, public LibraryAccess {
public:
    // m along z from a carrel's place to the middle of its booth.
    static constexpr float CARREL_MIDDLE = -0.8f;
    static constexpr const char* PATH = "scenes/Library";
    static constexpr const char* SCENE_PATH = PATH;
    static constexpr float FLOOR_Y = LibraryLayout::FLOOR_Y;
    static constexpr glm::vec3 SPAWN = LibraryLayout::SPAWN;
    static constexpr float PLAY_X0 = LibraryLayout::PLAY_X0, PLAY_X1 = LibraryLayout::PLAY_X1;
    static constexpr float PLAY_Z0 = LibraryLayout::PLAY_Z0, PLAY_Z1 = LibraryLayout::PLAY_Z1;
    // Fixed physics steps the layout waits for the building's bodies.
    static constexpr int LAYOUT_WAIT_STEPS = 10;
    static constexpr double CAPTURE_COST = 20.0;  // doorplate seconds a capture or the trap book takes
    // Above this height over the reading floor the building is left out of the flat view.
    static constexpr float FLAT_VIEW_CUT = 3.0f;
    // Screen pixels a book's title is never drawn smaller than in the 3D
    // view: drawn over the shelves, the gold titles are what a newcomer
    // finds the books by from anywhere on the floor.
    static constexpr float TITLE_MIN_PX = 18.0f;
    static constexpr double VISION_3D = 14.0;
    static constexpr double VISION_2D = 17.5;
    static constexpr int GATE_SEED = 20261104;
    static constexpr const char* RETURN_TOAST = "你回到阅览层入口。架子上的书又全了。";
    static constexpr const char* THROWN_BACK = "你被扔回了阅览层入口。门牌又褪了一截。";
    static constexpr const char* START_HINT = "三本带「书」的书散在书架间。听警报：越响越近。";
    static constexpr const char* EMPTY_ALCOVE = "暗格已经空了。出口在门牌槽后面。";
    static constexpr const char* ALCOVE_OPEN = "暗格开了。它也知道 —— 开始狂暴。";
    static constexpr const char* CAUGHT_REASON = "灯笼的手从书架缝里伸了出来。";

    struct Book {
        eng::Node3D* node = nullptr;  // the glowing book, hidden once taken
        eng::Label3D* label = nullptr;
        bool trap = false;
        std::string title;
    };

    // One book of the pile by the glass door: size, place on the pile, turn
    // (degrees) and cover (one of five).
    struct PileBook {
        glm::vec3 size;
        glm::vec3 at;
        float turn = 0.0f;
        int tint = 0;
    };
    // The pile's four stacked books, then the three on the floor around it.
    static std::vector<PileBook> _gate_pile();

    Library();
    ~Library() override;

    void build_scene() override;
    void process(double dt) override;
    eng::Task<> _start_flow() override;
    void on_dimension_changed(bool is_2d) override;
    void _on_timer_zero() override;
    bool _ready() const override { return _layout_done; }

    // --- layout (the building and everything placed on its reading floor) -----------
    eng::Task<> _layout();
    void _build_collision();
    void _build_fallback_room();
    void _split_for_flat_view();
    void _build_dust();
    void _build_carrels();
    void _make_carrel(glm::vec3 p, const std::string& name);
    void _build_lights();
    void _build_books();
    void _add_book(const std::string& id, const std::string& title, glm::vec3 pos, bool trap = false);
    void _build_alcove();
    void _add_colas();
    void _build_gate_books();
    void _build_monster();
    // Swings the door over 0.9 s (at once when `instant`) and recolours its slot.
    void _set_door_open(bool open, bool instant = false);
    std::optional<glm::vec3> _gate_pos() const;
    glm::vec3 _spawn_entry() const;
    glm::vec3 _find_spot(glm::vec3 from, float min_d, float max_d, float pad = 1.15f) const;

    // --- story -------------------------------------------------------------------------------
    void _settle_story_state();
    eng::Task<> _take_book(std::string id, bool trap);
    eng::Task<> _use_alcove();
    eng::Task<> _use_exit();
    void _on_exit_faded() override;
    eng::Task<> _hide(HideSpot spot);
    eng::Task<> _on_caught();
    void _open_alcove();
    // Grows each title still on its stand with its distance so it reads at
    // TITLE_MIN_PX at least; up close it keeps its own size.
    void _keep_titles_readable();
    bool offers_story_autopilot() const override { return true; }
    void story_autopilot() override;

    // --- what the tests and the developer tools read ---------------------------------------------
    std::unique_ptr<LibraryPhysicsProbe> _probe;
    std::unique_ptr<LibraryLayout> _lay;
    eng::Node3D* _model = nullptr;
    int _solids = 0;
    bool _fallback = false;
    std::vector<HideSpot> _hide_spots;
    std::map<std::string, Book> _books;
    std::map<std::string, eng::Node3D*> _nodes;
    std::vector<glm::vec3> _route;
    eng::Node3D* _alcove = nullptr;
    eng::Node3D* _exit_arch = nullptr;
    eng::Node3D* _door_hinge = nullptr;
    eng::Node3D* _door_slot = nullptr;
    eng::Node3D* _room_card = nullptr;
    eng::OmniLight3D* _alcove_light = nullptr;
    eng::CPUParticles3D* _dust = nullptr;
    ChaseMonster* _monster = nullptr;
    glm::vec3 _gate_books{0.0f};
    glm::vec3 _alcove_at{0.0f};
    std::vector<glm::vec3> _book_places;
    std::vector<glm::vec3> _carrel_places;
    std::vector<glm::vec3> _cola_places;

    std::vector<std::string> _collected;
    bool _trap_taken = false;
    bool _plate_taken = false;
    bool _hiding = false;
    bool _resumed_entry = false;
    bool _layout_done = false;
    bool _alcove_open = false;
    // A capture is putting the player back: a spent doorplate waits for it.
    bool _capturing = false;
    bool _timer_zero_pending = false;
    double _layout_ms = 0.0;

    // --- the developers' library check ---------------------------------------------------------
    const LibraryLayout* dev_layout() const override { return _lay.get(); }
    eng::Node3D* dev_model() const override { return _model; }
    eng::Node3D* dev_alcove() const override { return _alcove; }
    std::map<std::string, eng::Node3D*> dev_books() const override;
    ChaseMonster* dev_monster() const override { return _monster; }
    eng::Node3D* dev_door_hinge() const override { return _door_hinge; }
    eng::Node3D* dev_door_slot() const override { return _door_slot; }
    void dev_set_door_open(bool open) override { _set_door_open(open); }
};
