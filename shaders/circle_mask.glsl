#version 330 core
// The store avatar in its round frame: the picture (already scaled to cover
// its square) shows inside the circle inscribed in that square and nothing
// outside it, with an edge about one pixel soft.
in vec2 uv;
in vec4 color;
uniform sampler2D tex;
uniform vec2 tex_size;
out vec4 frag;

void main() {
    vec4 c = texture(tex, uv) * color;
    // Distance from the centre in picture pixels; the square's side is the
    // picture's shorter side after the cover crop.
    vec2 px = (uv - 0.5) * tex_size;
    float r = 0.5 * min(tex_size.x, tex_size.y);
    float d = length(px);
    float feather = max(1.0, r * 0.02);
    float inside = 1.0 - smoothstep(r - feather, r, d);
    frag = vec4(c.rgb, c.a * inside);
}
