#include "scripts/dev/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <glm/geometric.hpp>

#include "engine/core/Format.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Text.h"
#include "engine/render/Canvas.h"
#include "engine/render/Mesh.h"
#include "engine/scene3d/Camera3D.h"
#include "engine/scene3d/Label3D.h"
#include "engine/scene3d/MeshInstance3D.h"
#include "engine/scene3d/PhysicsSpace.h"
#include "engine/ui/CanvasLayer.h"
#include "engine/ui/Control.h"
#include "engine/ui/Gui.h"
#include "scripts/flow/CanvasScreen.h"
#include "scripts/hud/HUD.h"
#include "scripts/hud/HudView.h"
#include "scripts/state/GameState.h"
#include "scripts/world/FlatLabels.h"
#include "scripts/world/WorldBase.h"

using Item = LayoutCheck::Item;
using Kind = LayoutCheck::Item::Kind;

namespace {

// --- rectangles ---------------------------------------------------------------------------------

bool meets(const eng::Rect2& a, const eng::Rect2& b, float slack = LayoutCheck::SLACK) {
    const eng::Rect2 i = a.intersection(b);
    return i.w > slack && i.h > slack;
}

float area(const eng::Rect2& r) { return std::max(0.0f, r.w) * std::max(0.0f, r.h); }

float shared(const eng::Rect2& a, const eng::Rect2& b) {
    const float i = area(a.intersection(b));
    const float u = area(a) + area(b) - i;
    return u > 0.0f ? i / u : 0.0f;
}

bool holds(const eng::Rect2& outer, const eng::Rect2& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

std::string box_text(const eng::Rect2& r) {
    return eng::format("(%.0f, %.0f, %.0f×%.0f)", double(r.x), double(r.y), double(r.w), double(r.h));
}

// --- the world's text ---------------------------------------------------------------------------

void collect_labels(eng::Node* n, std::vector<eng::Label3D*>& out) {
    if (auto* l = dynamic_cast<eng::Label3D*>(n)) out.push_back(l);
    for (const eng::NodePtr& c : n->children()) collect_labels(c.get(), out);
}

// Where a 3D label's letters land on the screen, as the renderer places them.
eng::Rect2 label_on_screen(eng::Label3D& l, const eng::Camera3D& cam, glm::vec2 screen) {
    const eng::MeshArrays* arrays = l.glyph_arrays();
    if (!arrays || arrays->positions.empty()) return eng::Rect2();
    glm::mat4 model = l.global_transform();
    if (l.billboard) {
        const glm::vec3 s(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                          glm::length(glm::vec3(model[2])));
        const glm::mat4& c = cam.global_transform();
        model[0] = glm::vec4(glm::normalize(glm::vec3(c[0])) * s.x, 0.0f);
        model[1] = glm::vec4(glm::normalize(glm::vec3(c[1])) * s.y, 0.0f);
        model[2] = glm::vec4(glm::normalize(glm::vec3(c[2])) * s.z, 0.0f);
    }
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& p : arrays->positions) {
        const glm::vec3 w(model * glm::vec4(p, 1.0f));
        if (cam.is_position_behind(w)) return eng::Rect2();
        const glm::vec2 s = cam.unproject_position(w, screen);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return eng::Rect2(lo, hi - lo);
}

// The 3D labels the camera reads: in front of it, on the screen, large
// enough to read, near enough, and with no wall between.
void world_labels(eng::SceneTree& tree, eng::Node* scene, glm::vec2 screen, std::vector<Item>& out) {
    const eng::Camera3D* cam = eng::Camera3D::current(&tree);
    if (!cam || !scene) return;
    std::vector<eng::Label3D*> labels;
    collect_labels(scene, labels);
    std::shared_ptr<eng::PhysicsSpace> space = eng::PhysicsSpace::of(&tree);
    const glm::vec3 eye = cam->global_position();
    const eng::Rect2 view(0, 0, screen.x, screen.y);
    for (eng::Label3D* l : labels) {
        if (!l->show_mesh || l->text.empty() || !l->is_visible_in_tree()) continue;
        if (l->modulate.a < 0.1f && l->outline_modulate.a < 0.1f) continue;
        const glm::vec3 at = l->global_position();
        const float far = glm::length(at - eye);
        if (far > LayoutCheck::WORLD_MAX_METRES) continue;
        const eng::Rect2 r = label_on_screen(*l, *cam, screen);
        // Read where it stands: whole on the screen and of a reading size. A
        // sign cut by the edge or filling the view is walked past or stepped
        // back from.
        if (r.h < LayoutCheck::WORLD_MIN_PX || r.h > LayoutCheck::WORLD_MAX_SHARE * screen.y || !holds(view, r)) continue;
        if (!l->no_depth_test && space) {
            const eng::PhysicsSpace::RayResult hit = space->ray(eye, at, 1u);
            if (hit.hit && glm::length(hit.position - eye) < far - 0.3f) continue;
        }
        Item it;
        it.kind = Kind::Text;
        it.text = l->text;
        std::replace(it.text.begin(), it.text.end(), '\n', ' ');
        it.rect = r.intersection(view);
        it.order = -1;
        it.source = l;
        it.world = true;
        it.world_3d = true;
        it.who = "3D 字 " + LayoutCheck::describe(l->parent());
        out.push_back(it);
    }
}

void draw_screens(eng::Node* node, eng::Canvas& canvas, glm::vec2 screen) {
    if (auto* s = dynamic_cast<CanvasScreen*>(node)) {
        canvas.push_source(node);
        s->draw_screen(canvas, screen);
        canvas.pop_source();
    }
    for (const eng::NodePtr& c : node->children()) draw_screens(c.get(), canvas, screen);
}

bool world_source(const eng::Node* n) { return n && dynamic_cast<const CanvasScreen*>(n) != nullptr; }

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out(1);
    for (char ch : s) {
        if (ch == '\n') out.emplace_back();
        else out.back() += ch;
    }
    return out;
}

bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char ch) { return ch == ' ' || ch == '\t'; });
}

