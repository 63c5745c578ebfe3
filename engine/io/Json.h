#pragma once
// JSON text <-> keyed records. Parsing never throws and is refused whole
// when the text breaks its caps (size, values, nesting) or holds a raw NUL
// byte, so a hostile text can exhaust neither the stack nor the memory, and
// nothing can hide behind a NUL.
#include <string>

#include "engine/core/Variant.h"
#include "engine/io/ReadLimits.h"

namespace eng {

class Json {
public:
    static constexpr int MAX_DEPTH = 64;
    // What a text that names no caps of its own may hold: peer messages and
    // records passed between services, none of which comes near it.
    static constexpr ReadLimits MESSAGE_LIMITS{64 * 1024, 2048, MAX_DEPTH};

    // False (and out = nil) when the text is not one valid JSON value.
    static bool parse(const std::string& text, Variant& out, std::string* error = nullptr);
    // The same within `limits`; `values` gets how many values and keys were
    // counted against limits.max_values (past it when that stopped the parse).
    static bool parse(const std::string& text, Variant& out, const ReadLimits& limits, std::string* error = nullptr,
                      int* values = nullptr);
    // Non-finite reals are written as null; Vec2/Vec3/Color as lists.
    static std::string stringify(const Variant& value, int indent = -1);
};

}  // namespace eng
