/*
 * Lays visible children along one axis and gives each the full extent of the other.
 * get_minimum_size adds up the lengths the run needs, while _sort_children turns the actual size
 * into whole-pixel slots and hands each to fit_child_in_rect, which applies the child's own size
 * flags. Both use the same child list and separation, so the reported minimum and the layout
 * agree.
 */
#include "engine/ui/BoxContainer.h"

#include <cmath>

namespace eng {

BoxContainer::BoxContainer(bool vertical, std::string name) : Container(std::move(name)), _vertical(vertical) {}

void BoxContainer::set_alignment(BoxAlignment a) {
    _alignment = a;
    queue_layout();
}

glm::vec2 BoxContainer::get_minimum_size() const {
    const int sep = get_theme_constant("separation");
    glm::vec2 m(0.0f);
    bool first = true;
    for (Control* c : laid_children()) {
        const glm::vec2 cm = c->combined_minimum_size();
        if (_vertical) {
            m.x = std::max(m.x, cm.x);
            // The first child brings no gap: three children 20 long with a separation of 4 need
            // 68.
            m.y += cm.y + (first ? 0 : sep);
        } else {
            m.y = std::max(m.y, cm.y);
            m.x += cm.x + (first ? 0 : sep);
        }
        first = false;
    }
    return m;
}

void BoxContainer::_sort_children() {
    const std::vector<Control*> kids = laid_children();
    if (kids.empty()) return;
    const int sep = get_theme_constant("separation");
    const glm::vec2 sz = size();
    struct Slot {
        int min = 0;
        int final_size = 0;
        bool stretch = false;
    };
    std::vector<Slot> slots(kids.size());
    int stretch_min = 0, stretch_avail = 0;
    float ratio_total = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
        const glm::vec2 cm = kids[i]->combined_minimum_size();
        Slot& s = slots[i];
        // Minimums are rounded up, so a slot is never shorter than its child needs.
        s.min = int(std::ceil(_vertical ? cm.y : cm.x));
        s.stretch = (_vertical ? kids[i]->size_flags_vertical() : kids[i]->size_flags_horizontal()) &
                    size_flags::EXPAND;
        if (s.stretch) {
            stretch_avail += s.min;
            ratio_total += kids[i]->stretch_ratio();
        }
        stretch_min += s.min;
        s.final_size = s.min;
    }
    const int n = int(kids.size());
    const int stretch_max = int(_vertical ? sz.y : sz.x) - (n - 1) * sep;
    const int diff = std::max(0, stretch_max - stretch_min);
    // Stretching children share their own minimums plus the spare space, not just the spare space,
    // so equal ratios give equal final sizes where the minimums allow it.
    stretch_avail += diff;

    // Share the space; a child whose share is below its minimum keeps its
    // minimum and leaves the sharing, and the rest share again.
    bool stretched = false;
    // Example: length 300, separation 10, two children of ratio 1 with minimums 50 and 200. The
    // pool is 250 + 40 = 290, a share of 145 each. The second falls short, keeps 200 and leaves;
    // the restart gives the first 290 - 200 = 90, and 90 + 10 + 200 fills 300.
    while (ratio_total > 0) {
        stretched = true;
        bool refit = true;
        float error = 0;
        for (size_t i = 0; i < kids.size(); ++i) {
            Slot& s = slots[i];
            if (!s.stretch) continue;
            float px = float(stretch_avail) * kids[i]->stretch_ratio() / ratio_total + error;
            // The lost fraction moves on to the next child: 5 pixels over two equal shares give
            // 2.5, then 3.0, so 2 and 3.
            error = px - std::floor(px);
            if (int(px) < s.min) {
                s.stretch = false;
                ratio_total -= kids[i]->stretch_ratio();
                refit = false;
                stretch_avail -= s.min;
                s.final_size = s.min;
                break;
            }
            s.final_size = int(px);
        }
        if (refit) break;
    }

    // Alignment matters only when nothing stretched. As diff is never negative, a run too long for
    // the box starts at 0 and overflows the far end.
    int ofs = 0;
    if (!stretched) {
        if (_alignment == BoxAlignment::Center) ofs = diff / 2;
        else if (_alignment == BoxAlignment::End) ofs = diff;
    }
    // Only a stretching child that is also the last of all is extended to the edge; one with
    // others behind it keeps its computed share.
    int last_stretch = -1;
    for (int i = 0; i < n; ++i)
        if (slots[size_t(i)].stretch) last_stretch = i;
    for (int i = 0; i < n; ++i) {
        if (i > 0) ofs += sep;
        const int from = ofs;
        int to = ofs + slots[size_t(i)].final_size;
        // The last stretching child takes the rounding left over.
        if (i == last_stretch && i == n - 1) to = int(_vertical ? sz.y : sz.x);
        const int len = to - from;
        const Rect2 r = _vertical ? Rect2(0, float(from), sz.x, float(len)) : Rect2(float(from), 0, float(len), sz.y);
        fit_child_in_rect(kids[size_t(i)], r);
        ofs = to;
    }
}

}  // namespace eng
