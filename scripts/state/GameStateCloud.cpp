// GameState's cloud copy: the run as one JSON text, and taking such a text
// back only when every value in it has the right shape.
#include "scripts/state/GameState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Text.h"
#include "engine/io/Json.h"
#include "engine/os/OS.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/state/SaveReader.h"
#include "scripts/state/StoryPosition.h"

std::string GameState::to_save_json() const {
    eng::Array rule_ids;
    for (const RuleCard& c : rules) rule_ids.push_back(c.id);
    eng::Dict d{
        {"v", 1},
        {"chapter", chapter},
        {"chapter_index", chapter_index()},
        {"rules", rule_ids},
        {"fragments", fragments},
        {"trust", trust},
        {"flags", flags},
        {"endings", endings},
        {"hp", hp},
        {"colas", colas},
        {"has_torch", has_torch},
        {"play_seconds", play_seconds},
        {"timestamp", eng::OS::datetime_text()},
        // hp is hit points; texts without this mark stored hearts for 0..3.
        {"hp_points", true},
    };
    return eng::Json::stringify(eng::Variant(std::move(d)));
}

bool GameState::apply_save_json(const std::string& text) {
    if (eng::text::strip(text).empty()) return false;
    eng::Variant parsed;
    if (!eng::Json::parse(text, parsed, CLOUD_LIMITS) || !parsed.is_dict()) return false;
    const eng::Dict& d = parsed.as_dict();

    // Everything is checked before anything changes: a text of the wrong
    // shape is refused whole.
    auto finite = [](const eng::Variant& v) { return v.is_number() && std::isfinite(v.as_real(std::nan(""))); };
    auto opt_type = [&](const char* key, bool (eng::Variant::*is)() const) {
        return !d.has(key) || (d.get(key).*is)();
    };
    if (!d.has("v") || !finite(d.get("v")) || d.get("v").as_real() != 1.0) return false;
    // The chapter goes into save.cfg as it stands: only one this build knows.
    if (d.has("chapter") && !is_known_chapter(d.get_text("chapter"))) return false;
    if (!opt_type("chapter", &eng::Variant::is_text) || !opt_type("rules", &eng::Variant::is_array) ||
        !opt_type("fragments", &eng::Variant::is_dict) || !opt_type("trust", &eng::Variant::is_dict) ||
        !opt_type("flags", &eng::Variant::is_dict) || !opt_type("endings", &eng::Variant::is_dict) ||
        !opt_type("has_torch", &eng::Variant::is_bool) || !opt_type("hp_points", &eng::Variant::is_bool))
        return false;
    for (const char* key : {"hp", "colas", "play_seconds"})
        if (d.has(key) && !finite(d.get(key))) return false;
    for (const eng::Variant& id : d.get("rules").as_array())
        if (!id.is_text()) return false;
    for (const auto& [id, v] : d.get("fragments").as_dict())
        if (!v.is_bool()) return false;
    for (const auto& [id, v] : d.get("trust").as_dict())
        if (!finite(v)) return false;
    for (const auto& [id, v] : d.get("endings").as_dict())
        if (!v.is_bool()) return false;
    if (!flags_fit(d.get("flags").as_dict())) return false;

    rules.clear();
    for (const eng::Variant& id : d.get("rules").as_array()) {
        const RuleRow* row = RuleCatalog::find(id.as_text());
        if (row && !has_rule(row->id)) rules.push_back(RuleCard::from_row(*row));
    }
    for (const auto& [id, v] : d.get("fragments").as_dict())
        if (_listed(FRAGMENT_IDS, id)) fragments.set(id, v.as_bool());
    for (const auto& [id, v] : d.get("trust").as_dict())
        if (trust.has(id)) trust.set(id, SaveReader::clamp_int(v.as_real(), 0, 100));
    flags = d.get("flags").as_dict();
    if (_merge_endings(d.get("endings").as_dict())) _keep_merged_endings();
    hp = d.has("hp") ? _hp_from_save(d.get("hp").as_real(), d.get_bool("hp_points")) : max_hp;
    colas = d.has("colas") ? SaveReader::clamp_int(d.get("colas").as_real(), 0, COLA_MAX) : 0;
    colas_changed.emit(colas);
    has_torch = d.get_bool("has_torch", false);
    torch_changed.emit(torch_on);
    play_seconds = d.has("play_seconds") ? std::clamp(d.get("play_seconds").as_real(), 0.0, PLAY_SECONDS_MAX) : 0.0;
    if (d.has("chapter")) {
        chapter = d.get_text("chapter");
        _continue_at_restored_chapter();
    }
    return true;
}

// The cloud copy carries its chapter but neither the scene nor the place in
// the story: "continue" then opens that chapter from its start, with the
// copy's rules and flags, instead of a local checkpoint of another chapter.
void GameState::_continue_at_restored_chapter() {
    if (chapter == "ending") {
        // A finished run: nothing local is left to continue into.
        checkpoint = Checkpoint();
        last_real_scene.clear();
        last_real_chapter.clear();
        return;
    }
    if (!_is_real_chapter(chapter)) return;
    const std::string mapped = legacy_map(chapter);
    std::string scene = scene_of_chapter(chapter);
    if (scene.empty()) scene = scene_of_chapter(mapped);
    // The punishment run names no chapter to come back to; the local one stays.
    if (!_is_real_scene(scene) || !SceneRegistry::has(scene)) return;
    checkpoint = Checkpoint{scene, "start", eng::Dict()};
    last_real_scene = scene;
    last_real_chapter = chapter;
    const std::string story = StoryPosition::knows(chapter) ? chapter : mapped;
    if (StoryPosition::knows(story)) StoryPosition::set(story, 0);
}