// The parts of pictures marked to stay in view, in window pixels.
void keep_clear(const eng::Node& n, const eng::CanvasLayer* layer, std::vector<LayoutCheck::Item>& out) {
    if (const auto* l = dynamic_cast<const eng::CanvasLayer*>(&n)) {
        if (!l->is_visible()) return;
        layer = l;
    }
    if (const auto* c = dynamic_cast<const eng::Control*>(&n)) {
        if (!c->is_visible() || c->modulate.a <= 0.05f) return;
        if (c->has_meta(LayoutCheck::KEEP_CLEAR)) {
            eng::Rect2 r = c->global_rect();
            if (layer) r = layer->layer_to_window(r);
            LayoutCheck::Item it;
            it.kind = LayoutCheck::Item::Kind::Keep;
            it.rect = r;
            it.source = c;
            it.who = LayoutCheck::describe(c);
            if (r.w > 0.0f && r.h > 0.0f) out.push_back(it);
        }
    }
    for (const eng::NodePtr& k : n.children()) keep_clear(*k, layer, out);
}

}  // namespace

bool LayoutCheck::flagged(const eng::Node* node, const char* key) {
    for (const eng::Node* n = node; n; n = n->parent())
        if (n->has_meta(key)) return true;
    return false;
}

std::string LayoutCheck::describe(const eng::Node* node) {
    if (!node) return "?";
    std::vector<std::string> path;
    for (const eng::Node* n = node; n && n->parent(); n = n->parent()) path.push_back(n->name());
    std::reverse(path.begin(), path.end());
    if (path.empty()) return node->name();
    static const std::set<std::string> plain = {"HudLayer", "Root", "gameplay"};
    std::vector<std::string> rest;
    for (size_t i = 1; i < path.size(); ++i)
        if (!plain.count(path[i])) rest.push_back(path[i]);
    if (rest.size() > 2) rest.erase(rest.begin(), rest.end() - 2);
    std::string out = path.front();
    for (const std::string& s : rest) out += "›" + s;
    return out;
}

