/*
 * Lays the label out once in setup, then follow places the tag each time it is called, copying the
 * camera's axes so the text faces the viewer. Calls to follow before setup only hide the tag,
 * since there is no camera yet.
 */
#include "scripts/world/NetPeerTag.h"

#include <glm/geometric.hpp>

#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Label3D.h"
#include "scripts/ui/UIStyle.h"

NetPeerTag::NetPeerTag() : eng::Node3D("NetPeerTag") {}

void NetPeerTag::setup(eng::Camera3D* cam, const std::string& name) {
    camera = cam;
    text_view = make_child<eng::Label3D>("Name", name);
    text_view->font = UIStyle::font();
    text_view->font_size = 30;
    text_view->outline_size = 8;
    text_view->outline_modulate = eng::Color(0.02f, 0.02f, 0.03f, 0.95f);
    text_view->modulate = eng::Color(1, 1, 1, 1);
    text_view->pixel_size = WIDTH / 256.0f;
    text_view->no_depth_test = true;
    text_view->cast_shadow = false;
}

void NetPeerTag::follow(const eng::Node3D* body) {
    if (!camera || !camera->is_inside_tree() || !body || !body->is_inside_tree()) {
        hide();
        return;
    }
    const glm::vec3 anchor = body->global_position() + glm::vec3(0.0f, WORLD_OFFSET, 0.0f);
    const glm::vec3 eye = camera->global_position();
    const glm::vec3 to = anchor - eye;
    const float dist = glm::length(to);
    // A dot product of zero or less puts the anchor beside or behind the eye.
    if (glm::dot(to, camera->forward()) <= 0.0f || dist > MAX_DISTANCE) {
        hide();
        return;
    }
    show();
    // The scale is 0.75 at 10 m and 1.35 at 40 m.
    const float s = 0.55f + 0.02f * dist;
    glm::mat4 m(camera->global_basis());
    // Normalizing first keeps any scale of the camera out of the tag's size.
    for (int i = 0; i < 3; ++i) m[i] = glm::vec4(glm::normalize(glm::vec3(m[i])) * s, 0.0f);
    m[3] = glm::vec4(anchor, 1.0f);
    set_global_transform(m);
}

float NetPeerTag::opacity() const { return text_view ? text_view->modulate.a : 0.0f; }

void NetPeerTag::set_opacity(float a) {
    if (!text_view) return;
    text_view->modulate.a = a;
    // The outline keeps its 0.95 share, so at 0.4 it stands at 0.38.
    text_view->outline_modulate.a = 0.95f * a;
}
