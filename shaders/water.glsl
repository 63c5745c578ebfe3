// The corridor's flood: a surface that heaves a few centimetres under two
// travelling waves, one along x and one along z, and ripples finely.

float water_height(vec2 p, float t) {
    return 0.035 * sin(p.x * 1.7 + t * 1.3) + 0.025 * sin(p.y * 2.3 - t * 0.9);
}

vec3 surface_vertex(vec3 world, float time) {
    return vec3(world.x, world.y + water_height(world.xz, time), world.z);
}

vec3 surface_normal(vec3 world, vec3 normal, float time) {
    // The slope of the two waves, and a fine ripple on top of it.
    float dx = 0.035 * 1.7 * cos(world.x * 1.7 + time * 1.3);
    float dz = 0.025 * 2.3 * cos(world.z * 2.3 - time * 0.9);
    dx += 0.16 * sin(world.x * 9.0 + world.z * 4.0 + time * 2.1);
    dz += 0.16 * sin(world.z * 8.0 - world.x * 3.0 + time * 1.7);
    vec3 n = normalize(vec3(-dx, 1.0, -dz));
    return normal.y < 0.0 ? -n : n;
}
