#include "engine/io/Json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace eng {

namespace {
using ojson = nlohmann::ordered_json;

// Deepest bracket nesting outside strings; stops counting past the limit.
int nesting_depth(const std::string& text) {
    int depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > Json::MAX_DEPTH) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

Variant from_json(const ojson& j) {
    switch (j.type()) {
        case ojson::value_t::null: return Variant();
        case ojson::value_t::boolean: return Variant(j.get<bool>());
        case ojson::value_t::number_integer: return Variant(static_cast<int64_t>(j.get<int64_t>()));
        case ojson::value_t::number_unsigned: {
            uint64_t u = j.get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Variant(static_cast<int64_t>(u));
            return Variant(static_cast<double>(u));
        }
        case ojson::value_t::number_float: return Variant(j.get<double>());
        case ojson::value_t::string: return Variant(j.get<std::string>());
        case ojson::value_t::array: {
            Array a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(from_json(e));
            return Variant(std::move(a));
        }
        case ojson::value_t::object: {
            Dict d;
            for (auto it = j.begin(); it != j.end(); ++it) d.set(it.key(), from_json(it.value()));
            return Variant(std::move(d));
        }
        default: return Variant();
    }
}

ojson to_json(const Variant& v) {
    switch (v.type()) {
        case Variant::Type::Nil: return nullptr;
        case Variant::Type::Bool: return v.as_bool();
        case Variant::Type::Int: return v.as_int();
        case Variant::Type::Real: {
            double r = v.as_real(std::nan(""));
            if (!std::isfinite(r)) return nullptr;
            return r;
        }
        case Variant::Type::Text: return v.as_text();
        case Variant::Type::Vec2: {
            glm::vec2 p = v.as_vec2();
            return ojson::array({p.x, p.y});
        }
        case Variant::Type::Vec3: {
            glm::vec3 p = v.as_vec3();
            return ojson::array({p.x, p.y, p.z});
        }
        case Variant::Type::Color: {
            Color c = v.as_color();
            return ojson::array({c.r, c.g, c.b, c.a});
        }
        case Variant::Type::Array: {
            ojson a = ojson::array();
            for (const Variant& e : v.as_array()) a.push_back(to_json(e));
            return a;
        }
        case Variant::Type::Dict: {
            ojson o = ojson::object();
            for (const auto& [k, e] : v.as_dict()) o[k] = to_json(e);
            return o;
        }
    }
    return nullptr;
}
}  // namespace

bool Json::parse(const std::string& text, Variant& out, std::string* error) {
    out = Variant();
    if (nesting_depth(text) > MAX_DEPTH) {
        if (error) *error = "nested too deeply";
        return false;
    }
    ojson j = ojson::parse(text, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "not valid JSON";
        return false;
    }
    out = from_json(j);
    return true;
}

std::string Json::stringify(const Variant& value, int indent) {
    return to_json(value).dump(indent, ' ', false, ojson::error_handler_t::replace);
}

}  // namespace eng
