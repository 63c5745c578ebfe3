#pragma once
// JSON text <-> keyed records. Parsing never throws and refuses documents
// nested deeper than MAX_DEPTH, so a hostile file cannot exhaust the stack.
#include <string>

#include "engine/core/Variant.h"

namespace eng {

class Json {
public:
    static constexpr int MAX_DEPTH = 64;

    // False (and out = nil) when the text is not one valid JSON value.
    static bool parse(const std::string& text, Variant& out, std::string* error = nullptr);
    // Non-finite reals are written as null; Vec2/Vec3/Color as lists.
    static std::string stringify(const Variant& value, int indent = -1);
};

}  // namespace eng
