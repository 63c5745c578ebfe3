/*
 * Copies vertex arrays into GL buffers tied together by a vertex array object, and deletes them
 * again. Uploading compares the stored revision with that of the arrays and refills the existing
 * buffers when they differ. Handles count only for the context generation they were made under,
 * which both functions check before using them.
 */
#include "engine/render/MeshUpload.h"

#include <vector>

#include <epoxy/gl.h>

#include "engine/os/GLContext.h"

namespace eng {

namespace {
// Interleaved vertex: position, normal, uv, colour.
struct Vertex {
    // Twelve floats, 48 bytes a vertex; the attribute pointers below take their offsets from these
    // fields.
    float p[3], n[3], uv[2], c[4];
};
}  // namespace

bool mesh_gpu_upload(const MeshArrays& a) {
    if (!GLContext::live()) return false;
    GpuMesh& g = a.gpu;
    if (g.vao && g.generation != GLContext::generation()) {
        // Made under a context that is gone: forget without deleting.
        g.vao = g.vbo = g.ebo = g.skin_vbo = 0;
    }
    // Unchanged arrays stop here, so asking again before each draw costs a few comparisons.
    if (g.vao && a.gpu_revision == a.revision()) return true;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        g.generation = GLContext::generation();
    }
    std::vector<Vertex> v(a.positions.size());
    // An array of the wrong length is ignored as a whole, and its vertices get an upward normal,
    // zero texture coordinates or white instead.
    const bool has_n = a.normals.size() == a.positions.size();
    const bool has_uv = a.uvs.size() == a.positions.size();
    const bool has_c = a.colors.size() == a.positions.size();
    for (size_t i = 0; i < v.size(); ++i) {
        const glm::vec3 p = a.positions[i];
        const glm::vec3 n = has_n ? a.normals[i] : glm::vec3(0, 1, 0);
        const glm::vec2 uv = has_uv ? a.uvs[i] : glm::vec2(0.0f);
        const Color c = has_c ? a.colors[i] : Color(1, 1, 1, 1);
        v[i] = Vertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
    }
    // Bound first because it records the attribute setup and the element buffer binding that
    // follow.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(Vertex)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, p));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, n));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, c));
    if (a.skinned()) {
        // Joints and weights in a buffer of their own: only skinned meshes pay for them.
        struct SkinVertex {
            uint16_t j[4];
            float w[4];
        };
        std::vector<SkinVertex> sv(a.positions.size());
        for (size_t i = 0; i < sv.size(); ++i) {
            const glm::u16vec4 j = a.joints[i];
            const glm::vec4 w = a.weights[i];
            sv[i] = SkinVertex{{j.x, j.y, j.z, j.w}, {w.x, w.y, w.z, w.w}};
        }
        if (!g.skin_vbo) glGenBuffers(1, &g.skin_vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.skin_vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sv.size() * sizeof(SkinVertex)), sv.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(12);
        // The integer form hands joint indices to the shader as integers; the plain call would
        // turn them into floats.
        glVertexAttribIPointer(12, 4, GL_UNSIGNED_SHORT, sizeof(SkinVertex), (void*)offsetof(SkinVertex, j));
        glEnableVertexAttribArray(13);
        glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, sizeof(SkinVertex), (void*)offsetof(SkinVertex, w));
    } else {
        // The vertex array object remembers enabled attributes, so arrays that were skinned at an
        // earlier upload must have these switched off.
        glDisableVertexAttribArray(12);
        glDisableVertexAttribArray(13);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(a.indices.size() * sizeof(uint32_t)),
                 a.indices.empty() ? nullptr : a.indices.data(), GL_STATIC_DRAW);
    // Unbound while the element buffer is still attached: unbinding that buffer first would remove
    // it from the vertex array object.
    glBindVertexArray(0);
    g.vertex_count = int(v.size());
    g.index_count = int(a.indices.size());
    a.gpu_revision = a.revision();
    return true;
}

void mesh_gpu_release(GpuMesh& g) {
    // Under a newer context the same numbers may name other objects, so old handles are forgotten,
    // not deleted.
    if (GLContext::live() && g.generation == GLContext::generation()) {
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ebo) glDeleteBuffers(1, &g.ebo);
        if (g.skin_vbo) glDeleteBuffers(1, &g.skin_vbo);
    }
    g.vao = g.vbo = g.ebo = g.skin_vbo = 0;
}

}  // namespace eng
