/*
 * Draws a model on the CPU and saves the pictures as PNG sheets. render_previews chooses the
 * cameras: the entry's own views if it has them, otherwise four directions around the rest bounds
 * and four moments of each clip. For each picture render_view takes the posed triangles, shades
 * them flat, cuts them at the near plane and passes them to a Raster, whose depth buffer settles
 * each pixel, so triangles need no sorting. sheet then joins the equal-sized pictures into one
 * image.
 */
#include "tools/make_models/Preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace mm {

namespace {

// depth holds clip-space w, the distance in front of the eye along the view direction, row by row;
// 1e30 marks a pixel nothing has reached.
struct Raster {
    int w, h;
    std::vector<float> depth;
    eng::Image img;
    Raster(int w_, int h_) : w(w_), h(h_), depth(size_t(w_) * h_, 1e30f), img(w_, h_, eng::Color(0.13f, 0.14f, 0.16f, 1)) {}

    void fill(glm::vec4 a, glm::vec4 b, glm::vec4 c, eng::Color col) {
        // a, b, c: clip space after the near clip; to screen.
        auto scr = [&](glm::vec4 p) {
            // Divides by w, so points at or behind the eye must be cut away first. y is flipped
            // because image rows count downward.
            return glm::vec3((p.x / p.w * 0.5f + 0.5f) * float(w), (0.5f - p.y / p.w * 0.5f) * float(h), p.w);
        };
        const glm::vec3 A = scr(a), B = scr(b), C = scr(c);
        // Signed: the weights below are divided by it, so both windings pass the same inside test.
        const float area = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
        if (std::fabs(area) < 1e-9f) return;
        const int x0 = std::max(0, int(std::floor(std::min({A.x, B.x, C.x}))));
        const int x1 = std::min(w - 1, int(std::ceil(std::max({A.x, B.x, C.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({A.y, B.y, C.y}))));
        const int y1 = std::min(h - 1, int(std::ceil(std::max({A.y, B.y, C.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                const float wa = ((B.x - px) * (C.y - py) - (B.y - py) * (C.x - px)) / area;
                const float wb = ((C.x - px) * (A.y - py) - (C.y - py) * (A.x - px)) / area;
                const float wc = 1.0f - wa - wb;
                if (wa < 0 || wb < 0 || wc < 0) continue;
                // Perspective-correct depth: interpolate 1/w.
                const float inv = wa / A.z + wb / B.z + wc / C.z;
                // Halfway between corners at distances 1 and 3 this gives 1 / (0.5 + 0.167) = 1.5,
                // not the 2 of a plain average.
                const float d = 1.0f / inv;
                float& slot = depth[size_t(y) * w + x];
                if (d >= slot) continue;
                slot = d;
                img.set_pixel(x, y, col);
            }
        }
    }
};

}  // namespace

eng::Image render_view(const Model& model, glm::vec3 eye, glm::vec3 at, float fov_deg, int w, int h,
                       const Clip* clip, float t) {
    Raster r(w, h);
    // When looking almost straight up or down, the y axis cannot serve as the up vector, so -z
    // takes over.
    const glm::mat4 view = glm::lookAt(eye, at, std::fabs(glm::normalize(at - eye).y) > 0.99f ? glm::vec3(0, 0, -1)
                                                                                            : glm::vec3(0, 1, 0));
    const glm::mat4 proj = glm::perspective(glm::radians(fov_deg), float(w) / float(h), 0.05f, 500.0f);
    const glm::mat4 vp = proj * view;
    const glm::vec3 light = glm::normalize(glm::vec3(0.45f, 0.85f, 0.35f));
    std::vector<int> mesh_of;
    const std::vector<glm::vec3> tris = model.world_triangles(clip, t, &mesh_of);
    for (size_t k = 0; k + 2 < tris.size(); k += 3) {
        const glm::vec3 a = tris[k], b = tris[k + 1], c = tris[k + 2];
        const glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, n) < 1e-14f) continue;
        const glm::vec3 nn = glm::normalize(n);
        const Mesh& mesh = model.meshes[mesh_of[k / 3]];
        const Material& mat = model.materials[mesh.material];
        const bool back = glm::dot(nn, eye - a) < 0.0f;
        if (back && !mat.double_sided && mat.color.a > 0.99f) {
            // Faces seen from behind are drawn only so a wrong winding shows: dark red.
        }
        // A face seen from behind is lit with its normal turned to the eye; lit runs from 0.38 in
        // shade to 1.0.
        float lit = 0.38f + 0.62f * std::max(0.0f, glm::dot(back ? -nn : nn, light));
        eng::Color col(mat.color.r * lit + mat.emissive.r, mat.color.g * lit + mat.emissive.g,
                       mat.color.b * lit + mat.emissive.b, 1.0f);
        if (back && !mat.double_sided && mat.color.a > 0.99f) col = eng::Color(0.45f, 0.0f, 0.05f, 1.0f);
        col = eng::Color(std::min(1.0f, col.r), std::min(1.0f, col.g), std::min(1.0f, col.b), 1.0f);
        // Clip against the near plane (w > 0.05).
        std::vector<glm::vec4> poly{vp * glm::vec4(a, 1), vp * glm::vec4(b, 1), vp * glm::vec4(c, 1)};
        std::vector<glm::vec4> kept;
        for (size_t i = 0; i < poly.size(); ++i) {
            const glm::vec4 p = poly[i], q = poly[(i + 1) % poly.size()];
            const float dp = p.w - 0.05f, dq = q.w - 0.05f;
            if (dp >= 0) kept.push_back(p);
            // An edge that crosses the plane adds its crossing point: dp 0.2 and dq -0.2 give the
            // midpoint. Cutting one corner off leaves four points, hence the fan below; a triangle
            // wholly behind leaves none.
            if ((dp >= 0) != (dq >= 0)) kept.push_back(p + (q - p) * (dp / (dp - dq)));
        }
        for (size_t i = 1; i + 1 < kept.size(); ++i) r.fill(kept[0], kept[i], kept[i + 1], col);
    }
    return r.img;
}

namespace {

eng::Image sheet(const std::vector<eng::Image>& tiles, int cols) {
    const int tw = tiles[0].width(), th = tiles[0].height();
    // Rounds up, so 5 tiles in 2 columns take 3 rows. tiles must not be empty, and the first one
    // sets the cell size.
    const int rows = int((tiles.size() + cols - 1) / cols);
    eng::Image out(tw * cols, th * rows, eng::Color(0, 0, 0, 1));
    for (size_t i = 0; i < tiles.size(); ++i) out.blit(tiles[i], int(i % cols) * tw, int(i / cols) * th);
    return out;
}

}  // namespace

void render_previews(const Model& model, const Entry& entry, const std::string& dir) {
    std::filesystem::create_directories(dir);
    // Names the sheet after the model's folder, or for .fbx after the file itself, with slashes
    // turned into underscores: a/b/c.fbx becomes a_b_c.
    std::string stem = entry.path.substr(0, entry.path.rfind('/'));
    if (entry.path.find(".fbx") != std::string::npos) stem = entry.path.substr(0, entry.path.rfind('.'));
    std::replace(stem.begin(), stem.end(), '/', '_');
    glm::vec3 lo, hi;
    model.bounds(lo, hi);
    const glm::vec3 c = (lo + hi) * 0.5f;
    const float radius = std::max(0.01f, glm::length(hi - lo) * 0.5f);
    // Half of the 40 degree view is 20, so this distance fits the box's half diagonal with 5
    // percent to spare: radius 1 gives about 2.9.
    const float dist = radius / std::tan(glm::radians(20.0f)) * 1.05f;
    const std::string base = dir + "/" + stem;
    if (!entry.views.empty()) {
        std::vector<eng::Image> shots;
        for (const PreviewView& v : entry.views) shots.push_back(render_view(model, v.eye, v.at, v.fov, 560, 360));
        sheet(shots, 2).save_png(base + ".png");
        std::printf("make_models: preview %s.png\n", base.c_str());
        return;
    }
    std::vector<eng::Image> views;
    const glm::vec3 dirs[4] = {{0.0f, 0.15f, 1.0f}, {1.0f, 0.2f, 0.0f}, {-0.7f, 0.45f, -0.7f}, {0.6f, 0.35f, 0.75f}};
    for (glm::vec3 d : dirs) views.push_back(render_view(model, c + glm::normalize(d) * dist, c, 40.0f, 360, 360));
    sheet(views, 4).save_png(base + ".png");
    for (const Clip& clip : model.clips) {
        std::vector<eng::Image> frames;
        for (int i = 0; i < 4; ++i) {
            // Samples 0, 1/4, 1/2 and 3/4 of the clip, leaving out the end, which in a loop
            // repeats the start. The camera stays fitted to the rest bounds.
            const float t = clip.length * float(i) / 4.0f;
            frames.push_back(render_view(model, c + glm::normalize(glm::vec3(0.8f, 0.25f, 1.0f)) * dist, c, 40.0f, 240,
                                         240, &clip, t));
        }
        std::string cname = clip.name;
        std::replace(cname.begin(), cname.end(), '|', '_');
        sheet(frames, 4).save_png(base + "__" + cname + ".png");
    }
    std::printf("make_models: preview %s.png (+%d clips)\n", base.c_str(), int(model.clips.size()));
}

}  // namespace mm
