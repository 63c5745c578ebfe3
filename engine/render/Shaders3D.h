#pragma once
// GLSL sources of the 3D renderer (built in, so the engine draws with no
// files): the lit forward pass, the shadow depth pass, the gradient sky, the
// glow chain and the final tone-mapping pass.
namespace eng::shaders3d {

extern const char* const MESH_VS;
extern const char* const MESH_FS;
extern const char* const DEPTH_VS;
extern const char* const DEPTH_FS;
extern const char* const FULLSCREEN_VS;
extern const char* const SKY_FS;
extern const char* const GLOW_BRIGHT_FS;
extern const char* const GLOW_BLUR_FS;
extern const char* const COMPOSITE_FS;

}  // namespace eng::shaders3d
