#pragma once
// The optional colours of the procedural person (Build::person). Every field
// has its default; `hair` unset means the head colour darkened by 0.8.
#include <optional>

#include "engine/core/Color.h"
#include "engine/core/Variant.h"

struct PersonOptions {
    std::optional<eng::Color> hair;
    eng::Color pants{0.09f, 0.1f, 0.13f, 1.0f};
    eng::Color shirt{0.83f, 0.82f, 0.76f, 1.0f};
    eng::Color shoes{0.07f, 0.07f, 0.09f, 1.0f};
    eng::Color tie{0.32f, 0.08f, 0.1f, 1.0f};
    bool long_hair = false;

    eng::Color hair_for(eng::Color head) const { return hair ? *hair : head.darkened(0.8f); }

    // From a keyed record (keys hair, pants, shirt, shoes, tie, long_hair);
    // a missing key or a value of the wrong type keeps the default.
    static PersonOptions from_dict(const eng::Dict& d) {
        PersonOptions o;
        if (d.get("hair").type() == eng::Variant::Type::Color) o.hair = d.get_color("hair");
        o.pants = d.get_color("pants", o.pants);
        o.shirt = d.get_color("shirt", o.shirt);
        o.shoes = d.get_color("shoes", o.shoes);
        o.tie = d.get_color("tie", o.tie);
        o.long_hair = d.get_bool("long_hair", o.long_hair);
        return o;
    }
};
