// The library played headless on the real building: the layout places
// everything once the bodies are in, the books (the trap one into the
// punishment run and back), the alcove and the exit to the hub, hiding,
// captures, the monster's sight by view, a restart after the room card, and
// a building that does not load.
#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Text.h"
#include "engine/io/UserDir.h"
#include "engine/model/ModelCache.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Label3D.h"
#include "scenes/chapters/Library/Library.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/dev/ReachCheck.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/kit3d/Build.h"
#include "tests/support/StoryRunner.h"
#include "tests/support/WorldRig.h"

namespace {

constexpr float F = Library::FLOOR_Y;

float hdist(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

class LibraryTest : public WorldRig {
protected:
    void SetUp() override {
        WorldRig::SetUp();
        // Only the building loads; every figure keeps its procedural stand-in.
        Build::set_model_loader([](const std::string& path) -> eng::NodePtr {
            if (path != Build::LIBRARY_MODEL_PATH) return nullptr;
            return eng::ModelCache::get().instance(eng::res_path(path));
        });
        SceneRegistry::add("scenes/MindHub", [] { return std::make_unique<eng::Node>("MindHub"); });
        SceneRegistry::add("scenes/Penalty", [] { return std::make_unique<eng::Node>("Penalty"); });
    }
    void TearDown() override {
        tree.reset();
        SceneRegistry::clear();
        Build::set_model_loader(nullptr);
        WorldRig::TearDown();
    }
    // The library through its intro, ready for play (lines and cards answer themselves).
    Library* open(Library* l = nullptr) {
        if (!l) l = add_level(std::make_unique<Library>());
        StoryRunner runner(hud, /*autopilot=*/false);
        for (int i = 0; i < 40 * 60 && !(l->_ready() && !hud->is_busy() && !l->_busy); ++i) {
            runner.before_frame(l);
            frames(1);
        }
        EXPECT_TRUE(l->_layout_done);
        hud->dev_auto_any = false;
        return l;
    }
    // A handler started, then the frames until it is done.
    void settle(Library* l) {
        hud->dev_auto_dialogue = true;
        hud->dev_auto_any = true;
        for (int i = 0; i < 30 * 60 && (l->_busy || hud->is_busy()); ++i) frames(1);
        frames(2);
    }
    double plate_seconds() const { return gs->doorplate * gs->doorplate_duration; }
};

TEST_F(LibraryTest, TheLayoutPlacesEverythingOnTheReadingFloorOnceTheBodiesAreIn) {
    Library* l = add_level(std::make_unique<Library>());
    frames(2);
    EXPECT_FALSE(l->_layout_done) << "the layout waits for the physics world";
    ASSERT_TRUE(l->player);
    EXPECT_FALSE(l->player->is_physics_processing()) << "held until the layout ends";
    open(l);
    ASSERT_FALSE(l->_fallback);
    EXPECT_GE(l->_solids, 1);
    EXPECT_TRUE(l->player->is_physics_processing());
    EXPECT_EQ(gs->chapter, "library");
    EXPECT_TRUE(gs->penalty_enabled);
    EXPECT_EQ(gs->checkpoint.scene, Library::PATH);

    ASSERT_EQ(l->_hide_spots.size(), 6u);
    for (const HideSpot& h : l->_hide_spots) {
        EXPECT_NEAR(h.pos.y, F, 1e-4f);
        EXPECT_NEAR(h.exit.z - h.pos.z, 2.3f, 1e-4f);
    }
    ASSERT_EQ(l->_books.size(), 4u);
    for (const auto& [id, book] : l->_books) {
        // Each book lies on its pedestal's top, not inside it.
        EXPECT_GT(book.node->global_position().y, F + 0.9f) << id;
        EXPECT_TRUE(book.node->visible()) << id;
    }
    EXPECT_TRUE(l->_books.at("shushushu").trap);
    EXPECT_NE(l->_alcove_at, glm::vec3(-18.0f, F, -27.0f)) << "the alcove found its wall";
    EXPECT_GE(l->_route.size(), 16u);
    for (size_t i = 1; i < l->_route.size(); ++i) EXPECT_GE(hdist(l->_route[i], l->_route[i - 1]), 2.0f);
    ASSERT_TRUE(l->_monster);
    EXPECT_DOUBLE_EQ(l->_monster->speed, 1.8);
    EXPECT_FALSE(l->_monster->run_allowed);
    EXPECT_DOUBLE_EQ(l->_monster->vision_range, 18.0);
    EXPECT_DOUBLE_EQ(l->_monster->nav_probe_y, 4.5);
    EXPECT_FALSE(l->_monster->use_safe_band);
    EXPECT_EQ(l->_cola_places.size(), 4u);
    EXPECT_LT(hdist(l->_gate_books, l->_gate_pos().value_or(glm::vec3(1e3f))), 4.0f);

    // After the intro: the doorplate at 300 s and a save; the player stands on the reading floor.
    EXPECT_TRUE(gs->doorplate_active);
    EXPECT_DOUBLE_EQ(gs->doorplate_duration, 300.0);
    EXPECT_EQ(gs->peek_save_chapter(), "library");
    EXPECT_TRUE(gs->has_rule("library_rule"));
    seconds(1.0);
    EXPECT_NEAR(l->player->global_position().y, F, 0.3f);
}

TEST_F(LibraryTest, ThreeBooksOpenTheAlcoveWhoseCardOpensTheExitToTheHub) {
    Library* l = open();
    // The exit before the card only says so; the alcove counts what is missing.
    l->_use_exit();
    settle(l);
    EXPECT_TRUE(requested.empty());
    EXPECT_EQ(hud->said("门牌槽是空的"), 1);
    l->_use_alcove();
    settle(l);
    EXPECT_EQ(hud->said("还差 3 本。"), 1);

    // The third book first: its own line, and the count says one.
    l->_take_book("shuye", false);
    settle(l);
    EXPECT_EQ(hud->count("找到《书页》。1 / 3"), 1);
    EXPECT_EQ(hud->said("第三本"), 1);
    EXPECT_FALSE(l->_books.at("shuye").node->visible());
    l->_take_book("shuye", false);  // its pedestal keeps the prompt, and nothing happens
    settle(l);
    EXPECT_EQ(l->_collected.size(), 1u);
    for (const char* id : {"shujian", "shuchong"}) {
        l->_take_book(id, false);
        settle(l);
    }
    EXPECT_EQ(hud->count("找到《书虫》。3 / 3"), 1);
    EXPECT_EQ(hud->count(Library::ALCOVE_OPEN), 1);
    EXPECT_EQ(gs->get_flag("library_books").as_array().size(), 3u);
    EXPECT_DOUBLE_EQ(l->_monster->vision_range, 19.0) << "enraged";

    const int trust = gs->trust.get_int("rodezaza", 0);
    l->_use_alcove();
    settle(l);
    EXPECT_TRUE(gs->get_flag("library_plate").as_bool());
    EXPECT_TRUE(gs->get_flag("found_forgery").as_bool());
    EXPECT_DOUBLE_EQ(gs->doorplate_duration, 200.0);
    EXPECT_EQ(gs->trust.get_int("rodezaza", 0) - trust, -4);
    seconds(1.0);
    EXPECT_NEAR(l->_door_hinge->rotation().y, -1.35f, 1e-3f);
    l->_use_alcove();
    settle(l);
    EXPECT_EQ(hud->count(Library::EMPTY_ALCOVE), 1);

    l->_use_exit();
    for (int i = 0; i < 5 * 60 && requested.empty(); ++i) frames(1);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/MindHub");
    EXPECT_EQ(gs->chapter, "mind");
    EXPECT_EQ(gs->peek_save_chapter(), "mind");
    EXPECT_FALSE(gs->doorplate_active);
}

TEST_F(LibraryTest, TheTrapBookSendsThePlayerDownAndTheReturnFindsEveryBookBack) {
    Library* l = open();
    l->_take_book("shujian", false);
    settle(l);
    const double before = plate_seconds();
    l->_take_book("shushushu", true);
    EXPECT_NEAR(before - plate_seconds(), 20.0, 0.01) << "the cost comes first";
    settle(l);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/Penalty");
    EXPECT_TRUE(gs->get_flag("library_trap").as_bool());
    EXPECT_EQ(hud->said("三本叠在一起"), 1);

    // Back from the punishment run: all four books, a full 240 s doorplate.
    l->queue_free();
    frames(1);
    gs->scene_payload.set("penalty_return", true);
    l = open();
    EXPECT_EQ(hud->count(Library::RETURN_TOAST), 1);
    EXPECT_EQ(l->_books.size(), 4u);
    EXPECT_TRUE(l->_collected.empty());
    EXPECT_FALSE(gs->get_flag("library_trap").as_bool());
    EXPECT_TRUE(gs->doorplate_active);
    EXPECT_DOUBLE_EQ(gs->doorplate_duration, 240.0);
    EXPECT_GT(gs->doorplate, 0.98);
}

TEST_F(LibraryTest, ARestartAfterTheRoomCardKeepsTheDoorOpenAndTheExitUsable) {
    gs->set_flag("library_plate", true);
    gs->set_flag("library_books", eng::Array{eng::Variant("shujian")});
    gs->scene_payload.set("restart", true);
    Library* l = open();
    EXPECT_EQ(l->_books.size(), 4u) << "every book is placed again";
    EXPECT_EQ(l->_room_card, nullptr);
    EXPECT_NEAR(l->_door_hinge->rotation().y, -1.35f, 1e-3f);
    EXPECT_DOUBLE_EQ(gs->doorplate_duration, 240.0);
    l->_use_exit();
    for (int i = 0; i < 5 * 60 && requested.empty(); ++i) frames(1);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/MindHub");
}

TEST_F(LibraryTest, ACaptureCostsTwelveHitPointsAndTwentySecondsAndThrowsThePlayerBack) {
    Library* l = open();
    ChaseMonster* m = l->_monster;
    l->player->respawn({-30.0f, F, -10.0f});
    m->reset_to({-28.0f, F, -10.0f});
    const int hp = gs->hp;
    const double before = plate_seconds();
    m->caught.emit();
    for (int i = 0; i < 3 * 60 && hud->count(Library::THROWN_BACK) == 0; ++i) frames(1);
    EXPECT_EQ(hp - gs->hp, GameState::DMG_STORY);
    EXPECT_NEAR(before - plate_seconds(), 20.0, 1.0);
    EXPECT_LT(hdist(l->player->global_position(), l->_spawn_entry()), 0.5f);
    EXPECT_LT(hdist(m->global_position(), l->_route.front()), 0.5f);
    EXPECT_TRUE(m->active);
    EXPECT_EQ(hud->count(Library::THROWN_BACK), 1);
    seconds(1.0);

    // Inside a story beat nothing is caught.
    l->_busy = true;
    const int hp2 = gs->hp;
    m->caught.emit();
    seconds(1.5);
    EXPECT_EQ(gs->hp, hp2);
    l->_busy = false;

    // A cost that empties the doorplate starts the punishment run once the player stands again.
    gs->consume_time(plate_seconds() - 5.0);
    m->caught.emit();
    frames(2);
    EXPECT_TRUE(requested.empty()) << "not while the capture is still placing the player";
    seconds(1.5);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], "scenes/Penalty");
    EXPECT_LT(hdist(l->player->global_position(), l->_spawn_entry()), 0.5f);
}

