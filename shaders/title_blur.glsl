#version 330 core
// The settings menu's backdrop: the screen as drawn beneath it, softened and
// darkened. Each pixel takes 0.20 of itself and 0.10 of each of the eight
// pixels three screen pixels away (left, right, up, down and the four
// diagonals); the sum is darkened to 0.68 and laid over the screen at 86 %.
uniform sampler2D screen_texture;
uniform vec2 screen_size;
out vec4 frag;

void main() {
    vec2 px = 1.0 / screen_size;
    vec2 at = gl_FragCoord.xy * px;
    vec3 sum = 0.20 * texture(screen_texture, at).rgb;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            if (x != 0 || y != 0) sum += 0.10 * texture(screen_texture, at + vec2(x, y) * 3.0 * px).rgb;
    frag = vec4(sum * 0.68, 0.86);
}
