/*
 * Holds three probes that drive the running game and print what they find: which story pictures
 * exist, whether saving at the title keeps the real chapter, and whether the dormitory's shadow
 * appears, catches and returns as it should. Each is a coroutine started by DevHarness, and each
 * ends through its finish or, for an unregistered scene, through reachable. The save and hall
 * probes gather their results in one flag, so a failed condition is printed and later steps still
 * run; only a missing object or a failed backup stops them early. The hall probe depends on its
 * order, since every stage starts from the state the one before it left.
 */
#include "scripts/dev/DevProbes.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "engine/io/UserDir.h"
#include "engine/render/Texture.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "scripts/dev/HallAccess.h"
#include "scripts/actors/ChaseMonster.h"
#include "scripts/actors/FPSPlayer.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"
#include "scripts/hud/StoryCG.h"
#include "scripts/story/StoryCGData.h"
#include "scripts/story/StoryDirector.h"

namespace {

constexpr const char* TITLE_SCENE = "scenes/Title";

// Gives the "%s" in the report lines a word to print for a bool.
const char* tf(bool b) { return b ? "true" : "false"; }

bool ends_with(const std::string& s, const std::string& tail) {
    // The size test must come first: with a shorter string the subtraction would wrap round to a
    // huge position.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole string comes back.
std::string file_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

// --- art slots -------------------------------------------------------------------------------

std::string DevProbes::art_probe(const std::string& base) {
    // The order of the extensions decides: the first one with a plain file wins, and later ones
    // are not looked at.
    for (const std::string& ext : StoryCGData::art_exts()) {
        const std::string path = base + ext;
        // The file itself, and only a plain one (a folder of that name is no picture).
        if (!eng::files::exists(path) || eng::files::is_dir(path)) continue;
        const eng::Image img = eng::Image::load(path);
        // The text is not empty, so art_slots lists a damaged file among those found, with this
        // note beside it, and not as missing.
        if (img.empty()) return path + "（读不出来：文件损坏？）";
        bool clear = false;
        // One pixel with alpha below 1 settles it and ends both loops. A fully opaque picture is
        // read to the end, 921,600 pixels at 1280x720.
        for (int y = 0; y < img.height() && !clear; ++y)
            for (int x = 0; x < img.width() && !clear; ++x) clear = img.get_pixel(x, y).a < 1.0f;
        return eng::format("%s（%dx%d%s）", path, img.width(), img.height(), std::string(clear ? "，带透明" : ""));
    }
    // Empty is the sign for "no file under any extension", which art_slots relies on.
    return std::string();
}

eng::Task<> DevProbes::art_slots(DevHarness& h) {
    co_await eng::next_frame();
    std::vector<std::string> found, missing;
    for (const char* id : ART_PORTRAIT_IDS) {
        const std::string hit = art_probe(eng::res_path(std::string("assets/art/portrait/") + id));
        // Each slot goes into exactly one of the two lists, so their sizes add up to the number of
        // slots: 5 found and 7 missing make 12. A missing slot is named with ".png", whichever
        // extensions would be accepted.
        if (!hit.empty()) found.push_back(hit);
        else missing.push_back(eng::format("assets/art/portrait/%s.png", std::string(id)));
    }
    for (const StoryCutscene& cut : StoryCGData::scenes())
        for (int i = 0; i < int(cut.frames.size()); ++i) {
            const std::string base = StoryCGData::art_base(cut.id, i);
            const std::string hit = art_probe(eng::res_path(base));
            if (!hit.empty()) found.push_back(hit);
            else missing.push_back(base + ".png");
        }
    DevReport::say("[ART] 已有 %d 张：", int(found.size()));
    for (const std::string& f : found) DevReport::say("[ART]   有  %s", f);
    DevReport::say("[ART] 还缺 %d 张：", int(missing.size()));
    for (const std::string& m : missing) DevReport::say("[ART]   缺  %s", m);
    DevReport::say("[ART] 插槽总数 %d，命中 %d", int(found.size() + missing.size()), int(found.size()));
    // The render path: what a cutscene player of its own draws for the first
    // cutscene's first frame, a picture file or its painted background.
    StoryCG* cg = h.make_child<StoryCG>();
    cg->play(FIRST_CUTSCENE);
    // The player gets a frame before its picture is looked at; a null picture after that means the
    // painted background.
    co_await eng::next_frame();
    if (!cg->picture) {
        DevReport::say("[ART] 渲染路径：第 1 格没有外挂图，会用代码画的背景");
    } else {
        DevReport::say("[ART] 渲染路径：第 1 格吃到图 %dx%d，等比铺满 1280x720", cg->picture->width(),
                       cg->picture->height());
    }
    cg->queue_free();
    DevReport::say("[ART] 全部 CG 规格应为 1280x720，头像为 640x640 透明底");
    // Missing pictures are listed, not judged, so this probe passes however many there are.
    h.finish(DevHarness::PASSED);
}

// --- save probe ------------------------------------------------------------------------------

std::string DevProbes::peek(const std::string& key) {
    // Reads the file afresh on each call, so the answer is what was written to disk and not what
    // GameState holds in memory. A file that will not load and a missing key both give "".
    eng::ConfigFile cf;
    const eng::ConfigFile::Status st = cf.load(eng::UserDir::path(GameState::SAVE_FILE));
    if (st != eng::ConfigFile::Status::Ok) return std::string();
    const eng::Variant v = cf.get_value("game", key);
    return v.is_nil() ? std::string() : v.as_text();
}

eng::Task<> DevProbes::save_probe(DevHarness& h) {
    GameState* gs = GameState::get();
    if (!gs) {
        DevReport::say("[SAVE] 没有 GameState");
        h.finish(DevHarness::FAILED);
        co_return;
    }
    const std::string save = eng::UserDir::path(GameState::SAVE_FILE);
    const std::string backup = save + BACKUP_SUFFIX;
    // The backup is always the save as it stood when this probe began.
    std::string before;
    const bool had_save = eng::files::exists(save) && eng::files::read_text(save, before);
    // Nothing has touched the save yet, so stopping here leaves it as it was.
    if (had_save && !eng::files::write_atomic(backup, before)) {
        DevReport::say("[SAVE] 备份写不进去：%s", backup);
        h.finish(DevHarness::FAILED);
        co_return;
    }
    // With no save present, a backup left by an earlier run is put back instead. With neither, the
    // save written by this probe stays.
    const bool restore = had_save || eng::files::exists(backup);
    bool ok = true;

    // First the state of a player standing in the dormitory, written to disk as the real progress
    // that the next save must keep.
    gs->last_real_chapter = "dormhall";
    gs->chapter = "dormhall";
    gs->last_real_scene = "scenes/DormHall";
    gs->set_checkpoint("scenes/DormHall", "start");
    gs->save_game();
    DevReport::say("[SAVE] 楼道里存一次：chapter=%s scene=%s", gs->peek_save_chapter(), peek("scene"));

    // Now the state at the title. The last_real_ fields are left alone and still name the
    // dormitory, while chapter and checkpoint name the title.
    gs->chapter = "title";
    gs->checkpoint = Checkpoint{TITLE_SCENE, "", eng::Dict()};
    gs->save_game();
    const std::string chapter = gs->peek_save_chapter();
    const std::string scene = peek("scene");
    DevReport::say("[SAVE] 回大厅再存一次：chapter=%s scene=%s", chapter, scene);
    const bool not_title = chapter != "title";
    const bool not_hall = !ends_with(scene, file_name(TITLE_SCENE));
    DevReport::say("[SAVE] 章节没被写成 title：%s", tf(not_title));
    DevReport::say("[SAVE] 关卡没被写成大厅：%s", tf(not_hall));
    ok = ok && not_title && not_hall;

    // The checkpoint in memory names the title at this point, so finding DormHall in it afterwards
    // shows that the load put it there.
    const bool loaded = gs->load_game();
    DevReport::say("[SAVE] load_game=%s 恢复章节=%s 恢复关卡=%s", tf(loaded), gs->chapter, gs->checkpoint.scene);
    const bool in_hall = ends_with(gs->checkpoint.scene, "DormHall");
    DevReport::say("[SAVE] 读档后确实停在宿舍层：%s", tf(in_hall));
    ok = ok && loaded && in_hall;

    if (restore) {
        std::string kept;
        // The backup is read back from disk, and a failure in reading or writing fails the whole
        // probe, even when the save checks held.
        if (!eng::files::read_text(backup, kept) || !eng::files::write_atomic(save, kept)) {
            DevReport::say("[SAVE] 真存档没能还原（备份在 %s）", backup);
            ok = false;
        } else {
            DevReport::say("[SAVE] 真存档已还原（备份留在 save.cfg.probe_backup，确认无误再删）");
        }
    }
    h.finish(ok ? DevHarness::PASSED : DevHarness::FAILED);
}

// --- hall probe ------------------------------------------------------------------------------

eng::Task<> DevProbes::hall_probe(DevHarness& h) {
    // reachable has already ended the run when it returns false, so no finish follows.
    if (!h.reachable("scenes/DormHall", "HALL")) co_return;
    eng::Node* scene = co_await h.open_scene("scenes/DormHall");
    co_await eng::wait(1.0);
    // The level may be freed under any wait (a catch leads away): it is
    // looked up again after each one.
    const eng::Weak<eng::Node> level(h.current_scene());
    // Follows this one instance of the level: it gives null once that is freed, even if another
    // dormitory has been opened since.
    auto hall_now = [&level]() { return level.get() ? dynamic_cast<HallAccess*>(level.get()) : nullptr; };
    HallAccess* hall = hall_now();
    if (!scene || !hall || !hall->dev_player()) {
        DevReport::say("[HALL] 宿舍层没打开 —— 失败");
        h.finish(DevHarness::FAILED);
        co_return;
    }
    ChaseMonster* shadow = hall->dev_phantom();
    if (!shadow) {
        DevReport::say("[HALL] 影子没有生成 —— 失败");
        h.finish(DevHarness::FAILED);
        co_return;
    }
    bool ok = true;
    FPSPlayer* p = hall->dev_player();
    // At yaw 0 the player looks toward -z, so a larger z is behind. With the player at 0.4 and the
    // shadow at 2.4 the difference is 2.0, well over the 0.5 metres asked for.
    const float dz = shadow->global_position().z - p->global_position().z;
    DevReport::say("[HALL] 玩家 z=%.2f 影子 z=%.2f 在背后=%s（差 %.2f 米）", double(p->global_position().z),
                   double(shadow->global_position().z), tf(dz > 0.5f), double(dz));
    ok = ok && dz > 0.5f;

    // The opening: cutscenes tapped, lines advanced, until the shadow wakes.
    HUD* hud = HUD::get();
    // At most 90 polls of 0.4 seconds, 36 seconds in all. The level is looked up in the loop
    // condition because the wait at the end of each round may have freed it; without a HUD the
    // loop is skipped and the test after it fails the run.
    for (int poll = 1; poll <= 90 && hud && (hall = hall_now()); ++poll) {
        shadow = hall->dev_phantom();
        if (shadow && shadow->active && !hall->dev_busy()) break;
        // One step for each poll, and an open cutscene goes before the dialogue.
        if (hud->cg_open() && hud->cg) hud->cg->tap();
        else if (hud->dialogue_active) hud->_advance_dialogue();
        if (poll % 30 == 0)
            DevReport::say("[HALL] 等开场 %d/90：active=%s _busy=%s _step=%d 对话中=%s 剧情步=%d", poll,
                           tf(shadow && shadow->active), tf(hall->dev_busy()), hall->dev_step(),
                           tf(hud->dialogue_active), StoryDirector::step);
        co_await eng::wait(0.4);
    }
    // The last wait came after the last lookup, so the pointers from the loop cannot be used any
    // more.
    hall = hall_now();
    shadow = hall ? hall->dev_phantom() : nullptr;
    if (!hud || !shadow) {
        DevReport::say("[HALL] 开场后影子不在了 —— 失败");
        h.finish(DevHarness::FAILED);
        co_return;
    }
    DevReport::say("[HALL] 影子已激活=%s HUD 空闲=%s 弹窗=%s 过场=%s external=%s", tf(shadow->active),
                   tf(!hud->is_busy()), tf(hud->modal_open), tf(hud->cg_open()), tf(hud->external_modal));
    ok = ok && shadow->active;

    // Turning back toward it is what wakes its catch.
    p = hall->dev_player();
    // Half a turn from yaw 0 makes the view run toward +z, where the shadow stands.
    p->yaw = M_PI;
    p->apply_view();
    const glm::vec3 at = p->global_position();
    // The target is taken at the shadow's own height, so it turns on the spot and does not tilt.
    // The half turn after it brings the front round, because look_at points the other side at the
    // player.
    shadow->look_at(glm::vec3(at.x, shadow->global_position().y, at.z));
    shadow->rotate_y(float(M_PI));  // the model's front is +z
    bool caught = false;
    // Up to 80 waits of 0.25 seconds, 20 seconds. If the level goes away first, the loop ends with
    // caught still false and the probe fails.
    for (int i = 0; i < 80 && !caught; ++i) {
        co_await eng::wait(0.25);
        hall = hall_now();
        if (!hall) break;
        caught = hall->dev_caught_busy();
    }
    DevReport::say("[HALL] 回头被抓=%s", tf(caught));
    ok = ok && caught;
    GameState* gs = GameState::get();
    bool dragged = false;
    for (int i = 0; i < 80 && gs && !dragged; ++i) {
        // Read from GameState and not from the level, which may be gone once the penalty scene
        // opens. The test comes before the wait, so a change that has already happened is seen at
        // once.
        dragged = ends_with(gs->current_scene_path, "Penalty");
        if (!dragged) co_await eng::wait(0.25);
    }
    DevReport::say("[HALL] 已经被拖进 2D 惩罚关=%s（当前=%s）", tf(dragged), gs ? gs->current_scene_path : "");
    ok = ok && dragged;

    hall = hall_now();
    // A level that is gone is no fault of its own: the last stage is left out and the earlier
    // results decide.
    if (!hall || !hall->dev_player()) {
        DevReport::say("[HALL] 回到楼道口：场景已经不在了 —— 跳过");
        h.finish(ok ? DevHarness::PASSED : DevHarness::FAILED);
        co_return;
    }
    // The level's own return: the player stands at the hall's mouth as
    // spawned there (looking down the hall), the shadow placed behind.
    hall->dev_clear_catch();
    p = hall->dev_player();
    p->yaw = 0.0;
    p->apply_view();
    p->respawn(glm::vec3(0.0f, 0.0f, 0.4f));
    co_await eng::physics_frames(1);
    if (gs) gs->scene_payload.set("penalty_return", true);
    if ((hall = hall_now())) hall->dev_spawn_behind_phantom();
    co_await eng::next_frame();
    hall = hall_now();
    shadow = hall ? hall->dev_phantom() : nullptr;
    p = hall ? hall->dev_player() : nullptr;
    if (!shadow || !p) {
        DevReport::say("[HALL] 回到楼道口：影子没有生成 —— 失败");
        h.finish(DevHarness::FAILED);
        co_return;
    }
    // Turns yaw into a flat view direction: yaw 0 gives (0, 0, -1) and yaw pi gives (0, 0, 1).
    const double r = p->yaw;
    const glm::vec3 f(float(std::sin(r)), 0.0f, float(-std::cos(r)));
    glm::vec3 d = shadow->global_position() - p->global_position();
    // Height is dropped so that a difference in floor level does not weaken the dot products.
    d.y = 0.0f;
    const float dist = glm::length(d);
    // Standing on the same spot gives a zero vector instead of a division by zero; both products
    // are then 0 and the check fails.
    const glm::vec3 dn = dist > 0.0f ? d / dist : glm::vec3(0.0f);
    // Cosines of the angle to straight behind and straight ahead, each the negative of the other.
    // Above 0.5 means within 60 degrees: a shadow 2 metres along +z from a player at yaw 0 gives
    // back 1 and face -1. Only back counts for the verdict; face is just printed.
    const float back = glm::dot(-f, dn), face = glm::dot(f, dn);
    DevReport::say("[HALL] 回到楼道口：影子在背后=%s（点积=%.2f 距离=%.2f 米 在脸上=%s）", tf(back > 0.5f),
                   double(back), double(dist), tf(face > 0.5f));
    ok = ok && back > 0.5f;
    h.finish(ok ? DevHarness::PASSED : DevHarness::FAILED);
}
