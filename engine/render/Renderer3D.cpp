/*
 * Draws a prepared RenderList with OpenGL: the shadow map, then the lit scene in linear half-float
 * colour at the internal size, then glow, then tone mapping and scaling onto the output
 * framebuffer. Gpu holds the GL objects these steps share and rebuilds them when the context
 * generation changes. Instances, bone rows and lights are uploaded once per frame, and each batch
 * then only points at its part of them. The list must have been through prepare(), which
 * prepare_and_render() takes care of. GL state is not saved: rendering ends with the output
 * framebuffer bound and depth test, blending and culling off.
 */
#include "engine/render/Renderer3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <cstdlib>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/os/GLContext.h"
#include "engine/render/ColorSpace.h"
#include "engine/render/Material.h"
#include "engine/render/SurfaceShader.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshUpload.h"
#include "engine/render/Shader.h"
#include "engine/render/Shaders3D.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

// Mirrors the Lights block of the mesh shader (std140: every member a vec4).
struct LightBlock {
    // The block is copied to the GPU as raw bytes, so the order and array sizes here must change
    // together with the shader's. The w components carry extra values: here the range, in the
    // colour arrays of omni and spot lights the attenuation.
    glm::vec4 omni_pos_range[RenderList::MAX_OMNI];
    glm::vec4 omni_color_att[RenderList::MAX_OMNI];
    glm::vec4 spot_pos_range[RenderList::MAX_SPOT];
    glm::vec4 spot_color_att[RenderList::MAX_SPOT];
    // xyz is the direction the spot shines, w the cosine of its half angle.
    glm::vec4 spot_dir_cut[RenderList::MAX_SPOT];
    glm::vec4 spot_rim[RenderList::MAX_SPOT];
    // xyz points towards the light, and w is 1 for the one light that uses the shadow map.
    glm::vec4 dir_dir[RenderList::MAX_DIRECTIONAL];
    glm::vec4 dir_color[RenderList::MAX_DIRECTIONAL];
    glm::vec4 ambient;
    // w is the density, with 0 meaning no fog.
    glm::vec4 fog;
    glm::vec4 camera_pos;
    glm::ivec4 counts;
};

// Plain GL names, where 0 means not made yet. Copying one copies no GL object, which is what lets
// the glow pass swap two targets cheaply; release_target() must therefore be called on one copy
// only.
struct ColorTarget {
    unsigned fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0;
};

