#pragma once
// GPU side of MeshArrays (renderer internals).
#include "engine/render/Mesh.h"

namespace eng {

// Uploads the arrays when they changed since the last upload; false without a context.
bool mesh_gpu_upload(const MeshArrays& arrays);
// Deletes the GL objects when their context is still the current one.
void mesh_gpu_release(GpuMesh& gpu);

}  // namespace eng
