#include "scripts/dev/DevProbes.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Files.h"
#include "engine/io/Image.h"
#include "engine/io/UserDir.h"
#include "scripts/dev/DevHarness.h"
#include "scripts/dev/DevReport.h"
#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"
#include "scripts/story/StoryCG.h"
#include "scripts/story/StoryCGData.h"
#include "scripts/story/StoryDirector.h"

namespace {

constexpr const char* TITLE_SCENE = "scenes/Title";

const char* tf(bool b) { return b ? "true" : "false"; }

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string file_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

// --- art slots -------------------------------------------------------------------------------

std::string DevProbes::art_probe(const std::string& base) {
    for (const std::string& ext : StoryCGData::art_exts()) {
        const std::string path = base + ext;
        if (!eng::files::exists(path) && !eng::files::is_dir(path)) continue;
        const eng::Image img = eng::Image::load(path);
        if (img.empty()) return path + "（读不出来：文件损坏？）";
        bool clear = false;
        for (int y = 0; y < img.height() && !clear; ++y)
            for (int x = 0; x < img.width() && !clear; ++x) clear = img.get_pixel(x, y).a < 1.0f;
        return eng::format("%s（%dx%d%s）", path, img.width(), img.height(), std::string(clear ? "，带透明" : ""));
    }
    return std::string();
}

eng::Task<> DevProbes::art_slots(DevHarness& h) {
    co_await eng::next_frame();
    std::vector<std::string> found, missing;
    for (const char* id : ART_PORTRAIT_IDS) {
        const std::string hit = art_probe(eng::res_path(std::string("assets/art/portrait/") + id));
        if (!hit.empty()) found.push_back(hit);
        else missing.push_back(eng::format("assets/art/portrait/%s.png", std::string(id)));
    }
    int cg_slots = 0;
    for (const StoryCutscene& cut : StoryCGData::scenes())
        for (int i = 0; i < int(cut.frames.size()); ++i) {
            ++cg_slots;
            const std::string base = StoryCGData::art_base(cut.id, i);
            const std::string hit = art_probe(eng::res_path(base));
            if (!hit.empty()) found.push_back(hit);
            else missing.push_back(base + ".png");
        }
    DevReport::say("[ART] 立绘 %d 格，过场 %d 格：有图 %d，缺图 %d", int(std::size(ART_PORTRAIT_IDS)), cg_slots,
                   int(found.size()), int(missing.size()));
    for (const std::string& f : found) DevReport::say("[ART]   有：%s", f);
    for (const std::string& m : missing) DevReport::say("[ART]   缺：%s", m);
    // The first cutscene's first frame: a picture file, or the painted backdrop.
    HUD* hud = HUD::get();
    const std::vector<StoryCutscene>& cuts = StoryCGData::scenes();
    if (!hud || !hud->cg || cuts.empty()) {
        DevReport::say("[ART] 过场播放器不在");
        h.finish(DevHarness::FAILED);
        co_return;
    }
    const std::string first = cuts.front().id;
    hud->_on_play_2d(first);
    co_await eng::process_frames(3);
    const std::string pic = art_probe(eng::res_path(StoryCGData::art_base(first, 0)));
    DevReport::say("[ART] 播放 %s 第 1 帧：%s", first, pic.empty() ? std::string("自绘背景") : "图片 " + pic);
    hud->_on_end_2d();
    h.finish(DevHarness::PASSED);
}

// --- save probe ------------------------------------------------------------------------------

std::string DevProbes::peek(const std::string& key) {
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
    if (had_save && !eng::files::write_atomic(backup, before)) {
        DevReport::say("[SAVE] 备份写不进去：%s", backup);
        h.finish(DevHarness::FAILED);
        co_return;
    }
    const bool restore = had_save || eng::files::exists(backup);
    bool ok = true;

    gs->last_real_chapter = "dormhall";
    gs->chapter = "dormhall";
    gs->last_real_scene = "scenes/DormHall";
    gs->set_checkpoint("scenes/DormHall", "start");
    gs->save_game();
    DevReport::say("[SAVE] 楼道里存一次：chapter=%s scene=%s", gs->peek_save_chapter(), peek("scene"));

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

    const bool loaded = gs->load_game();
    DevReport::say("[SAVE] load_game=%s 恢复章节=%s 恢复关卡=%s", tf(loaded), gs->chapter, gs->checkpoint.scene);
    const bool in_hall = ends_with(gs->checkpoint.scene, "DormHall");
    DevReport::say("[SAVE] 读档后确实停在宿舍层：%s", tf(in_hall));
    ok = ok && loaded && in_hall;

    if (restore) {
        std::string kept;
        if (!eng::files::read_text(backup, kept) || !eng::files::write_atomic(save, kept)) {
            DevReport::say("[SAVE] 真存档没能还原（备份在 %s）", backup);
            ok = false;
        } else {
            DevReport::say("[SAVE] 真存档已还原（备份留在 save.cfg.probe_backup，确认无误再删）");
        }
    }
    h.finish(ok ? DevHarness::PASSED : DevHarness::FAILED);
}
