#pragma once
// The options of a character figure (Build::human); every one has its default.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "engine/core/Variant.h"

struct HumanOptions {
    int flavor = 0;                 // idle flavour of the rig animator
    std::optional<double> seed;     // its seed offset; unset: random in [0, 9)
    double amount = 1.0;            // strength of the procedural motion
    double arm_fix = 0.0;           // degrees: lower arms that rest raised in the model
    bool is_static = false;         // keep a model without a skeleton instead of the procedural person
    std::optional<double> face;     // degrees between the model's front and the figure's

    // From a keyed record (keys flavor, seed, amount, arm_fix, static, face);
    // a missing key or a value of the wrong type keeps the default, and a
    // real flavour is cut to its whole part.
    static HumanOptions from_dict(const eng::Dict& d) {
        HumanOptions o;
        o.flavor = static_cast<int>(std::clamp<int64_t>(d.get("flavor").as_int(0), -1000, 1000));
        if (d.get("seed").is_number()) o.seed = d.get_real("seed");
        o.amount = d.get_real("amount", o.amount);
        o.arm_fix = d.get_real("arm_fix", o.arm_fix);
        o.is_static = d.get_bool("static", o.is_static);
        if (d.get("face").is_number()) o.face = d.get_real("face");
        return o;
    }
};