TEST_F(LibraryTest, TheLastCaptureEndsAtTheGameOver) {
    Library* l = open();
    gs->hp = GameState::DMG_STORY;
    l->_monster->caught.emit();
    seconds(1.5);
    EXPECT_EQ(gs->hp, 0);
    EXPECT_EQ(hud->game_overs.size(), 1u);
    EXPECT_FALSE(l->_monster->active);
}

TEST_F(LibraryTest, TheMonstersSightFollowsTheBooksAndTheView) {
    Library* l = open();
    ChaseMonster* m = l->_monster;
    EXPECT_DOUBLE_EQ(m->vision_range, 18.0);
    m->enrage();
    EXPECT_DOUBLE_EQ(m->vision_range, 19.0);
    l->on_dimension_changed(true);
    EXPECT_DOUBLE_EQ(m->vision_range, 17.5);
    l->on_dimension_changed(false);
    EXPECT_DOUBLE_EQ(m->vision_range, 14.0);
    // A chasing lantern is lit: ten seconds cost forty, eighty in the flat view.
    m->active = false;
    m->chasing = true;
    frames(1);
    EXPECT_TRUE(gs->lantern_lit);
    for (const auto& [flat, cost] : {std::pair{false, 40.0}, std::pair{true, 80.0}}) {
        if (gs->is_2d != flat) gs->set_mode(flat);
        frames(1);
        const double before = plate_seconds();
        seconds(10.0);
        EXPECT_NEAR(before - plate_seconds(), cost, 1.0) << flat;
    }
    m->chasing = false;
    frames(1);
    EXPECT_FALSE(gs->lantern_lit);
}

