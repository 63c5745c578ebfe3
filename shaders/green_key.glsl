#version 330 core
// Figures painted on a saturated green ground: the ground is cut away and
// green fringes along the outline are pulled down to the figure's own
// colours. A pixel whose green stands more than 0.18 above the larger of its
// red and blue is not drawn; every other pixel keeps red, blue and alpha and
// has its green capped at 1.05 times that larger value. The control's tint
// (the lightning over the hero figure) applies on top.
in vec2 uv;
in vec4 color;
uniform sampler2D tex;
out vec4 frag;

void main() {
    vec4 c = texture(tex, uv);
    float m = max(c.r, c.b);
    if (c.g - m > 0.18) discard;
    c.g = min(c.g, 1.05 * m);
    frag = c * color;
}
