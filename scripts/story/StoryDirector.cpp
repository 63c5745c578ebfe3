#include "scripts/story/StoryDirector.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "scripts/audio/AudioDirector.h"
#include "scripts/flow/SceneTable.h"
#include "scripts/story/StoryOverlay.h"
#include "scripts/story/StoryScript.h"

namespace txt = eng::text;

// The director's chapter rows are the scene table's rows that carry a
// number caption, in table (story) order.
const std::vector<ChapterInfo> StoryDirector::CHAPTERS = [] {
    std::vector<ChapterInfo> out;
    for (const SceneRow& r : SceneTable::rows())
        if (*r.story_num) out.push_back({r.chapter, r.story_num, r.story_title, {r.path}});
    return out;
}();

const std::vector<std::pair<std::string, std::string>> StoryDirector::IDS = {
    {"小龙", "xiaolong"}, {"潘子", "panzi"},      {"曾亮", "zengliang"}, {"子涵", "zihan"},
    {"纪元", "jiyuan"},   {"潘博文", "rodezaza"}, {"刀姐", "daoge"},     {"旁白", "unknown"},
};

const std::vector<std::string>* StoryDirector::ScriptTable::find(const std::string& id) const {
    return StoryScript::find(id);
}

const std::vector<std::string>& StoryDirector::ScriptTable::ids() const { return StoryScript::ids(); }

StoryDirector::StoryDirector() : eng::Node("StoryDirector") {
    set_process_mode(eng::ProcessMode::Always);
}

StoryDirector::~StoryDirector() = default;

const ChapterInfo* StoryDirector::chapter_info(const std::string& id) {
    for (const ChapterInfo& c : CHAPTERS)
        if (c.id == id) return &c;
    return nullptr;
}

std::string StoryDirector::speaker_id(const std::string& name) {
    for (const auto& [n, id] : IDS)
        if (n == name) return id;
    return "unknown";
}

// --- position -------------------------------------------------------------------

void StoryDirector::reset() {
    chapter = "prologue";
    step = 0;
    played.clear();
    playing = false;
}

void StoryDirector::set_chapter(const std::string& id, int new_step) {
    if (!chapter_info(id)) {
        eng::log_warn("未知章节: %s", id);
        return;
    }
    chapter = id;
    step = new_step;
    chapter_line.emit(id);
    step_changed.emit(id, step);
}

void StoryDirector::advance(int to_step) {
    if (to_step <= step) return;
    step = to_step;
    step_changed.emit(chapter, step);
}

void StoryDirector::reach(const std::string& id, int to_step) {
    if (id == chapter) {
        advance(to_step);
        return;
    }
    if (!chapter_info(id)) return;
    const int here = SceneTable::story_rank(chapter), there = SceneTable::story_rank(id);
    if (there > here) set_chapter(id, to_step);
}

std::string StoryDirector::chapter_num() const {
    const ChapterInfo* c = chapter_info(chapter);
    return c ? c->num : std::string();
}

std::string StoryDirector::chapter_title() const {
    const ChapterInfo* c = chapter_info(chapter);
    return c ? c->title : std::string();
}

// --- lines ------------------------------------------------------------------------

eng::Dict StoryDirector::parse(const std::string& raw) {
    eng::Dict out;
    const int n = txt::length(raw);
    if (n >= 2 && txt::starts_with(raw, "【") && txt::ends_with(raw, "】")) {
        out.set("kind", "effect");
        out.set("text", txt::substr(raw, 1, n - 2));
        return out;
    }
    out.set("kind", "line");
    // The colon must come early: a name is at most five characters, so a
    // colon further in belongs to the sentence, not to a speaker.
    const int colon = txt::find(raw, "：");
    if (colon >= 1 && colon <= 5) {
        std::string name = txt::left(raw, colon);
        std::string display;
        const int paren = txt::find(name, "（");
        if (paren >= 1) {
            // Between the parenthesis and the name part's last character (its "）").
            const int name_len = txt::length(name);
            display = txt::substr(name, paren + 1, name_len - paren - 2);
            name = txt::left(name, paren);
        }
        const std::string who = speaker_id(name);
        if (display.empty() && name == "旁白") display = "旁白";
        out.set("who", who);
        out.set("speaker", display);
        out.set("text", txt::strip(txt::substr(raw, colon + 1)));
        return out;
    }
    out.set("who", "unknown");
    out.set("speaker", "旁白");
    out.set("text", raw);
    return out;
}

