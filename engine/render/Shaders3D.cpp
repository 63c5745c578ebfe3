/*
 * Stages defined here meet only by name and slot, so v_ variables, attribute locations and uniform
 * names have to match on both sides. DEPTH_VS fills the shadow map that MESH_FS samples, while
 * MESH_FS and SKY_FS put out colour without a gamma encode. The glow pair keeps the bright part
 * and spreads it, with blur weights that sum to about 1 so the blur neither adds nor loses light.
 * COMPOSITE_FS adds the glow, applies exposure and the tone curve, and is the one place that
 * encodes gamma; an encode in an earlier pass would brighten the picture twice. The screen passes
 * take v_uv from FULLSCREEN_VS.
 */
#include "engine/render/Shaders3D.h"

namespace eng::shaders3d {

// Skinning, shared by the lit pass and the shadow pass: joint j of the
// instance whose rows start at `base` is three rows of an affine matrix.
#define SKIN_GLSL \
    "mat4 joint_matrix(uint base, uint j) {\n" \
    "    int r = int(base + j * 3u);\n" \
    "    return transpose(mat4(texelFetch(u_bones, r), texelFetch(u_bones, r + 1), texelFetch(u_bones, r + 2),\n" \
    "                          vec4(0.0, 0.0, 0.0, 1.0)));\n" \
    "}\n" \
    "\n" \
    "mat4 skin_matrix(uint base) {\n" \
    "    return a_weights.x * joint_matrix(base, a_joints.x) + a_weights.y * joint_matrix(base, a_joints.y) +\n" \
    "           a_weights.z * joint_matrix(base, a_joints.z) + a_weights.w * joint_matrix(base, a_joints.w);\n" \
    "}\n"

// Each instance brings its own matrices: i_m0 to i_m3 are the model's columns, i_n0 to i_n2 the
// normal matrix's. i_masks.w is the instance's first row in u_bones, so with base 30 joint 2 reads
// texels 36, 37 and 38; these rows arrive as columns, hence the transpose. Weights are blended as
// given and need to add up to 1: a sum of 0.5 would leave local.w at 0.5 and halve the model's
// translation. surface_vertex runs before v_world, v_shadow and gl_Position are set, so all three
// agree on the moved point. The version line stays first because with_surface inserts after it.
const char* const MESH_VS = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 8) in vec4 i_n0;
layout(location = 9) in vec4 i_n1;
layout(location = 10) in vec4 i_n2;
layout(location = 11) in uvec4 i_masks;
layout(location = 12) in uvec4 a_joints;
layout(location = 13) in vec4 a_weights;

uniform mat4 u_view_proj;
uniform int u_skinned;
uniform samplerBuffer u_bones;
uniform vec2 u_uv_scale;
uniform vec2 u_uv_offset;
uniform mat4 u_shadow_matrix;

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadow;
flat out uvec4 v_masks;


)" SKIN_GLSL R"(
void main() {
    mat4 model = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 local = vec4(a_pos, 1.0);
    vec3 normal = a_normal;
    if (u_skinned != 0) {
        mat4 s = skin_matrix(i_masks.w);
        local = s * local;
        normal = mat3(s) * normal;
    }
    vec4 world = model * local;
#ifdef SURFACE
    world.xyz = surface_vertex(world.xyz, u_time);
#endif
    v_world = world.xyz;
    v_normal = mat3(i_n0.xyz, i_n1.xyz, i_n2.xyz) * normal;
    v_uv = a_uv * u_uv_scale + u_uv_offset;
    v_color = a_color;
    v_masks = i_masks;
    v_shadow = u_shadow_matrix * world;
    gl_Position = u_view_proj * world;
}
)";

// v_masks.x and .y hold the bits of omni lights 0 to 63, .z those of spot lights, which must stay
// below MAX_SPOT. m & (~m + 1u) isolates the lowest set bit: 12 gives 4, so index 2, and leaves 8;
// the 0.5 absorbs rounding in log2. The bit is cleared before any continue, or the loop would
// never end. distance_fade reaches zero at the range; at half of it the window is (1 - 0.0625)² =
// 0.879, before decay. shadow_at returns 1, fully lit, outside the map. The buffer behind Lights
// needs this same member order and these array sizes.
const char* const MESH_FS = R"(#version 330 core
#define MAX_OMNI 64
#define MAX_SPOT 16
#define MAX_DIR 4
layout(std140) uniform Lights {
    vec4 omni_pos_range[MAX_OMNI];
    vec4 omni_color_att[MAX_OMNI];
    vec4 spot_pos_range[MAX_SPOT];
    vec4 spot_color_att[MAX_SPOT];
    vec4 spot_dir_cut[MAX_SPOT];   // direction, cos of the half angle
    vec4 spot_rim[MAX_SPOT];       // x: rim attenuation exponent
    vec4 dir_dir[MAX_DIR];         // direction toward the light, w: 1 when it casts the shadow
    vec4 dir_color[MAX_DIR];
    vec4 ambient;                  // linear colour × energy
    vec4 fog;                      // linear colour, density (0: none)
    vec4 camera_pos;
    ivec4 counts;                  // omni, spot, directional
};

