/*
 * Turns a level from 0 to 2 into renderer settings and scene tuning. The constructor loads the
 * stored level, and set_level changes it; both pass scale and multisampling to the 3D renderer's
 * shared settings, but only set_level writes the file, emits changed and queues a retune of the
 * running scene. apply_scene walks a node tree, setting shadows and particle counts on the way and
 * gathering environments, which are tuned after the walk. A new scene therefore needs its own
 * apply_scene call once it is in the tree.
 */
#include "scripts/state/Quality.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/UserDir.h"
#include "engine/render/Environment.h"
#include "engine/render/GLDevice.h"
#include "engine/render/Renderer3D.h"
#include "engine/scene3d/CPUParticles3D.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/DirectionalLight3D.h"
#include "engine/scene3d/WorldEnvironment.h"
#include "scripts/state/GameState.h"

const char* const Quality::NAMES[3] = {"流畅", "标准", "高清"};

// Rows follow the order of NAMES, and level indexes both. The msaa entry is a step that
// _apply_viewport turns into a sample count, not the count itself.
const eng::Dict Quality::PRESETS[3] = {
    {{"scale", 0.7}, {"msaa", 0}, {"glow", false}, {"bloom", 0.0}, {"glow_levels", 1.0}, {"fog", 0.8},
     {"particles", 0.55}, {"grade", false}, {"vignette", 0.0}, {"grain", 0.0}, {"shadows", false}},
    {{"scale", 0.88}, {"msaa", 1}, {"glow", true}, {"bloom", 0.2}, {"glow_levels", 1.0}, {"fog", 1.0},
     {"particles", 1.0}, {"grade", true}, {"vignette", 0.55}, {"grain", 0.02}, {"shadows", false}},
    {{"scale", 1.0}, {"msaa", 2}, {"glow", true}, {"bloom", 0.34}, {"glow_levels", 1.35}, {"fog", 1.12},
     {"particles", 1.35}, {"grade", true}, {"vignette", 0.75}, {"grain", 0.03}, {"shadows", true}},
};

namespace {

// Clamps while the value is still 64 bits wide, so 5000000000 gives 2 instead of wrapping in the
// cast to int.
int clamp_level(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, 2)); }

// The stored value as a level, or false when it is not a number we can read
// (a list, a record, text that is no integer, NaN or a number too large to mean anything).
bool read_level(const eng::Variant& v, int& out) {
    if (v.is_int() || v.is_bool()) {
        out = clamp_level(v.is_bool() ? (v.as_bool() ? 1 : 0) : v.as_int());
        return true;
    }
    if (v.is_real()) {
        const double r = v.as_real(std::nan(""));
        // Tested before the cast, since converting a double that does not fit an int64_t is
        // undefined. The cast cuts the fraction, so 1.9 reads as 1.
        if (!std::isfinite(r) || std::fabs(r) > 1e9) return false;
        out = clamp_level(static_cast<int64_t>(r));
        return true;
    }
    if (v.is_text()) {
        const std::string s = eng::text::strip(v.as_text());
        if (s.empty() || s.size() > 12) return false;
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(s.c_str(), &end, 10);
        // The whole text has to be a number: "2x" stops at the x and is refused, while "9" is read
        // and then clamped to 2.
        if (errno != 0 || end == s.c_str() || *end != '\0') return false;
        out = clamp_level(n);
        return true;
    }
    return false;
}

}  // namespace

Quality::Quality() : eng::Node("Quality"), software_renderer(&eng::GLDevice::software_renderer) {
    set_process_mode(eng::ProcessMode::Always);
    // Runs after the initializer list has set software_renderer, which load asks when there is no
    // file.
    load();
}

Quality::~Quality() = default;