// Gives a texture new storage while keeping its name, so a resize does not change the id. The
// contents are undefined until drawn, and the texture is left bound, which ensure_shadow() relies
// on to add its compare settings.
void make_texture(unsigned& tex, int w, int h, GLint internal, GLenum format, GLenum type, GLint filter) {
    if (!tex) glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// Every GL object of the renderer, tied to one context generation. release() deletes them while
// that context is alive, reset() only forgets them, and ensure() picks up a new context before
// each frame. The ensure_* methods recreate storage only when a size or sample count differs from
// the one in place.
struct Renderer3D::Gpu {
    uint32_t generation = 0;
    Shader mesh{"mesh3d", shaders3d::MESH_VS, shaders3d::MESH_FS};
    Shader depth{"depth3d", shaders3d::DEPTH_VS, shaders3d::DEPTH_FS};
    Shader sky{"sky3d", shaders3d::FULLSCREEN_VS, shaders3d::SKY_FS};
    Shader bright{"glow_bright", shaders3d::FULLSCREEN_VS, shaders3d::GLOW_BRIGHT_FS};
    Shader blur{"glow_blur", shaders3d::FULLSCREEN_VS, shaders3d::GLOW_BLUR_FS};
    // GLSL wants #version before anything else, so it is put in front together with the GLOW
    // switch, and one source gives two programs.
    Shader composite{"composite3d", shaders3d::FULLSCREEN_VS,
                     std::string("#version 330 core\n#define GLOW 1\n") + shaders3d::COMPOSITE_FS};
    Shader composite_plain{"composite3d_plain", shaders3d::FULLSCREEN_VS,
                           std::string("#version 330 core\n#define GLOW 0\n") + shaders3d::COMPOSITE_FS};
    // The core profile refuses to draw without a vertex array object, even when no attribute is
    // read, hence empty_vao. The white texel stands in wherever a sampler has no picture of its
    // own.
    unsigned instance_vbo = 0, ubo = 0, empty_vao = 0, white = 0;
    size_t instance_capacity = 0;
    // The frame's joint matrices of skinned meshes, read by the vertex shaders.
    unsigned bone_buffer = 0, bone_texture = 0;
    size_t bone_capacity = 0;
    // The single-sample scene in linear colour. Its depth is a texture so that
    // last_depth_texture() can hand it out.
    ColorTarget resolved;
    // Multisampled pass (renderbuffers), resolved into `resolved`.
    unsigned ms_fbo = 0, ms_color = 0, ms_depth = 0;
    int ms_w = 0, ms_h = 0, ms_samples = 0;
    unsigned shadow_fbo = 0, shadow_tex = 0;
    int shadow_size = 0;
    // Two targets per level, because a blur pass cannot read the texture it is writing.
    ColorTarget glow[Environment::GLOW_LEVELS][2];

    // Objects of a context that is gone are forgotten, never deleted.
    void reset() {
        instance_vbo = ubo = empty_vao = white = 0;
        instance_capacity = 0;
        bone_buffer = bone_texture = 0;
        bone_capacity = 0;
        resolved = ColorTarget();
        ms_fbo = ms_color = ms_depth = 0;
        ms_w = ms_h = ms_samples = 0;
        shadow_fbo = shadow_tex = 0;
        shadow_size = 0;
        for (auto& level : glow) level[0] = level[1] = ColorTarget();
    }

    void release_target(ColorTarget& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteTextures(1, &t.depth);
        t = ColorTarget();
    }

    void release() {
        // The singleton is destroyed at program exit, when the context may already be gone; GL
        // must not be called then.
        if (!GLContext::live() || generation != GLContext::generation()) return;
        if (instance_vbo) glDeleteBuffers(1, &instance_vbo);
        if (ubo) glDeleteBuffers(1, &ubo);
        if (empty_vao) glDeleteVertexArrays(1, &empty_vao);
        if (white) glDeleteTextures(1, &white);
        if (bone_buffer) glDeleteBuffers(1, &bone_buffer);
        if (bone_texture) glDeleteTextures(1, &bone_texture);
        release_target(resolved);
        if (ms_fbo) glDeleteFramebuffers(1, &ms_fbo);
        if (ms_color) glDeleteRenderbuffers(1, &ms_color);
        if (ms_depth) glDeleteRenderbuffers(1, &ms_depth);
        if (shadow_fbo) glDeleteFramebuffers(1, &shadow_fbo);
        if (shadow_tex) glDeleteTextures(1, &shadow_tex);
        for (auto& level : glow) {
            release_target(level[0]);
            release_target(level[1]);
        }
        reset();
    }

    bool ensure() {
        if (generation != GLContext::generation()) {
            reset();
            generation = GLContext::generation();
        }
        // instance_vbo stands for the whole group made below, so anything added to this block is
        // created and lost together with it.
        if (!instance_vbo) {
            glGenBuffers(1, &instance_vbo);
            glGenBuffers(1, &ubo);
            glBindBuffer(GL_UNIFORM_BUFFER, ubo);
            glBufferData(GL_UNIFORM_BUFFER, sizeof(LightBlock), nullptr, GL_DYNAMIC_DRAW);
            glBindBuffer(GL_UNIFORM_BUFFER, 0);
            glGenVertexArrays(1, &empty_vao);
            const uint8_t px[4] = {255, 255, 255, 255};
            glGenTextures(1, &white);
            glBindTexture(GL_TEXTURE_2D, white);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glGenBuffers(1, &bone_buffer);
            glGenTextures(1, &bone_texture);
        }
        // Without these programs nothing useful can be shown. Sky, depth, bright and blur are
        // checked where they are used, so losing one of them costs only its own effect.
        return mesh.ok() && composite.ok() && composite_plain.ok();
    }

    bool ensure_color_target(ColorTarget& t, int w, int h, bool with_depth) {
        // with_depth is not compared, so a target has to be asked for the same way each time:
        // `resolved` always with depth, the glow levels always without.
        if (t.fbo && t.w == w && t.h == h) return true;
        if (!t.fbo) glGenFramebuffers(1, &t.fbo);
        // Half floats keep light brighter than 1, which the glow threshold and the tone mapping
        // work on.
        make_texture(t.color, w, h, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        if (with_depth) {
            make_texture(t.depth, w, h, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
        }
        t.w = w;
        t.h = h;
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (!ok) log_error("[Renderer3D] a %dx%d picture cannot be drawn into", w, h);
        return ok;
    }

    bool ensure_msaa(int w, int h, int samples) {
        if (ms_fbo && ms_w == w && ms_h == h && ms_samples == samples) return true;
        if (!ms_fbo) {
            glGenFramebuffers(1, &ms_fbo);
            glGenRenderbuffers(1, &ms_color);
            glGenRenderbuffers(1, &ms_depth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, ms_color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA16F, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, ms_depth);
        // The depth format has to equal that of `resolved`, because a depth blit is only allowed
        // between identical formats.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, ms_fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ms_color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ms_depth);
        ms_w = w;
        ms_h = h;
        ms_samples = samples;
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    bool ensure_shadow(int size) {
        if (shadow_fbo && shadow_size == size) return true;
        if (!shadow_fbo) glGenFramebuffers(1, &shadow_fbo);
        make_texture(shadow_tex, size, size, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_LINEAR);
        // Turns texture reads into depth comparisons, so linear filtering blends the results of
        // the tests instead of the depths.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex, 0);
        // There is no colour attachment, so drawing and reading colour are turned off for the
        // framebuffer to count as complete. The setting belongs to the framebuffer and is needed
        // only once.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        shadow_size = size;
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // Points the per-instance attributes at a batch's instances.
    void bind_instances(size_t first) const {
        glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
        // GL 3.3 has no base instance for draws, so the attribute pointers are moved instead: a
        // batch starting at instance 10 begins at byte 1280. The pointers are stored in the bound
        // vertex array, so the mesh's own must be bound first.
        const size_t base = first * sizeof(InstanceData);
        // Seven vec4s cover the four model columns and the three normal columns, 112 bytes in
        // locations 4 to 10.
        for (int k = 0; k < 7; ++k) {
            glEnableVertexAttribArray(GLuint(4 + k));
            glVertexAttribPointer(GLuint(4 + k), 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(base + size_t(k) * 16));
            glVertexAttribDivisor(GLuint(4 + k), 1);
        }
        glEnableVertexAttribArray(11);
        // The integer form keeps the bits as they are; converting the masks to float would lose
        // the low ones.
        glVertexAttribIPointer(11, 4, GL_UNSIGNED_INT, sizeof(InstanceData),
                               reinterpret_cast<void*>(base + offsetof(InstanceData, omni_mask_lo)));
        glVertexAttribDivisor(11, 1);
    }

    // Uploads the frame's bone rows and binds them on texture unit 2.
    void upload_bones(const std::vector<glm::vec4>& rows) {
        glBindBuffer(GL_TEXTURE_BUFFER, bone_buffer);
        // Room for at least one row, so the buffer behind the texture is never empty in a frame
        // without skinned meshes.
        const size_t bytes = std::max<size_t>(rows.size(), 1) * sizeof(glm::vec4);
        if (bytes > bone_capacity) {
            // Doubling keeps a slowly growing crowd from enlarging the buffer every frame: 310
            // rows against room for 300 reserve 9600 bytes, not 4960.
            bone_capacity = std::max(bytes, bone_capacity * 2);
            glBufferData(GL_TEXTURE_BUFFER, GLsizeiptr(bone_capacity), nullptr, GL_STREAM_DRAW);
        } else {
            glBufferData(GL_TEXTURE_BUFFER, GLsizeiptr(bone_capacity), nullptr, GL_STREAM_DRAW);
        }
        if (!rows.empty()) glBufferSubData(GL_TEXTURE_BUFFER, 0, GLsizeiptr(rows.size() * sizeof(glm::vec4)), rows.data());
        glBindBuffer(GL_TEXTURE_BUFFER, 0);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_BUFFER, bone_texture);
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, bone_buffer);
        // The code that follows binds its textures on unit 0 without selecting it again.
        glActiveTexture(GL_TEXTURE0);
    }

    // Three vertices without attributes, so the vertex shader has only the vertex number to place
    // them by. Program, target, viewport and textures must be set beforehand.
    void fullscreen() const {
        glBindVertexArray(empty_vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
};

Renderer3D::Renderer3D() : _gpu(std::make_unique<Gpu>()) {}

Renderer3D::~Renderer3D() { _gpu->release(); }

Renderer3D& Renderer3D::get() {
    static Renderer3D r;
    return r;
}

Renderer3D::Settings& Renderer3D::settings() {
    static Settings s;
    return s;
}

unsigned Renderer3D::last_depth_texture() const {
    // After a context change the stored id belongs to the old context, so 0 is returned until the
    // next render.
    return _gpu->generation == GLContext::generation() ? _gpu->resolved.depth : 0;
}

void Renderer3D::prepare_and_render(RenderList& list, glm::ivec2 output_size, unsigned output_fbo, float scale) {
    list.prepare(settings().shadows);
    render(list, output_size, output_fbo, scale);
}

// Converts the output size to the size the scene is drawn at. A scale of 0 or less means the one
// from the settings, and the factor is held between 0.1 and 2: 1920x1080 at 0.5 gives 960x540, and
// at 3 it gives 3840x2160.
glm::ivec2 Renderer3D::internal_size(glm::ivec2 out, float scale) {
    const float k = std::clamp(scale > 0.0f ? scale : settings().render_scale, 0.1f, 2.0f);
    return {std::max(1, int(std::lround(float(out.x) * k))), std::max(1, int(std::lround(float(out.y) * k)))};
}

void Renderer3D::render(const RenderList& list, glm::ivec2 out, unsigned output_fbo, float scale) {
    // Cleared before the early returns, so a skipped frame reports zeros and not the counts of the
    // one before.
    _stats = Stats();
    if (!GLContext::live() || out.x <= 0 || out.y <= 0) return;
    Gpu& g = *_gpu;
    if (!g.ensure()) return;
    const Settings& st = settings();
    const glm::ivec2 in = internal_size(out, scale);
    _last_internal = in;
    _last_near_far = glm::vec2(list.camera.near, list.camera.far);
    _last_orthographic = list.camera.orthographic;
    const Environment env = list.has_environment ? list.environment : Environment();

    // Vertex data of every mesh drawn this frame, then the instances.
    auto ready = [](const RenderList::Batch& b) { return mesh_gpu_upload(*b.arrays); };
    const auto& inst = list.instances();
    glBindBuffer(GL_ARRAY_BUFFER, g.instance_vbo);
    const size_t bytes = inst.size() * sizeof(InstanceData);
    if (bytes > g.instance_capacity) {
        g.instance_capacity = std::max(bytes, g.instance_capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.instance_capacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.instance_capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), inst.data());
    g.upload_bones(list.bone_rows());

    // Needs ready(b) to have succeeded, since that is what uploads the mesh. The mesh's vertex
    // array is bound before bind_instances(), which writes into it.
    auto draw_batch = [&](const RenderList::Batch& b) {
        const GpuMesh& m = b.arrays->gpu;
        glBindVertexArray(m.vao);
        g.bind_instances(size_t(b.first));
        if (m.index_count > 0)
            glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr, b.count);
        else
            glDrawArraysInstanced(GL_TRIANGLES, 0, m.vertex_count, b.count);
    };

    // --- shadow map ------------------------------------------------------------
    const bool shadow = st.shadows && list.has_shadow() && !list.shadow_batches().empty() &&
                        g.ensure_shadow(std::clamp(st.shadow_size, 256, 8192));
    if (shadow && g.depth.use()) {
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadow_fbo);
        glViewport(0, 0, g.shadow_size, g.shadow_size);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        // glClear() obeys the depth mask, so writing has to be on before the map is cleared.
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LEQUAL);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth slightly away from the light, so that a lit surface does not
        // shade itself through rounding.
        glPolygonOffset(1.5f, 3.0f);
        g.depth.set("u_view_proj", list.shadow_matrix());
        g.depth.set("u_bones", 2);
        for (const auto& b : list.shadow_batches()) {
            if (!ready(b)) continue;
            g.depth.set("u_skinned", b.arrays->skinned() ? 1 : 0);
            draw_batch(b);
            ++_stats.shadow_draw_calls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // --- the lit pass --------------------------------------------------------------
    const int samples = st.msaa >= 4 ? 4 : (st.msaa >= 2 ? 2 : 0);
    // Needed with multisampling too, as the target of the resolve and the source for glow and tone
    // mapping.
    if (!g.ensure_color_target(g.resolved, in.x, in.y, true)) return;
    const bool msaa = samples > 0 && g.ensure_msaa(in.x, in.y, samples);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa ? g.ms_fbo : g.resolved.fbo);
    glViewport(0, 0, in.x, in.y);
    const glm::vec3 fog_lin = srgb_to_linear(env.fog_color);
    const float sky_fog = env.fog_enabled ? std::clamp(env.fog_sky_affect, 0.0f, 1.0f) : 0.0f;
    glm::vec3 bg = srgb_to_linear(env.background_color);
    bg = glm::mix(bg, fog_lin, sky_fog);
    glDepthMask(GL_TRUE);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const glm::mat4 view_proj = list.camera.projection * list.camera.view;
    if (env.background == Environment::Background::Sky && g.sky.use()) {
        // The sky goes first and leaves depth at its cleared far value, so all later geometry
        // covers it and readers of the depth texture see the background as farthest.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        g.sky.set("u_inv_view_proj", glm::inverse(view_proj));
        g.sky.set("u_top", srgb_to_linear(env.sky_top) * env.sky_energy);
        g.sky.set("u_horizon", srgb_to_linear(env.sky_horizon) * env.sky_energy);
        g.sky.set("u_bottom", srgb_to_linear(env.sky_bottom) * env.sky_energy);
        g.sky.set("u_fog", glm::vec4(fog_lin, sky_fog));
        g.fullscreen();
    }

    LightBlock lb;
    // Slots past the counts stay zero. The loops below need no bounds check because pick_lights()
    // has already cut both lists to the array sizes.
    std::memset(&lb, 0, sizeof(lb));
    const auto& omni = list.frame_omni();
    const auto& spot = list.frame_spot();
    for (size_t i = 0; i < omni.size(); ++i) {
        lb.omni_pos_range[i] = glm::vec4(omni[i].position, omni[i].range);
        lb.omni_color_att[i] = glm::vec4(omni[i].color, omni[i].attenuation);
    }
    for (size_t i = 0; i < spot.size(); ++i) {
        lb.spot_pos_range[i] = glm::vec4(spot[i].position, spot[i].range);
        lb.spot_color_att[i] = glm::vec4(spot[i].color, spot[i].attenuation);
        const glm::vec3 d = glm::length(spot[i].direction) > 1e-6f ? glm::normalize(spot[i].direction) : glm::vec3(0, 0, -1);
        // The clamp keeps the cone between a sliver and just under a half space, so the cosine
        // stays above 0 and below 1; 45 degrees gives about 0.707.
        lb.spot_dir_cut[i] = glm::vec4(d, std::cos(glm::radians(std::clamp(spot[i].angle_deg, 0.1f, 89.9f))));
        lb.spot_rim[i] = glm::vec4(std::max(spot[i].angle_attenuation, 0.01f), 0, 0, 0);
    }
    int dirs = 0;
    bool shadow_given = false;
    for (const DirectionalLightData& d : list.directional) {
        if (dirs >= RenderList::MAX_DIRECTIONAL) break;
        // The light data says where the light travels, while the shader gets the direction back to
        // it, hence the minus sign.
        const glm::vec3 to_light = glm::length(d.direction) > 1e-6f ? -glm::normalize(d.direction) : glm::vec3(0, 1, 0);
        // Only the first light with shadows may use the map, because build_shadow_box() made the
        // box for that one.
        const bool casts = shadow && d.shadow && !shadow_given;
        shadow_given |= casts;
        lb.dir_dir[dirs] = glm::vec4(to_light, casts ? 1.0f : 0.0f);
        lb.dir_color[dirs] = glm::vec4(d.color, 0.0f);
        ++dirs;
    }
    lb.ambient = glm::vec4(srgb_to_linear(env.ambient_color) * env.ambient_energy, 1.0f);
    lb.fog = glm::vec4(fog_lin, env.fog_enabled ? std::max(env.fog_density, 0.0f) : 0.0f);
    lb.camera_pos = glm::vec4(list.camera.position, 1.0f);
    lb.counts = glm::ivec4(int(omni.size()), int(spot.size()), dirs, 0);
    _stats.lights = int(omni.size() + spot.size()) + dirs;
    glBindBuffer(GL_UNIFORM_BUFFER, g.ubo);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(LightBlock), &lb);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, g.ubo);

    // The frame's uniforms on a lit program (the plain one, or a surface's own).
    auto begin_program = [&](Shader& prog) {
        if (!prog.use()) return false;
        const GLuint block = glGetUniformBlockIndex(prog.program(), "Lights");
        // GLSL 3.30 cannot name a binding point itself, so the block is tied to point 0 here. A
        // program that never reads the lights has no such block, which is not an error.
        if (block != GL_INVALID_INDEX) glUniformBlockBinding(prog.program(), block, 0);
        prog.set("u_view_proj", view_proj);
        prog.set("u_shadow_matrix", list.shadow_matrix());
        prog.set("u_texture", 0);
        prog.set("u_shadow_map", 1);
        prog.set("u_bones", 2);
        prog.set("u_shadow_texel", shadow ? 1.0f / float(g.shadow_size) : 0.0f);
        return true;
    };
    if (begin_program(g.mesh)) {
        Shader* current = &g.mesh;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadow ? g.shadow_tex : 0);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);

        const Material* last = nullptr;
        // -1 means unknown, so the next batch sets u_skinned whichever kind it is.
        int skinned = -1;
        // A material with a surface of its own draws with that program; a
        // surface that cannot be used draws the plain way.
        auto use_program_for = [&](const Material& m) {
            Shader* want = &g.mesh;
            if (m.surface && m.surface->program().ok()) want = &m.surface->program();
            if (want != current) {
                if (!begin_program(*want)) {
                    want = &g.mesh;
                    begin_program(g.mesh);
                }
                current = want;
                // Uniforms belong to a program, so after a switch neither the last material nor
                // the skinned flag can be taken as already set.
                last = nullptr;
                skinned = -1;
            }
            // Runs for each batch, even when the material repeats, because the early return in
            // set_material() comes after it.
            if (m.surface && current != &g.mesh) current->set("u_time", m.surface->time);
        };
        auto set_material = [&](const Material& m, bool transparent) {
            // Must come before the comparison with `last`, which a program switch clears.
            use_program_for(m);
            if (&m == last) return;
            last = &m;
            Shader& sh = *current;
            glm::vec4 albedo = srgb_to_linear4(m.albedo);
            sh.set("u_albedo", albedo);
            sh.set("u_emission", m.emission_enabled ? srgb_to_linear(m.emission) * m.emission_energy : glm::vec3(0.0f));
            sh.set("u_roughness", std::clamp(m.roughness, 0.0f, 1.0f));
            sh.set("u_metallic", std::clamp(m.metallic, 0.0f, 1.0f));
            // Bits for the shader: 1 unshaded, 2 vertex colour, 4 textured, 8 flipped texture, 16
            // shadows. A material with just a flipped texture in a frame with shadows gets 4 + 8 +
            // 16 = 28.
            int flags = (m.unshaded ? 1 : 0) | (m.vertex_color ? 2 : 0) | (shadow ? 16 : 0);
            bool textured = false;
            if (m.albedo_texture && !m.albedo_texture->empty() && m.albedo_texture->bind(0)) {
                textured = true;
                flags |= 4 | (m.albedo_texture->flipped() ? 8 : 0);
            }
            // Replaces the texture left on unit 0 by an earlier material.
            if (!textured) glBindTexture(GL_TEXTURE_2D, g.white);
            sh.set("u_flags", flags);
            sh.set("u_alpha_cut", m.alpha_scissor);
            sh.set("u_uv_scale", glm::vec2(m.uv_scale));
            sh.set("u_uv_offset", glm::vec2(m.uv_offset));
            if (m.cull_disabled) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            if (m.no_depth_test) glDisable(GL_DEPTH_TEST);
            else glEnable(GL_DEPTH_TEST);
            // Transparent surfaces leave depth alone, so one does not hide another drawn after it.
            glDepthMask(transparent ? GL_FALSE : GL_TRUE);
        };
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glDisable(GL_BLEND);
        auto set_skinned = [&](const RenderList::Batch& b) {
            const int on = b.arrays->skinned() ? 1 : 0;
            if (on != skinned) current->set("u_skinned", skinned = on);
        };
        for (const auto& b : list.opaque_batches()) {
            if (!ready(b)) continue;
            set_material(*b.material, false);
            // Has to follow set_material(), which may change the program and forget the skinned
            // state.
            set_skinned(b);
            draw_batch(b);
            ++_stats.draw_calls;
            _stats.instances += b.count;
        }
        glEnable(GL_BLEND);
        // Alpha is added up separately so that an opaque picture stays opaque: 0.5 over 1 gives
        // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Makes the first transparent batch go through set_material() in full, where depth writes
        // are turned off.
        last = nullptr;
        for (const auto& b : list.transparent_batches()) {
            if (!ready(b)) continue;
            set_material(*b.material, true);
            set_skinned(b);
            draw_batch(b);
            ++_stats.draw_calls;
            _stats.instances += b.count;
        }
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);

    if (msaa) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.ms_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.resolved.fbo);
        // Nearest is required as soon as depth is part of a blit, and a multisample resolve needs
        // both rectangles to be the same size.
        glBlitFramebuffer(0, 0, in.x, in.y, 0, 0, in.x, in.y, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }

    // --- glow ------------------------------------------------------------------------
    float weights[Environment::GLOW_LEVELS] = {};
    // The highest level with a weight. Levels below it are computed even at weight 0, because each
    // one is blurred from the level before: with only the third level on, this is 2 and three
    // levels run.
    int top_level = -1;
    if (env.glow_enabled && env.glow_intensity > 0.0f)
        for (int k = 0; k < Environment::GLOW_LEVELS; ++k)
            if (env.glow_levels[size_t(k)] > 0.0f) top_level = k;
    if (top_level >= 0 && g.bright.ok() && g.blur.ok()) {
        unsigned source = g.resolved.color;
        glm::vec2 source_texel(1.0f / float(in.x), 1.0f / float(in.y));
        for (int k = 0; k <= top_level; ++k) {
            // Each level is half the one before: from 1920x1080 the first is 960x540, the second
            // 480x270 and the seventh 15x8.
            const int w = std::max(1, in.x >> (k + 1)), h = std::max(1, in.y >> (k + 1));
            ColorTarget& a = g.glow[k][0];
            ColorTarget& b = g.glow[k][1];
            // Levels already finished keep their weights and still glow; the rest stay at 0.
            if (!g.ensure_color_target(a, w, h, false) || !g.ensure_color_target(b, w, h, false)) break;
            glViewport(0, 0, w, h);
            glActiveTexture(GL_TEXTURE0);
            // The first level has an extra pass that picks out the bright parts into b. Its blur
            // then runs b to a to b, the reverse of later levels, which is why the two targets are
            // swapped afterwards.
            if (k == 0) {
                g.bright.use();
                glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
                glBindTexture(GL_TEXTURE_2D, source);
                g.bright.set("u_source", 0);
                g.bright.set("u_texel", source_texel * 0.5f);
                g.bright.set("u_threshold", env.glow_hdr_threshold);
                g.bright.set("u_bloom", std::max(env.glow_bloom, 0.0f));
                g.bright.set("u_strength", std::max(env.glow_strength, 0.0f));
                g.fullscreen();
                source = b.color;
                source_texel = glm::vec2(1.0f / float(w), 1.0f / float(h));
            }
            g.blur.use();
            g.blur.set("u_source", 0);
            // Horizontal into b (for levels past the first this also halves the level before).
            glBindFramebuffer(GL_FRAMEBUFFER, k == 0 ? a.fbo : b.fbo);
            glBindTexture(GL_TEXTURE_2D, source);
            g.blur.set("u_step", glm::vec2(source_texel.x, 0.0f));
            g.fullscreen();
            const unsigned half = k == 0 ? a.color : b.color;
            glBindFramebuffer(GL_FRAMEBUFFER, k == 0 ? b.fbo : a.fbo);
            glBindTexture(GL_TEXTURE_2D, half);
            // The vertical pass reads a picture already at this level's size, so its step is one
            // texel of h, while the horizontal step above is measured in the source's texels.
            g.blur.set("u_step", glm::vec2(0.0f, 1.0f / float(h)));
            g.fullscreen();
            // Level k's result in a.color (k > 0) or b.color (k == 0); keep it in a for the composite.
            if (k == 0) std::swap(g.glow[0][0], g.glow[0][1]);
            source = g.glow[k][0].color;
            source_texel = glm::vec2(1.0f / float(w), 1.0f / float(h));
            // Set only once the level is complete, so the composite never gives weight to a
            // texture that was not drawn this frame.
            weights[k] = std::max(env.glow_levels[size_t(k)], 0.0f);
        }
    }

    // --- tone map and scale onto the output --------------------------------------------
    glBindFramebuffer(GL_FRAMEBUFFER, output_fbo);
    glViewport(0, 0, out.x, out.y);
    bool glowing = false;
    for (float w : weights) glowing |= w > 0.0f;
    glowing &= env.glow_enabled;
    // Without glow the plain program runs, and the glow textures need not be bound at all.
    Shader& composite = glowing ? g.composite : g.composite_plain;
    if (composite.use()) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g.resolved.color);
        composite.set("u_scene", 0);
        if (glowing) {
            // One name per level: raising GLOW_LEVELS without adding names here would leave null
            // pointers at the end of the array.
            static const char* const names[Environment::GLOW_LEVELS] = {"u_glow0", "u_glow1", "u_glow2", "u_glow3",
                                                                         "u_glow4", "u_glow5", "u_glow6"};
            for (int k = 0; k < Environment::GLOW_LEVELS; ++k) {
                glActiveTexture(GLenum(GL_TEXTURE1 + k));
                // A level without weight may have no texture yet, so its sampler gets the white
                // texel, which then counts for nothing.
                glBindTexture(GL_TEXTURE_2D, weights[k] > 0 ? g.glow[k][0].color : g.white);
                composite.set(names[k], 1 + k);
            }
            glActiveTexture(GL_TEXTURE0);
            const GLint loc = composite.location("u_glow_weight");
            if (loc >= 0) glUniform1fv(loc, Environment::GLOW_LEVELS, weights);
            composite.set("u_glow_intensity", env.glow_intensity);
        }
        composite.set("u_exposure", env.exposure);
        composite.set("u_white", env.white);
        composite.set("u_tonemap", env.tonemap == Environment::ToneMap::Filmic ? 1
                                   : env.tonemap == Environment::ToneMap::Aces ? 2 : 0);
        // With adjustments off, 1 is passed for brightness, contrast and saturation alike.
        composite.set("u_bcs", env.adjustments_enabled ? glm::vec3(env.brightness, env.contrast, env.saturation)
                                                       : glm::vec3(1.0f));
        g.fullscreen();
    }
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace eng