std::string StoryDirector::_mood_of(const std::string& text) {
    if (txt::contains(text, "怕") || txt::contains(text, "别") || txt::contains(text, "！")) return "fear";
    if (txt::contains(text, "笑") || txt::contains(text, "嘿嘿")) return "smirk";
    return "normal";
}

namespace {

struct EffectRow {
    std::vector<const char*> words;
    StoryDirector::EffectLook look;
};

// First matching row wins: "灯笼" must stand before "灯", which it contains.
const std::vector<EffectRow>& effect_rows() {
    static const std::vector<EffectRow> rows = {
        {{"灯笼"}, {eng::Color(0.9f, 0.32f, 0.1f), 0.4, 0.8, "growl"}},
        {{"断电", "灯"}, {eng::Color(0.0f, 0.0f, 0.0f), 0.85, 0.9, "thunder"}},
        {{"血月", "红"}, {eng::Color(0.55f, 0.02f, 0.04f), 0.45, 0.9, ""}},
        {{"巨"}, {eng::Color(0.9f, 0.32f, 0.1f), 0.4, 0.8, "growl"}},
    };
    return rows;
}

// The overlay held across a wait: null once its node has been freed.
struct HeldOverlay {
    explicit HeldOverlay(StoryOverlay* o) : node(o ? o->overlay_node() : nullptr), overlay(o) {}
    StoryOverlay* get() const { return node.get() ? overlay : nullptr; }

    eng::Weak<eng::Node> node;
    StoryOverlay* overlay = nullptr;
};

}  // namespace

StoryDirector::EffectLook StoryDirector::effect_look(const std::string& text) {
    for (const EffectRow& row : effect_rows())
        for (const char* w : row.words)
            if (txt::contains(text, w)) return row.look;
    return {eng::Color(0.85f, 0.85f, 0.9f), 0.16, 0.4, ""};
}

eng::Task<> StoryDirector::_effect(eng::Node*, std::string text) {
    AudioDirector::sfx("stinger", -6.0);
    const EffectLook f = effect_look(text);
    StoryOverlay* overlay = StoryOverlay::get();
    if (overlay) overlay->flash(f.color, f.peak, f.time);
    if (!f.sound.empty()) AudioDirector::sfx(f.sound.c_str(), -4.0);
    if (overlay) overlay->glitch_view();
    // The next line follows after this wait; the flash may still be fading.
    co_await eng::wait_always(EFFECT_WAIT);
}

eng::Task<> StoryDirector::play_array(std::string id, int from, int to, eng::Node* owner) {
    // Without an owner the lines belong to the level the overlay has bound,
    // so they stop with it.
    if (!owner)
        if (StoryOverlay* overlay = StoryOverlay::get()) owner = overlay->bound_world();
    return _play(owner ? owner : this, eng::Weak<StoryDirector>(this), std::move(id), from, to);
}