TEST_F(LibraryTest, WithoutItsBuildingTheFloorIsAPlainRoomAndNobodyFalls) {
    Build::set_model_loader(nullptr);
    Library* l = open();
    EXPECT_TRUE(l->_fallback);
    EXPECT_EQ(l->_model, nullptr);
    seconds(2.0);
    EXPECT_NEAR(l->player->global_position().y, F, 0.3f);
    EXPECT_EQ(l->_books.size(), 4u);
    EXPECT_EQ(l->_hide_spots.size(), 6u);
    EXPECT_FALSE(l->_route.empty());
}

TEST_F(LibraryTest, TheBookPileLooksTheSameOnEveryRun) {
    const auto a = Library::_gate_pile(), b = Library::_gate_pile();
    ASSERT_EQ(a.size(), 7u);
    bool tints_differ = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].tint, b[i].tint);
        EXPECT_FLOAT_EQ(a[i].turn, b[i].turn);
        EXPECT_GE(a[i].tint, 0);
        EXPECT_LT(a[i].tint, 5);
        tints_differ = tints_differ || a[i].tint != a[0].tint;
        if (i > 0 && i < 4) {
            EXPECT_GT(a[i].at.y, a[i - 1].at.y) << "the stack rises";
        }
    }
    EXPECT_TRUE(tints_differ);
    for (size_t i = 4; i < 7; ++i) EXPECT_LE(std::abs(a[i].turn), 70.0f);
}

