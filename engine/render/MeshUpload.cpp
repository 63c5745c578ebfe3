#include "engine/render/MeshUpload.h"

namespace eng {

bool mesh_gpu_upload(const MeshArrays&) { return false; }
void mesh_gpu_release(GpuMesh&) {}

}  // namespace eng