eng::Task<> StoryDirector::_play(eng::Node* owner, eng::Weak<StoryDirector>, std::string id, int from, int to) {
    const std::vector<std::string>* lines = SCRIPT.find(id);
    if (!lines || lines->empty()) co_return;
    const int last_line = static_cast<int>(lines->size()) - 1;
    const int last = to < 0 ? last_line : std::min(to, last_line);
    // The level bound when the stretch began: once it has left the overlay
    // the rest of the stretch is not played.
    StoryOverlay* at_start = StoryOverlay::get();
    const eng::Weak<eng::Node> level(at_start ? at_start->bound_world() : nullptr);
    const bool had_level = level.get() != nullptr;
    for (int i = std::max(from, 0); i <= last; ++i) {
        if (had_level) {
            StoryOverlay* o = StoryOverlay::get();
            if (!o || !level.get() || o->bound_world() != level.get()) co_return;
        }
        const eng::Dict line = parse((*lines)[i]);
        if (line.get_text("kind") == "effect") {
            co_await _effect(owner, line.get_text("text"));
            continue;
        }
        StoryOverlay* overlay = StoryOverlay::get();
        if (!overlay) continue;
        const std::string text = line.get_text("text");
        co_await overlay->say(line.get_text("who"), text, _mood_of(text), line.get_text("speaker"));
    }
}

eng::Task<> StoryDirector::say_lines(std::span<const SpokenLine> lines, eng::Node* owner) {
    if (!owner)
        if (StoryOverlay* overlay = StoryOverlay::get()) owner = overlay->bound_world();
    return _say(owner ? owner : this, lines);
}

eng::Task<> StoryDirector::_say(eng::Node*, std::span<const SpokenLine> lines) {
    StoryOverlay* at_start = StoryOverlay::get();
    const eng::Weak<eng::Node> level(at_start ? at_start->bound_world() : nullptr);
    const bool had_level = level.get() != nullptr;
    for (const SpokenLine& line : lines) {
        StoryOverlay* overlay = StoryOverlay::get();
        if (!overlay) co_return;
        // A level that left the overlay hears no more of its lines.
        if (had_level && (!level.get() || overlay->bound_world() != level.get())) co_return;
        co_await overlay->say(line.who, line.text, line.mood, line.name);
    }
}

eng::Task<> StoryDirector::cutscene(std::string id, bool once, eng::Node* owner) {
    // Like a script stretch, a cutscene belongs to the level that asked for
    // it: freed with the level, it closes its layer rather than playing on
    // over the next scene.
    if (!owner)
        if (StoryOverlay* overlay = StoryOverlay::get()) owner = overlay->bound_world();
    return _cutscene(owner ? owner : this, eng::Weak<StoryDirector>(this), std::move(id), once);
}

eng::Task<> StoryDirector::_cutscene(eng::Node*, eng::Weak<StoryDirector> self, std::string id, bool once) {
    if (once && played.count(id)) co_return;
    played.insert(id);
    playing = true;
    AudioDirector::sfx("tear", -6.0);

    const HeldOverlay overlay(StoryOverlay::get());
    auto finished = std::make_shared<bool>(false);
    eng::Connection listen;
    if (StoryOverlay* o = overlay.get()) listen = o->cutscene_finished().connect([finished] { *finished = true; });

    // Should the owner be freed while the cutscene runs, the layer must not
    // stay open over the next scene: close it on the way out.
    struct Closer {
        HeldOverlay overlay;
        eng::Weak<StoryDirector> self;
        eng::Connection listen;
        bool done = false;
        ~Closer() {
            if (StoryOverlay* o = overlay.get()) o->cutscene_finished().disconnect(listen);
            if (done) return;
            StoryDirector::playing = false;
            if (StoryDirector* d = self.get()) {
                eng::Weak<StoryDirector> again = self;
                d->call_deferred([again] {
                    if (StoryDirector* dd = again.get()) dd->end_2d.emit();
                });
            }
        }
    } closer{overlay, self, listen};

    if (StoryDirector* d = self.get()) d->play_2d.emit(id);
    // The player may have ended it at once (or the id has no frames).
    if (!*finished) {
        StoryOverlay* o = overlay.get();
        if (o && o->cg_open()) co_await o->cutscene_finished();
    }
    closer.done = true;
    if (StoryOverlay* o = overlay.get()) o->cutscene_finished().disconnect(listen);
    if (StoryDirector* d = self.get()) d->end_2d.emit();
    playing = false;
}
