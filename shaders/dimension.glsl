#version 330 core
// The view effect of the 2D mode, drawn over the 3D view. At amount 0 the
// frame passes through untouched; at amount 1 it becomes the flat view: tones
// cut into a few bands of ink on paper, with paper grain, ink lines along
// the edges of shapes (from brightness and from depth), and a faint ruled
// scan. Fine surface texture (grime, wood grain) is smoothed away before the
// tones and lines are taken, so walls and floors read as flat paper. While the view switches, `tear` slides horizontal bands of the
// picture sideways and splits its colours; `unstable` makes the lines waver
// (the doorplate running low).
in vec2 v_uv;
uniform sampler2D screen_texture;
uniform sampler2D depth_texture;
uniform int has_depth;
uniform vec2 screen_size;
uniform vec2 near_far;
uniform int depth_ortho;  // the overhead camera of the 2D view: depth is linear
uniform float amount;    // 0..1
uniform float tear;      // 0..1
uniform float unstable;  // 0..1
uniform float time;      // seconds
out vec4 frag_color;

float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// Metres from the camera along its axis.
float linear_depth(vec2 uv) {
    float d = texture(depth_texture, uv).r;
    float n = near_far.x, f = near_far.y;
    if (depth_ortho == 1) return n + d * (f - n);
    float z = d * 2.0 - 1.0;
    return (2.0 * n * f) / (f + n - z * (f - n));
}

vec3 scene(vec2 uv) { return texture(screen_texture, clamp(uv, vec2(0.0), vec2(1.0))).rgb; }

void main() {
    vec2 uv = v_uv;
    vec2 px = 1.0 / screen_size;

    // --- scan tearing: bands shifted sideways, fresh every few frames --------------
    float rows = 38.0;
    float band = floor(uv.y * rows);
    float tick = floor(time * 18.0);
    float r = hash(vec2(band, tick));
    float torn = step(1.0 - tear * 0.55, r) * tear;
    float shift = (hash(vec2(band, tick + 7.0)) - 0.5) * 0.18 * torn;
    // A thin fine-grained jitter across the whole picture while tearing.
    shift += (hash(vec2(floor(uv.y * screen_size.y * 0.5), tick)) - 0.5) * 0.006 * tear;
    // Wobble of an unstable doorplate.
    shift += sin(uv.y * 24.0 + time * 5.3) * 0.0035 * unstable + sin(uv.y * 91.0 - time * 11.0) * 0.0012 * unstable;
    uv.x += shift;

    vec3 c = scene(uv);
    // Colour split along the tear.
    float split = (0.004 + 0.01 * torn) * tear;
    c.r = mix(c.r, scene(uv + vec2(split, 0.0)).r, tear);
    c.b = mix(c.b, scene(uv - vec2(split, 0.0)).b, tear);

    vec3 flat_look = c;
    if (amount > 0.001) {
        // --- paper and ink ----------------------------------------------------------
        vec3 paper = vec3(0.91, 0.86, 0.75);
        vec3 paper_shade = vec3(0.70, 0.64, 0.55);
        vec3 ink = vec3(0.09, 0.08, 0.11);
        // Grain: fibres fixed to the page, with a faint flicker.
        vec2 cell = floor(uv * screen_size / 2.0);
        float grain = hash(cell) * 0.6 + hash(cell * 0.37 + 3.1) * 0.4;
        float fibre = hash(vec2(floor(uv.y * screen_size.y / 3.0), floor(uv.x * screen_size.x / 40.0)));
        float paper_noise = (grain - 0.5) * 0.09 + (fibre - 0.5) * 0.04 + (hash(cell + tick) - 0.5) * 0.02;

        // The neighbourhood, read between texels so each tap already averages
        // four: the lines and the tones come from this smoothed picture.
        vec2 o = px * 1.5;
        float tl = luma(scene(uv + o * vec2(-1, 1))), tc = luma(scene(uv + o * vec2(0, 1))), tr = luma(scene(uv + o * vec2(1, 1)));
        float ml = luma(scene(uv + o * vec2(-1, 0))), mr = luma(scene(uv + o * vec2(1, 0)));
        float bl = luma(scene(uv + o * vec2(-1, -1))), bc = luma(scene(uv + o * vec2(0, -1))), br = luma(scene(uv + o * vec2(1, -1)));
        float smooth_l = (2.0 * luma(c) + tc + bc + ml + mr + 0.5 * (tl + tr + bl + br)) / 8.0;

        // Tones cut into four bands, with a faint dither so band edges do not crawl.
        float lifted = pow(clamp(smooth_l * 1.6, 0.0, 1.0), 0.75);
        float dither = (hash(floor(uv * screen_size)) - 0.5) * 0.03;
        float tone = floor(clamp(lifted + dither, 0.0, 0.999) * 4.0) / 3.0;
        vec3 page = mix(ink * 1.6, paper_shade, smoothstep(0.0, 0.34, tone));
        page = mix(page, paper, smoothstep(0.34, 1.0, tone));
        // Keep a wash of the scene's own hue so coloured signs and lights still read.
        // Only clearly coloured things keep a wash: grey light and fog stay paper.
        float hi = max(c.r, max(c.g, c.b)), lo = min(c.r, min(c.g, c.b));
        float sat = smoothstep(0.25, 0.6, (hi - lo) / max(hi, 0.04));
        vec3 hue = c / max(hi, 0.04);
        vec3 posterised_hue = floor(hue * 3.0 + 0.5) / 3.0;
        page *= mix(vec3(1.0), posterised_hue, 0.45 * sat);
        page += paper_noise;

        // --- ink lines: Sobel on the smoothed brightness, and jumps in depth -------------
        float gx = (tr + 2.0 * mr + br) - (tl + 2.0 * ml + bl);
        float gy = (tl + 2.0 * tc + tr) - (bl + 2.0 * bc + br);
        float edge = smoothstep(0.16, 0.40, length(vec2(gx, gy)));
        if (has_depth == 1) {
            float d = linear_depth(uv);
            float dx = abs(linear_depth(uv + vec2(px.x * 1.5, 0.0)) - linear_depth(uv - vec2(px.x * 1.5, 0.0)));
            float dy = abs(linear_depth(uv + vec2(0.0, px.y * 1.5)) - linear_depth(uv - vec2(0.0, px.y * 1.5)));
            float jump = max(dx, dy);
            // Seen from above every edge is at about the same distance: a jump
            // of a hand's breadth is a ledge. Through the first-person lens a
            // jump counts relative to how far away it is.
            float depth_edge = depth_ortho == 1 ? smoothstep(0.12, 0.3, jump) : smoothstep(0.06, 0.16, jump / max(d, 0.5));
            edge = max(edge, depth_edge);
        }
        // Broken, hand-drawn lines: the ink skips now and then.
        edge *= 0.75 + 0.25 * hash(floor(uv * screen_size / 3.0));
        page = mix(page, ink, edge * 0.9);
        // A faint ruled scan across the page.
        page *= 1.0 - 0.05 * step(0.5, fract(uv.y * screen_size.y / 3.0));
        flat_look = clamp(page, 0.0, 1.0);
    }

    vec3 outc = mix(c, flat_look, clamp(amount, 0.0, 1.0));
    // Bright scan lines where a band tears.
    outc += vec3(0.25, 0.45, 0.45) * torn * step(0.92, hash(vec2(band * 3.1, tick + 1.0)));
    frag_color = vec4(outc, 1.0);
}
