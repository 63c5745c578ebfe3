/*
 * Turns a playing clip into a grid of bone positions, picks the feet out of it and formats them as
 * text. measure() drives the player and skeleton and passes its grid to feet(), which works on
 * plain numbers alone; clip_line() prints the Result. Nothing is kept between calls, but the
 * player is left on the measured clip.
 */
#include "tools/gaitmeasure/GaitMeasure.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/model/Animation.h"
#include "engine/model/AnimationPlayer.h"
#include "engine/model/Skeleton.h"

namespace {

// Changes ASCII letters only; the bytes of a UTF-8 name pass through as they are.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

std::string GaitMeasure::clip_name(const std::vector<std::string>& clips, const std::string& key) {
    const std::string k = lower(key);
    for (const std::string& c : clips)
        if (lower(c) == k) return c;
    // Reached only without an exact match, so "walk" picks "WALK" even when "Idle_Walk" is listed
    // before it. An empty key is found in any name and gives the first clip.
    for (const std::string& c : clips)
        if (lower(c).find(k) != std::string::npos) return c;
    return std::string();
}

std::vector<GaitMeasure::Foot> GaitMeasure::feet(const Grid& grid, const std::vector<std::string>& bones, float dt) {
    std::vector<Foot> out;
    if (grid.empty() || bones.empty() || dt <= 0.0f) return out;
    const size_t n_bones = std::min(bones.size(), grid.front().size());
    float lowest = INFINITY;
    for (const auto& row : grid)
        for (size_t b = 0; b < n_bones; ++b) lowest = std::min(lowest, row[b].y);
    for (size_t b = 0; b < n_bones; ++b) {
        float low = INFINITY, high = -INFINITY;
        for (const auto& row : grid) low = std::min(low, row[b].y), high = std::max(high, row[b].y);
        if (low > lowest + FOOT_BAND) continue;
        // A quarter of the bone's travel, held between 0.012 and 0.03: travel 0.08 gives 0.02,
        // while 0.30 gives 0.03 instead of 0.075.
        const float band = low + std::min(std::max((high - low) * 0.25f, 0.012f), 0.03f);
        std::vector<float> speeds;
        for (size_t k = 1; k < grid.size(); ++k)
            if (grid[k][b].y <= band) speeds.push_back(-(grid[k][b].z - grid[k - 1][b].z) / dt);
        std::sort(speeds.begin(), speeds.end());
        Foot f;
        f.bone = bones[b];
        f.travel = high - low;
        f.contacts = int(speeds.size());
        // The element at n / 2: the upper middle for an even count.
        f.speed = speeds.empty() ? 0.0f : speeds[speeds.size() / 2];
        out.push_back(f);
    }
    // Sorted by size but with the sign kept: -1.4 goes ahead of 1.2, and ground_speed() then
    // returns -1.4. Ties stay in bone order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Foot& a, const Foot& b) { return std::fabs(a.speed) > std::fabs(b.speed); });
    return out;
}

GaitMeasure::Result GaitMeasure::measure(eng::AnimationPlayer& player, eng::Skeleton& skeleton,
                                         const std::string& clip, const std::function<void()>& settle) {
    Result r;
    r.clip = clip;
    const eng::Animation* anim = player.get_animation(clip);
    r.length = anim ? anim->length : 0.0f;
    const double d = std::max(double(r.length), 0.001);
    player.play(clip);
    // The jumps set the time; the frames between them must not move it on.
    const float speed = player.speed_scale;
    player.set_speed_scale(0.0f);
    Grid grid(SAMPLES);
    std::vector<std::string> bones;
    for (int b = 0; b < skeleton.bone_count(); ++b) bones.push_back(skeleton.bone_name(b));
    for (int k = 0; k < SAMPLES; ++k) {
        // The last sample falls at 239/240 of the clip, one step short of its end. settle() must
        // run before the positions are read.
        player.seek(d * k / SAMPLES, true);
        if (settle) settle();
        for (int b = 0; b < skeleton.bone_count(); ++b) grid[size_t(k)].push_back(skeleton.bone_world_position(b));
    }
    player.set_speed_scale(speed);
    r.feet = feet(grid, bones, float(d / SAMPLES));
    return r;
}

std::string GaitMeasure::clip_line(const std::string& key, const Result& r) {
    std::string rows;
    for (const Foot& f : r.feet) {
        if (!rows.empty()) rows += ", ";
        rows += eng::format("%s(y幅%.2f,%d帧,%.2f)", f.bone, f.travel, f.contacts, f.speed);
    }
    return eng::format("%s=%s 时长=%.2f 脚数=%d → 原生地速=%.2f 米/秒  [%s]", key, r.clip, r.length, int(r.feet.size()),
                       r.ground_speed(), rows);
}