void Quality::load() {
    // Set first so that a repeated load does not keep the level from before when the file gives
    // none.
    level = DEFAULT_LEVEL;
    const std::string path = eng::UserDir::path(FILE_NAME);
    eng::ConfigFile cfg;
    // Without a user folder there is no path, which is treated like a first start.
    const eng::ConfigFile::Status st = path.empty() ? eng::ConfigFile::Status::Missing : cfg.load(path, FILE_LIMITS);
    if (st == eng::ConfigFile::Status::Missing) {
        // A first start picks for the machine: drawn on the CPU, the
        // standard level runs the levels at a slide show, the smooth one
        // keeps them playable. The player's choice, once made, is kept.
        if (software_renderer && software_renderer()) {
            level = SOFTWARE_LEVEL;
            eng::log_info("[Quality] no GPU: starting at %s", std::string(NAMES[level]));
        }
        // The picked level is not written, so a start that still finds no file picks again.
        _apply_viewport();
        return;
    }
    // A file without the key gives nil, which keeps the default level and is not counted as an
    // unusable value.
    const eng::Variant v = cfg.get_value(SECTION, KEY);
    int read = DEFAULT_LEVEL;
    const bool ok = !v.is_nil() && read_level(v, read);
    if (ok) level = read;
    // One line for anything we could not read; the file itself stays as it
    // is until the player picks a level.
    if (st == eng::ConfigFile::Status::Corrupt) {
        const std::string why = cfg.problem().empty() ? std::string() : " (" + cfg.problem() + ")";
        eng::log_warn("[Quality] %s is unreadable%s; using level %d until a level is chosen", FILE_NAME, why, level);
    } else if (!v.is_nil() && !ok) {
        eng::log_warn("[Quality] %s holds no usable level; using level %d", FILE_NAME, level);
    } else if (st == eng::ConfigFile::Status::Partial) {
        eng::log_warn("[Quality] %s is partly unreadable; level %d", FILE_NAME, level);
    }
    _apply_viewport();
}

// level is a public field, so the index is clamped here and in label instead of trusting whoever
// set it.
const eng::Dict& Quality::preset() const { return PRESETS[clamp_level(level)]; }

std::string Quality::label() const { return NAMES[clamp_level(level)]; }

double Quality::fog_mul() const { return preset().get_real("fog", 1.0); }

bool Quality::shadows_on() const { return preset().get_bool("shadows"); }

int Quality::particle_amount(int base_amount) const {
    const double k = preset().get_real("particles", 1.0);
    // Rounds down but never below one: at 0.55 a base of 10 gives 5, and a base of 1 would give 0
    // and is raised to 1.
    return std::max(1, static_cast<int>(std::floor(base_amount * k)));
}

QualityEnv Quality::env_settings() const {
    const eng::Dict& p = preset();
    QualityEnv e;
    e.glow = p.get_bool("glow");
    if (e.glow) {
        // glow_levels scales the overall intensity and levels 3 and 4 only. At 1.35 the intensity
        // is 0.55 * 1.35 = 0.7425, and level 4 becomes 1.08.
        const double gl = p.get_real("glow_levels", 1.0);
        e.glow_intensity = 0.55 * gl;
        e.glow_bloom = p.get_real("bloom");
        e.glow_hdr_threshold = 0.95;
        e.glow_level[1] = 0.0;
        e.glow_level[2] = 0.6;
        e.glow_level[3] = 1.0 * gl;
        e.glow_level[4] = 0.8 * gl;
        e.glow_level[5] = 0.4;
    }
    e.grade = p.get_bool("grade");
    if (e.grade) {
        e.contrast = 1.1;
        e.saturation = 1.12;
        e.brightness = 1.02;
    }
    e.aces = true;
    e.exposure = 1.04;
    return e;
}

void Quality::set_level(int v) {
    // Wraps instead of clamping, which cycle relies on: 3 becomes 0. Adding 3 before the second
    // remainder handles negatives, as -1 % 3 is -1 in C++ and ends up as 2.
    level = ((v % 3) + 3) % 3;
    _write_level();
    _apply_viewport();
    changed.emit(level);
    // Several changes before the deferred call runs share one retune, which uses the level current
    // at that moment. With neither a tree of its own nor a current one, nothing is queued.
    if (!_retune_queued && (tree() || eng::SceneTree::current())) {
        _retune_queued = true;
        call_deferred([this] {
            // Cleared before the tuning, so a level change made during it can queue another.
            _retune_queued = false;
            apply_current();
        });
    }
}

int Quality::cycle() {
    set_level(level + 1);
    return level;
}

void Quality::apply_current() {
    // The root is held weakly; once that node is gone this does nothing.
    if (eng::Node* root = _scene_root.get()) apply_scene(root);
}