uniform vec4 u_albedo;
uniform vec3 u_emission;
uniform float u_roughness;
uniform float u_metallic;
uniform int u_flags;  // 1 unshaded, 2 vertex colour, 4 texture, 8 texture rows bottom-up, 16 shadow map
uniform float u_alpha_cut;  // fragments less opaque than this are dropped (negative: none)
uniform sampler2D u_texture;
uniform sampler2DShadow u_shadow_map;
uniform float u_shadow_texel;

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow;
flat in uvec4 v_masks;
out vec4 frag_color;

vec3 to_linear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

float distance_fade(float d, float range, float decay) {
    float nd = d / range;
    nd *= nd;
    nd *= nd;
    nd = max(1.0 - nd, 0.0);
    nd *= nd;
    return nd * pow(max(d, 0.0001), -decay);
}

float shadow_at(vec3 n, vec3 l) {
    vec3 p = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = u_shadow_texel * (1.5 + 3.0 * (1.0 - max(dot(n, l), 0.0)));
    float s = 0.0;
    for (int y = -1; y <= 1; y += 2)
        for (int x = -1; x <= 1; x += 2)
            s += texture(u_shadow_map, vec3(p.xy + vec2(x, y) * u_shadow_texel * 0.75, p.z - bias));
    return s * 0.25;
}

vec3 light_term(vec3 n, vec3 v, vec3 l, vec3 radiance, vec3 diffuse, vec3 spec_color, float shininess) {
    float nl = max(dot(n, l), 0.0);
    if (nl <= 0.0) return vec3(0.0);
    vec3 h = normalize(l + v);
    float spec = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 25.0;
    return radiance * nl * (diffuse + spec_color * spec);
}

void main() {
    vec4 base = u_albedo;
    if ((u_flags & 2) != 0) base *= vec4(to_linear(v_color.rgb), v_color.a);
    if ((u_flags & 4) != 0) {
        vec2 uv = v_uv;
        if ((u_flags & 8) != 0) uv.y = 1.0 - uv.y;
        vec4 t = texture(u_texture, uv);
        base *= vec4(to_linear(t.rgb), t.a);
    }
    if (base.a < u_alpha_cut) discard;
    vec3 color;
    if ((u_flags & 1) != 0) {
        color = base.rgb;
    } else {
        vec3 n = normalize(v_normal);
        vec3 v = normalize(camera_pos.xyz - v_world);
        if (!gl_FrontFacing) n = -n;
#ifdef SURFACE
        n = normalize(surface_normal(v_world, n, u_time));
#endif
        vec3 diffuse = base.rgb * (1.0 - u_metallic);
        vec3 spec_color = mix(vec3(0.04), base.rgb, u_metallic) * (1.0 - u_roughness * 0.85);
        float shininess = mix(180.0, 4.0, u_roughness);
        color = base.rgb * ambient.rgb;
        for (int i = 0; i < counts.z; ++i) {
            vec3 l = dir_dir[i].xyz;
            vec3 c = light_term(n, v, l, dir_color[i].rgb, diffuse, spec_color, shininess);
            if (dir_dir[i].w > 0.5 && (u_flags & 16) != 0) c *= shadow_at(n, l);
            color += c;
        }
        // Only the lights whose bit the object carries: the loops run once
        // per light that reaches it. A software rasteriser runs both sides
        // of a branch, so skipping by a test inside a loop over every light
        // of the frame would still pay for all of them.
        for (int word = 0; word < 2; ++word) {
            uint m = word == 0 ? v_masks.x : v_masks.y;
            while (m != 0u) {
                uint low = m & (~m + 1u);
                m ^= low;
                int i = int(log2(float(low)) + 0.5) + 32 * word;
                vec3 d = omni_pos_range[i].xyz - v_world;
                float dist = length(d);
                if (dist >= omni_pos_range[i].w) continue;
                float att = distance_fade(dist, omni_pos_range[i].w, omni_color_att[i].w);
                color += light_term(n, v, d / max(dist, 1e-4), omni_color_att[i].rgb * att, diffuse, spec_color, shininess);
            }
        }
        uint sm = v_masks.z;
        while (sm != 0u) {
            uint low = sm & (~sm + 1u);
            sm ^= low;
            int i = int(log2(float(low)) + 0.5);
            vec3 d = spot_pos_range[i].xyz - v_world;
            float dist = length(d);
            if (dist >= spot_pos_range[i].w) continue;
            vec3 l = d / max(dist, 1e-4);
            float cut = spot_dir_cut[i].w;
            float scos = max(dot(-l, spot_dir_cut[i].xyz), cut);
            float rim = max(1e-4, (1.0 - scos) / max(1.0 - cut, 1e-4));
            float cone = max(1.0 - pow(rim, spot_rim[i].x), 0.0);
            float att = distance_fade(dist, spot_pos_range[i].w, spot_color_att[i].w) * cone;
            color += light_term(n, v, l, spot_color_att[i].rgb * att, diffuse, spec_color, shininess);
        }
    }
    color += u_emission;
    if (fog.w > 0.0) {
        float f = 1.0 - exp(-length(v_world - camera_pos.xyz) * fog.w);
        color = mix(color, fog.rgb, f);
    }
    frag_color = vec4(color, base.a);
}
)";