// From the entry to each book in turn, then to the alcove and its exit, the
// player walks with the stick along the floor a standing player reaches
// (the route a careful newcomer would take, a cell ahead at a time): his
// capsule never hangs on a carrel, a shelf or a chair for half a second.
TEST_F(LibraryTest, ThePathsBetweenTheEntryTheBooksTheAlcoveAndTheExitAreFreeOfSnags) {
    Library* l = open();
    ASSERT_TRUE(l->_monster);
    // The monster keeps out of it: it neither hunts nor stands in the way.
    l->_monster->active = false;
    l->_monster->set_layer(0);
    gs->stop_doorplate();
    const std::vector<glm::vec3> spots = ReachCheck::standing_spots(*l);
    ASSERT_GT(spots.size(), 1000u);
    std::vector<std::pair<std::string, glm::vec3>> stops;
    for (size_t i = 0; i < 3; ++i) stops.emplace_back("book " + std::to_string(i), l->_book_places[i]);
    stops.emplace_back("alcove", l->_alcove->global_position());
    stops.emplace_back("exit", l->_exit_arch->global_position());
    FPSPlayer* p = l->player;
    std::vector<std::string> snags;
    for (const auto& [name, goal] : stops) {
        SCOPED_TRACE(name);
        const std::vector<glm::vec3> way = ReachCheck::route(spots, p->global_position(), goal);
        ASSERT_GE(way.size(), 1u) << "no walk there";
        size_t k = 0;
        glm::vec3 mark = p->global_position();
        int since_mark = 0;
        bool arrived = false;
        for (int f = 0; f < 60 * 60 && !arrived; ++f) {
            const glm::vec3 at = p->global_position();
            while (k + 1 < way.size() && glm::length(glm::vec2(way[k].x - at.x, way[k].z - at.z)) < 0.45f) ++k;
            const glm::vec3 aim = way[std::min(k + 1, way.size() - 1)];
            arrived = k + 1 >= way.size() && glm::length(glm::vec2(way.back().x - at.x, way.back().z - at.z)) < 0.5f;
            if (glm::length(glm::vec2(aim.x - at.x, aim.z - at.z)) > 0.05f) {
                p->yaw = std::atan2(-(aim.x - at.x), -(aim.z - at.z));
                p->apply_view();
            }
            forward();
            frames(1);
            if (++since_mark >= 30) {
                if (glm::length(glm::vec2(at.x - mark.x, at.z - mark.z)) < 0.4f && !arrived)
                    snags.push_back(eng::format("%s (%.1f, %.1f, %.1f)", name, at.x, at.y, at.z));
                mark = at;
                since_mark = 0;
            }
        }
        release();
        EXPECT_TRUE(arrived) << "stopped at " << eng::format("(%.1f, %.1f, %.1f)", p->global_position().x, p->global_position().y, p->global_position().z);
    }
    EXPECT_TRUE(snags.empty()) << eng::text::join(snags, "; ");
}