std::vector<Item> LayoutCheck::gather(eng::SceneTree& tree, glm::vec2 screen) {
    std::vector<Item> out;
    const GameState* gs = GameState::get();
    const eng::Node* scene = nullptr;
    WorldBase* level = nullptr;
    if (HUD* hud = HUD::get()) level = dynamic_cast<WorldBase*>(hud->world.get());
    scene = level;
    const bool flat = gs && gs->is_2d;
    if (level && !flat) world_labels(tree, level, screen, out);

    eng::Canvas canvas;
    canvas.begin_frame(glm::ivec2(glm::round(screen)));
    canvas.set_marking(true);
    draw_screens(tree.root(), canvas, screen);
    if (HUD* hud = HUD::get())
        if (HudView* v = hud->view()) v->sync();
    if (eng::Gui* gui = eng::Gui::of(&tree)) gui->draw_layers(canvas);
    const std::vector<eng::Canvas::Mark> marks = canvas.marks();

    // The flat view's letters, matched to their labels in the order drawn.
    FlatLabels* lettering = level && flat ? level->flat_labels : nullptr;
    std::vector<FlatLabels::Placed> placed;
    if (lettering) placed = lettering->layout(screen);
    const eng::Camera3D* cam = eng::Camera3D::current(&tree);
    size_t next_label = 0;
    std::vector<std::string> pending;  // the lines of the label being matched
    auto next_placed = [&]() -> const FlatLabels::Placed* {
        while (next_label < placed.size()) {
            const FlatLabels::Placed& p = placed[next_label];
            if (pending.empty()) {
                for (const std::string& l : lines_of(p.text))
                    if (!blank(l)) pending.push_back(l);
                if (pending.empty()) {
                    ++next_label;
                    continue;
                }
            }
            return &p;
        }
        return nullptr;
    };

    // A part kept in view belongs to the picture its holder draws: it stands
    // in the drawing order where the holder first draws, so a cover drawn
    // after it (a page's dim) hides it as it hides words.
    std::vector<Item> keeps;
    if (tree.root()) keep_clear(*tree.root(), nullptr, keeps);
    std::vector<bool> kept(keeps.size(), false);
    const float screen_area = screen.x * screen.y;
    int order = 0;
    for (const eng::Canvas::Mark& m : marks) {
        ++order;
        for (size_t i = 0; i < keeps.size(); ++i) {
            const eng::Node* holder = keeps[i].source ? keeps[i].source->parent() : nullptr;
            if (kept[i] || !holder || !m.source || (holder != m.source && !holder->is_ancestor_of(m.source))) continue;
            kept[i] = true;
            keeps[i].order = order;
            out.push_back(keeps[i]);
        }
        if (m.kind == eng::Canvas::Mark::Kind::Text) {
            if (m.alpha < TEXT_ALPHA || m.rect.w < 2.0f || m.rect.h < 2.0f || blank(m.text)) continue;
            Item it;
            it.kind = Kind::Text;
            it.text = m.text;
            it.rect = m.rect;
            it.order = order;
            it.source = m.source;
            it.world = world_source(m.source);
            it.notice = flagged(m.source, NOTICE);
            it.who = describe(m.source);
            if (lettering && m.source == lettering) {
                if (const FlatLabels::Placed* p = next_placed(); p && !pending.empty() && pending.front() == m.text) {
                    pending.erase(pending.begin());
                    it.source = p->label;
                    it.who = "2D 字 " + describe(p->label->parent());
                    if (cam) it.anchor = cam->unproject_position(FlatLabels::fold_point(*p->label), screen);
                    it.surface = FlatLabels::board_of(*p->label, level);
                    if (pending.empty()) ++next_label;
                }
            }
            out.push_back(it);
            continue;
        }
        if (m.rect.w < 4.0f || m.rect.h < 4.0f) continue;
        if (m.alpha >= BOX_ALPHA && flagged(m.source, POPUP)) {
            // A drop-down over the page: what it lies on waits under it.
            std::erase_if(out, [&](const Item& it) {
                return !flagged(it.source, POPUP) && area(it.rect.intersection(m.rect)) >= 0.5f * area(it.rect);
            });
            continue;
        }
        if (area(m.rect) >= BACKDROP_SHARE * screen_area) {
            // What a shader draws over the screen is the shader's (the view
            // effect, a blur): neither a control nor a cover.
            if (m.shaded) continue;
            // A cover over the whole screen (the pause menu's dim, a cutscene's
            // backing): what lies under it is not read while it is up.
            if (m.alpha >= COVER_ALPHA)
                std::erase_if(out, [&](const Item& it) {
                    return area(it.rect.intersection(m.rect)) >= 0.8f * area(it.rect);
                });
            continue;
        }
        // A mark (the aiming dot) is no control.
        if (m.alpha < BOX_ALPHA || area(m.rect) < MIN_BOX_AREA) continue;
        // The scenery a flat level paints is the world, not a control.
        if (world_source(m.source)) continue;
        Item it;
        it.kind = Kind::Box;
        it.rect = m.rect;
        it.order = order;
        it.source = m.source;
        it.notice = flagged(m.source, NOTICE);
        it.who = describe(m.source);
        out.push_back(it);
    }

    // What the flat view's letters stand on: the boards of their lines and
    // the things the player may use.
    if (lettering && cam) {
        std::set<const eng::Node*> boards;
        for (const Item& it : out)
            if (it.surface) boards.insert(it.surface);
        for (const eng::Node* b : boards) {
            Item s;
            s.kind = Kind::Surface;
            s.source = b;
            s.rect = FlatLabels::on_screen(*cam, FlatLabels::mesh_bounds(b), screen);
            s.who = describe(b);
            s.world = true;
            if (!s.rect.empty()) out.push_back(s);
        }
        for (const InteractEntry& e : level->interactables) {
            const eng::Node3D* n = e.node.get();
            if (!e.node_alive() || !n->is_visible_in_tree()) continue;
            Item t;
            t.kind = Kind::Thing;
            t.text = e.prompt;
            t.source = n;
            t.rect = FlatLabels::on_screen(*cam, FlatLabels::mesh_bounds(n), screen)
                         .intersection(eng::Rect2(0, 0, screen.x, screen.y));
            t.who = describe(n);
            t.world = true;
            if (t.rect.w >= 6.0f && t.rect.h >= 6.0f) out.push_back(t);
        }
    }
    (void)scene;
    return out;
}

