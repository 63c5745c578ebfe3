#version 330 core
// The deep sea's darkness, drawn over the whole 1280 × 720 canvas (uv runs
// 0..1 across it, y down). Almost black everywhere, a little lighter where
// the light from above still reaches; around the diver a small halo he
// always sees by; with the torch on, a lit cone along the beam that widens
// as it goes and flickers faintly.
in vec2 uv;
in vec4 color;
uniform vec2 player_uv;   // the diver on the canvas, 0..1
uniform float flash;      // 1.0 while the torch is on
uniform vec2 flash_dir;   // the beam's direction, canvas pixels (y down)
uniform float time;       // seconds of play
out vec4 frag;

const vec2 CANVAS = vec2(1280.0, 720.0);
const float DEEPEST = 0.95;

float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 s = f * f * (3.0 - 2.0 * f);
    float a = hash(i), b = hash(i + vec2(1.0, 0.0));
    float c = hash(i + vec2(0.0, 1.0)), d = hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, s.x), mix(c, d, s.x), s.y);
}

void main() {
    vec2 p = uv * CANVAS;
    vec2 d = p - player_uv * CANVAS;
    float r = length(d);

    // The halo: wider and brighter while the torch throws light about.
    float halo_r = mix(150.0, 210.0, flash);
    float lit = (1.0 - smoothstep(50.0, halo_r, r)) * mix(0.72, 0.85, flash);

    if (flash > 0.5) {
        vec2 dir = length(flash_dir) > 0.001 ? normalize(flash_dir) : vec2(1.0, 0.0);
        float along = dot(d, dir);
        float across = length(d - along * dir);
        float width = mix(34.0, 150.0, clamp(along / 420.0, 0.0, 1.0));
        float cone = step(0.0, along) * (1.0 - smoothstep(width * 0.55, width, across))
                     * (1.0 - smoothstep(360.0, 600.0, along));
        float flicker = 0.9 + 0.1 * noise(vec2(time * 7.0, 3.0));
        lit = max(lit, cone * 0.9 * flicker);
    }

    // Light from the surface, wavering, fading with depth.
    float caustic = noise(p * 0.011 + vec2(time * 0.12, -time * 0.08)) * (1.0 - uv.y) * 0.16;
    float dark = clamp(DEEPEST - lit - caustic, 0.0, DEEPEST);
    frag = vec4(color.rgb, dark);
}