// A carrel offers its hide to a player who reaches it from any side he can
// stand on, the opening, beside a panel or behind it, looking at the booth.
TEST_F(LibraryTest, ACarrelOffersItsHideFromEverySideAPlayerReaches) {
    Library* l = open();
    l->_monster->active = false;
    l->_monster->set_layer(0);
    const std::vector<glm::vec3> spots = ReachCheck::standing_spots(*l);
    int sides = 0;
    for (size_t c = 0; c < l->_carrel_places.size(); ++c) {
        const glm::vec3 p = l->_carrel_places[c];
        const std::string prompt = "躲进 " + l->_hide_spots[c].label;
        const glm::vec3 middle(p.x, F + 1.0f, p.z + Library::CARREL_MIDDLE);
        const glm::vec2 offsets[] = {{0.0f, 2.2f}, {1.6f, 0.0f}, {-1.6f, 0.0f}, {0.0f, -1.5f}};
        for (const glm::vec2 off : offsets) {
            const glm::vec3 want(middle.x + off.x, F, middle.z + off.y);
            // The nearest spot a standing player reaches there, if any.
            const glm::vec3* at = nullptr;
            for (const glm::vec3& s : spots)
                if (std::abs(s.y - F) < 0.3f && hdist(s, want) < 0.25f) at = &s;
            if (!at) continue;
            ++sides;
            l->player->respawn(*at);
            l->player->aim_at(middle);
            frames(1);
            EXPECT_EQ(hud->prompt_text, prompt) << l->_hide_spots[c].label << " from " << off.x << ", " << off.y;
        }
    }
    EXPECT_GE(sides, 12) << "most sides of most carrels stand free";
}


// From the entry a newcomer looking about sees every book that is still on
// its stand by its gold title, drawn over the shelves large enough to read
// however far off it lies; a taken book's title goes back to its own size.
TEST_F(LibraryTest, EveryBookOnItsStandShowsItsTitleReadablyFromTheEntry) {
    Library* l = open();
    l->_monster->active = false;
    FPSPlayer* p = l->player;
    const eng::Camera3D* cam = p->camera;
    ASSERT_TRUE(cam);
    auto title_px = [&](const Library::Book& b) {
        const glm::vec3 at = b.label->global_position();
        const glm::vec3 up = glm::normalize(glm::vec3(cam->global_transform()[1]));
        const float half = 0.5f * b.label->text_size().y * glm::length(glm::vec3(b.label->global_transform()[1]));
        return std::abs(cam->unproject_position(at + half * up).y - cam->unproject_position(at - half * up).y);
    };
    ASSERT_EQ(l->_books.size(), 4u);
    for (const auto& [id, b] : l->_books) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(b.label && b.node);
        EXPECT_GT(hdist(b.label->global_position(), p->global_position()), 15.0f) << "the books lie far off";
        p->aim_at(b.label->global_position());
        frames(2);
        EXPECT_GE(title_px(b), Library::TITLE_MIN_PX - 1.0f) << "a title a newcomer can read from the entry";
    }
    // Taken, a book's title no longer grows.
    const Library::Book& first = l->_books.at("shujian");
    first.node->hide();
    p->aim_at(first.label->global_position());
    frames(2);
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(first.label->global_transform()[1])), 1.0f);
}
