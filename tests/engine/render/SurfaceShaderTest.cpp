// A material's own surface program: the functions go in after the version
// line of both lit stages, a shader file is found by name, and a missing
// one gives nothing to draw with (the material then draws the plain way).
#include <gtest/gtest.h>

#include "engine/render/Shaders3D.h"
#include "engine/render/SurfaceShader.h"

TEST(SurfaceShader, FunctionsGoInAfterTheVersionLineOfBothStages) {
    const std::string fns = "vec3 surface_vertex(vec3 w, float t) { return w; }";
    for (const char* stage : {eng::shaders3d::MESH_VS, eng::shaders3d::MESH_FS}) {
        const std::string s = eng::SurfaceShader::with_surface(stage, fns);
        EXPECT_EQ(s.rfind("#version 330 core\n#define SURFACE\n", 0), 0u);
        EXPECT_NE(s.find(fns), std::string::npos);
        EXPECT_NE(s.find("#ifdef SURFACE"), std::string::npos) << "the stage calls the functions";
    }
}

TEST(SurfaceShader, TheWaterIsFoundByNameAndAMissingFileGivesNone) {
    const auto water = eng::SurfaceShader::from_name("water");
    ASSERT_NE(water, nullptr);
    EXPECT_NE(water->functions().find("surface_vertex"), std::string::npos);
    EXPECT_NE(water->functions().find("surface_normal"), std::string::npos);
    EXPECT_EQ(eng::SurfaceShader::from_name("no_such_surface"), nullptr);
}
