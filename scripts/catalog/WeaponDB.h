#pragma once
// The weapons the player can hold, as constant keyed records (WeaponSpec
// rows). A key a row does not hold stands for the reader's own default.
// Rows are handed out shared; readers never change them.
#include <string>
#include <vector>

#include "engine/core/Variant.h"

class WeaponDB {
public:
    static constexpr const char* DEFAULT_ID = "m4a1";
    // "m4a1", "knife", "fist", in that order.
    static const std::vector<eng::Dict> LIST;

    // The row whose id matches exactly, or an empty record.
    static const eng::Dict& get_weapon(const std::string& id);
    static const eng::Dict& default_weapon();
    static bool has_weapon(const std::string& id);
};