std::vector<LayoutCheck::Finding> LayoutCheck::judge(const std::vector<Item>& items, glm::vec2 screen) {
    std::vector<Finding> out;
    std::set<std::string> seen;
    auto add = [&](const std::string& kind, const std::string& key, std::string line) {
        if (!seen.insert(kind + "|" + key).second) return;
        out.push_back({kind, std::move(line), kind + "|" + key});
    };
    // Who someone is across moments: an interface control by its place, the
    // world's words by their words too.
    auto party = [](const Item& it) { return it.world ? it.who + "「" + it.text + "」" : it.who; };
    auto said = [](const Item& it) { return eng::format("「%s」(%s)", it.text, it.who); };
    auto below = [](const eng::Node* a, const eng::Node* b) { return a && b && (a == b || a->is_ancestor_of(b)); };

    std::vector<const Item*> texts, boxes, things, surfaces, keeps;
    for (const Item& it : items) {
        if (it.kind == Kind::Text) texts.push_back(&it);
        else if (it.kind == Kind::Box) boxes.push_back(&it);
        else if (it.kind == Kind::Thing) things.push_back(&it);
        else if (it.kind == Kind::Keep) keeps.push_back(&it);
        else surfaces.push_back(&it);
    }
    // A passing notice over a part of a picture kept in view (the lobby
    // figure's face): what it covers is a picture, not words or a control.
    for (const Item* kp : keeps)
        for (const Item& it : items) {
            if (!it.notice || (it.kind != Kind::Text && it.kind != Kind::Box) || !meets(it.rect, kp->rect)) continue;
            add("挡住画面", kp->who,
                eng::format("挡住画面：%s 挡住了 %s，在 %s", it.kind == Kind::Text ? "「" + it.text + "」(" + it.who + ")" : it.who,
                            kp->who, box_text(it.rect.intersection(kp->rect))));
            break;
        }
    // A box is named by the first text it draws or holds.
    auto caption = [&](const Item& b) {
        for (const Item* t : texts)
            if (below(b.source, t->source) && meets(b.rect, t->rect, 0.0f)) return eng::format("「%s」(%s)", t->text, b.who);
        return eng::format("%s %s", b.who, box_text(b.rect));
    };

    // What belongs to a text: its own control's face, the panels it sits in,
    // and a plate drawn before it in the same holder.
    auto own = [&](const Item& t, const Item& b) {
        if (below(b.source, t.source) || below(t.source, b.source)) return true;
        const eng::Node* holder = b.source ? b.source->parent() : nullptr;
        return b.order < t.order && below(holder, t.source);
    };
    // A line on a plate of its own (a button's words, a widget's) rather
    // than bare across the view.
    auto plated = [&](const Item& t) {
        for (const Item* b : boxes)
            if (b->order < t.order && own(t, *b) && meets(t.rect, b->rect, 0.0f)) return true;
        return false;
    };
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Item& a = *texts[i];
            const Item& b = *texts[j];
            if (!meets(a.rect, b.rect)) continue;
            if ((a.world && b.notice) || (b.world && a.notice)) continue;
            // Two signs seen in 3D stand at their own depths: one step
            // aside parts them.
            if (a.world_3d && b.world_3d) continue;
            // A sign seen in 3D is held only against the bare lines across
            // the view (clock, prompt, hint), not a corner widget's words.
            if ((a.world_3d && plated(b)) || (b.world_3d && plated(a))) continue;
            // The same words twice in one place: a shadow, an outline drawn by hand.
            if (a.text == b.text && (a.source == b.source || shared(a.rect, b.rect) > 0.5f)) continue;
            const Item& over = a.order <= b.order ? b : a;
            const Item& under = a.order <= b.order ? a : b;
            add("重叠", party(over) + "/" + party(under),
                eng::format("重叠：%s 压着 %s，在 %s", said(over), said(under), box_text(a.rect.intersection(b.rect))));
        }

    const float screen_area = screen.x * screen.y;
    for (const Item* tp : texts)
        for (const Item* bp : boxes) {
            const Item& t = *tp;
            const Item& b = *bp;
            if (!meets(t.rect, b.rect) || own(t, b)) continue;
            if (t.world && b.notice) continue;
            // A sign seen in 3D behind a corner widget is looked past as the
            // view turns; only the lines across the view (clock, prompt,
            // hint, toasts) are held against it, as words over words.
            if (t.world_3d) continue;
            const eng::Rect2 at = t.rect.intersection(b.rect);
            if (b.order > t.order) {
                add("被盖住", party(t) + "/" + b.who,
                    eng::format("被盖住：%s 被 %s 盖住，在 %s", said(t), caption(b), box_text(at)));
                continue;
            }
            if (t.world) continue;
            // Its own panel, laid over the control, hides the control there:
            // that is the panel's fault, told below.
            bool on_plate = false;
            for (const Item* cp : boxes)
                if (cp->order > b.order && cp->order < t.order && own(t, *cp) && holds(cp->rect, at)) on_plate = true;
            if (on_plate) continue;
            add("压在控件上", party(t) + "/" + b.who,
                eng::format("压在控件上：%s 压在 %s 上，在 %s", said(t), caption(b), box_text(at)));
        }
    // A small panel that carries words (a toast, a prompt's plate) laid over
    // a control it does not belong to.
    for (const Item* pp : boxes) {
        const Item& p = *pp;
        if (area(p.rect) >= PANEL_SHARE * screen_area) continue;
        const Item* words = nullptr;
        for (const Item* t : texts)
            if (t->order > p.order && own(*t, p) && meets(p.rect, t->rect, 0.0f) && !t->world) {
                words = t;
                break;
            }
        if (!words) continue;
        for (const Item* bp : boxes) {
            const Item& b = *bp;
            if (b.order >= p.order || !meets(p.rect, b.rect) || own(*words, b)) continue;
            if (below(p.source, b.source) || below(b.source, p.source)) continue;
            add("压在控件上", party(*words) + "/底板",
                eng::format("压在控件上：%s 的底板压在 %s 上，在 %s", said(*words), caption(b),
                            box_text(p.rect.intersection(b.rect))));
            break;
        }
    }

    // The flat view: letters over what the player has to find there.
    for (const Item* tp : texts) {
        const Item& t = *tp;
        if (!t.world || t.anchor.x < -1e8f) continue;
        for (const Item* hp : things) {
            const Item& h = *hp;
            if (!meets(t.rect, h.rect)) continue;
            // Its own name, written on it or beside it.
            if (h.rect.contains(t.anchor) || below(h.source, t.source)) continue;
            if (!t.text.empty() && h.text.find(t.text) != std::string::npos) continue;
            const float cover = area(t.rect.intersection(h.rect)) / std::max(1.0f, area(h.rect));
            if (cover < 0.25f) continue;
            add("盖住东西", party(t) + "/" + h.text,
                eng::format("盖住东西：%s 盖住了「%s」(%s) 的 %.0f%%，在 %s", said(t), h.text, h.who, double(cover * 100.0f),
                            box_text(h.rect)));
        }
        if (!t.surface) continue;
        for (const Item* sp : surfaces) {
            if (sp->source != t.surface) continue;
            if (holds(sp->rect.grown(SLACK + 1.0f), t.rect)) continue;
            add("出了板", party(t),
                eng::format("出了板：%s 写出了 %s %s 之外，字在 %s", said(t), sp->who, box_text(sp->rect), box_text(t.rect)));
        }
    }
    return out;
}