void Quality::_tune_env(eng::Environment& env) const {
    const QualityEnv e = env_settings();
    env.glow_enabled = e.glow;
    if (e.glow) {
        env.glow_intensity = static_cast<float>(e.glow_intensity);
        env.glow_bloom = static_cast<float>(e.glow_bloom);
        env.glow_hdr_threshold = static_cast<float>(e.glow_hdr_threshold);
        // Levels 0 and 6 keep whatever the scene gave them.
        for (int i = 1; i <= 5; ++i) env.glow_levels[static_cast<size_t>(i)] = static_cast<float>(e.glow_level[i]);
    }
    // With grading off, the three values below keep what the scene gave them, as the glow values
    // do above.
    env.adjustments_enabled = e.grade;
    if (e.grade) {
        env.contrast = static_cast<float>(e.contrast);
        env.saturation = static_cast<float>(e.saturation);
        env.brightness = static_cast<float>(e.brightness);
    }
    env.tonemap = eng::Environment::ToneMap::Aces;
    env.exposure = static_cast<float>(e.exposure);
}

namespace {

// The count an emitter was built with: remembered on its first tuning, so
// repeated changes of level never drift.
int base_amount(eng::Node& n, int current) {
    // Without the stored count each change would scale the last result: 100 at 0.55 gives 55, and
    // 1.35 then gives 135 from the base but 74 from the 55. A count that other code sets after the
    // first tuning is not picked up as a new base.
    if (!n.has_meta(Quality::BASE_AMOUNT_META)) n.set_meta(Quality::BASE_AMOUNT_META, current);
    return static_cast<int>(n.get_meta(Quality::BASE_AMOUNT_META).as_int(current));
}

void tune_tree(const Quality& q, eng::Node& n, std::vector<eng::Environment*>& envs) {
    // Environments are only gathered here, as world nodes and cameras may point to the same one.
    if (auto* we = dynamic_cast<eng::WorldEnvironment*>(&n); we && we->environment)
        envs.push_back(we->environment.get());
    if (auto* cam = dynamic_cast<eng::Camera3D*>(&n); cam && cam->environment) envs.push_back(cam->environment.get());
    // Overwrites the light's own setting, so a light built without shadows casts them at a level
    // that has them on.
    if (auto* sun = dynamic_cast<eng::DirectionalLight3D*>(&n)) sun->shadow_enabled = q.shadows_on();
    if (auto* p = dynamic_cast<eng::CPUParticles3D*>(&n)) {
        const int want = q.particle_amount(base_amount(n, p->amount()));
        // Setting the count restarts the emitter; leave an unchanged one running.
        if (want != p->amount()) p->set_amount(want);
    }
    for (const eng::NodePtr& c : n.children()) tune_tree(q, *c, envs);
}

}  // namespace

void Quality::apply_scene(eng::Node* root) const {
    // A root already queued for deletion is skipped too, since tuning it would be wasted.
    if (!root || !root->is_inside_tree() || root->is_queued_for_deletion()) return;
    std::vector<eng::Environment*> envs;
    tune_tree(*this, *root, envs);
    // An environment shared by several nodes is tuned once.
    std::sort(envs.begin(), envs.end());
    // std::unique drops only neighbouring repeats, hence the sort by address before it. The order
    // in which environments are tuned does not matter.
    envs.erase(std::unique(envs.begin(), envs.end()), envs.end());
    for (eng::Environment* env : envs) _tune_env(*env);
}

void Quality::_apply_viewport() {
    const eng::Dict& p = preset();
    bilinear_upscale = true;
    render_scale = p.get_real("scale", 1.0);
    // Steps 1 and 2 become 2 and 4 samples; any other value turns multisampling off.
    switch (p.get_int("msaa")) {
        case 1: msaa_samples = 2; break;
        case 2: msaa_samples = 4; break;
        default: msaa_samples = 0; break;
    }
    // The 3D renderer reads these for every frame from now on (upscaled bilinearly).
    eng::Renderer3D::Settings& r = eng::Renderer3D::settings();
    r.render_scale = static_cast<float>(render_scale);
    r.msaa = msaa_samples;
}

void Quality::_write_level() {
    const std::string path = eng::UserDir::path(FILE_NAME);
    if (path.empty()) return;
    // Read first so the file's other keys survive.
    eng::ConfigFile cfg;
    // The status is not looked at: when there is no file yet, the save below creates one with this
    // key.
    cfg.load(path, FILE_LIMITS);
    cfg.set_value(SECTION, KEY, level);
    eng::files::WriteFailure why = eng::files::WriteFailure::None;
    if (cfg.save(path, &why)) return;
    // GameState shows the player one notice per kind of failure; before that service exists, the
    // log line is all there is.
    if (GameState* gs = GameState::get()) gs->report_write_failure(FILE_NAME, why);
    else eng::log_warn("[Quality] could not write %s", FILE_NAME);
}