// Places vertices as MESH_VS does, with the same skinning text and attribute slots, so one vertex
// layout can feed both passes. The unused slots 1 to 3 and 8 to 10 are the normal, uv, colour and
// normal matrix, which depth has no need of. u_view_proj is here the view the shadow map is drawn
// from, and u_shadow_matrix in MESH_VS has to describe that same view in clip space, since
// shadow_at does the divide by w and the move to 0..1 itself. If the two differ, lookups land on
// other texels and the shadows shift.
const char* const DEPTH_VS = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 11) in uvec4 i_masks;
layout(location = 12) in uvec4 a_joints;
layout(location = 13) in vec4 a_weights;
uniform mat4 u_view_proj;
uniform int u_skinned;
uniform samplerBuffer u_bones;

)" SKIN_GLSL R"(
void main() {
    vec4 local = vec4(a_pos, 1.0);
    if (u_skinned != 0) local = skin_matrix(i_masks.w) * local;
    gl_Position = u_view_proj * mat4(i_m0, i_m1, i_m2, i_m3) * local;
}
)";

// No colour is written: the rasteriser stores the fragment's own depth, which is what shadow_at
// compares against through its sampler2DShadow. With no discard and no gl_FragDepth here, the
// depth test may run before the fragment stage.
const char* const DEPTH_FS = R"(#version 330 core
void main() {}
)";

// One triangle that covers the screen; v_uv runs 0..1 over it.
const char* const FULLSCREEN_VS = R"(#version 330 core
out vec2 v_uv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel on the near plane (z -1) and the far plane (z 1). The divide by w has to
// come before the subtraction; the difference is then the view ray, wherever the camera stands.
// Both gradients start at u_horizon, so no seam shows where d.y is 0. Exponents below 1 put most
// of the change near the horizon: d.y of -0.25 gives 0.25^0.5 = 0.5, already halfway to u_bottom.
// FULLSCREEN_VS places the triangle at depth 1, so a depth test has to let equal values pass for
// the sky to fill pixels cleared to 1.
const char* const SKY_FS = R"(#version 330 core
uniform mat4 u_inv_view_proj;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
uniform vec4 u_fog;  // linear colour, share of fog over the sky
in vec2 v_uv;
out vec4 frag_color;
void main() {
    vec4 a = u_inv_view_proj * vec4(v_uv * 2.0 - 1.0, -1.0, 1.0);
    vec4 b = u_inv_view_proj * vec4(v_uv * 2.0 - 1.0, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = d.y >= 0.0 ? mix(u_horizon, u_top, pow(d.y, 0.6)) : mix(u_horizon, u_bottom, pow(-d.y, 0.5));
    frag_color = vec4(mix(c, u_fog.rgb, u_fog.a), 1.0);
}
)";

// A tap averages 2×2 source texels evenly only when it falls on a texel corner, which needs linear
// filtering and a target half the source's size. The threshold works per channel and after the
// averaging, so a lone bright texel is first diluted by its neighbours. u_bloom lets a share of
// the whole picture through, even below the threshold: with c 1.5, threshold 1, strength 2 and
// bloom 0.1 the result is 0.5 * 2 + 0.15 = 1.15, while c 0.5 gives 0.05.
const char* const GLOW_BRIGHT_FS = R"(#version 330 core
uniform sampler2D u_source;
uniform vec2 u_texel;  // of the source
uniform float u_threshold;
uniform float u_bloom;
uniform float u_strength;
in vec2 v_uv;
out vec4 frag_color;
void main() {
    // Four bilinear taps: a 4×4 box of the larger picture.
    vec3 c = texture(u_source, v_uv + u_texel * vec2(-1, -1)).rgb + texture(u_source, v_uv + u_texel * vec2(1, -1)).rgb +
             texture(u_source, v_uv + u_texel * vec2(-1, 1)).rgb + texture(u_source, v_uv + u_texel * vec2(1, 1)).rgb;
    c *= 0.25;
    vec3 over = max(c - vec3(u_threshold), vec3(0.0));
    frag_color = vec4((over * u_strength + c * u_bloom), 1.0);
}
)";

// Separable gaussian (9 taps folded into 5 bilinear reads); the first pass
// of a level also halves the picture of the level before.
const char* const GLOW_BLUR_FS = R"(#version 330 core
uniform sampler2D u_source;
uniform vec2 u_step;  // one texel of the source along the blur direction
in vec2 v_uv;
out vec4 frag_color;
void main() {
    vec3 c = texture(u_source, v_uv).rgb * 0.227027;
    c += texture(u_source, v_uv + u_step * 1.384615).rgb * 0.316216;
    c += texture(u_source, v_uv - u_step * 1.384615).rgb * 0.316216;
    c += texture(u_source, v_uv + u_step * 3.230769).rgb * 0.070270;
    c += texture(u_source, v_uv - u_step * 3.230769).rgb * 0.070270;
    frag_color = vec4(c, 1.0);
}
)";

// Without a version line: the renderer builds it twice, with GLOW 1 and with
// GLOW 0 (no glow texture is read at all; a software rasteriser would read
// all seven for every pixel even behind a test).
const char* const COMPOSITE_FS = R"(
uniform sampler2D u_scene;
#if GLOW
uniform sampler2D u_glow0;
uniform sampler2D u_glow1;
uniform sampler2D u_glow2;
uniform sampler2D u_glow3;
uniform sampler2D u_glow4;
uniform sampler2D u_glow5;
uniform sampler2D u_glow6;
uniform float u_glow_weight[7];
uniform float u_glow_intensity;
#endif
uniform float u_exposure;
uniform float u_white;
uniform int u_tonemap;  // 0 linear, 1 filmic, 2 ACES
uniform vec3 u_bcs;     // brightness, contrast, saturation (1, 1, 1: none)
in vec2 v_uv;
out vec4 frag_color;

vec3 filmic(vec3 x) {
    // Hable's curve, normalised by the white point.
    const float A = 0.22, B = 0.30, C = 0.10, D = 0.20, E = 0.01, F = 0.30;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
vec3 filmic_tonemap(vec3 c, float white) {
    float w = max(white, 1.0) * 2.0;
    return filmic(c * 2.0) / filmic(vec3(w));
}
vec3 aces_tonemap(vec3 c) {
    // Narkowicz's fit of the ACES reference curve, with a small exposure
    // bias so mid tones land where the filmic curve puts them.
    c *= 1.2;
    return clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
    vec3 c = texture(u_scene, v_uv).rgb;
#if GLOW
    vec3 g = vec3(0.0);
    if (u_glow_weight[0] > 0.0) g += texture(u_glow0, v_uv).rgb * u_glow_weight[0];
    if (u_glow_weight[1] > 0.0) g += texture(u_glow1, v_uv).rgb * u_glow_weight[1];
    if (u_glow_weight[2] > 0.0) g += texture(u_glow2, v_uv).rgb * u_glow_weight[2];
    if (u_glow_weight[3] > 0.0) g += texture(u_glow3, v_uv).rgb * u_glow_weight[3];
    if (u_glow_weight[4] > 0.0) g += texture(u_glow4, v_uv).rgb * u_glow_weight[4];
    if (u_glow_weight[5] > 0.0) g += texture(u_glow5, v_uv).rgb * u_glow_weight[5];
    if (u_glow_weight[6] > 0.0) g += texture(u_glow6, v_uv).rgb * u_glow_weight[6];
    c += g * u_glow_intensity;
#endif
    c *= u_exposure;
    if (u_tonemap == 1) c = filmic_tonemap(c, u_white);
    else if (u_tonemap == 2) c = aces_tonemap(c);
    c = pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2));
    c *= u_bcs.x;
    c = mix(vec3(0.5), c, u_bcs.y);
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(luma), c, u_bcs.z);
    frag_color = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

}  // namespace eng::shaders3d
