#pragma once
// Keyed records: the value type carried by payloads, metadata, config files,
// JSON and peer messages. Values are copied deeply; a Dict keeps insertion
// order and finds a key through a hash index once it holds more than a few,
// so filling one from a file is linear in its size. Readers take every key
// with a default, so a missing key or a value of the wrong type reads as the
// default.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"

namespace eng {

class Variant;
class Dict;
using Array = std::vector<Variant>;

class Variant {
public:
    enum class Type { Nil, Bool, Int, Real, Text, Vec2, Vec3, Color, Array, Dict };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool v) : _type(Type::Bool) { _n.b = v; }
    Variant(int v) : _type(Type::Int) { _n.i = v; }
    Variant(int64_t v) : _type(Type::Int) { _n.i = v; }
    Variant(double v) : _type(Type::Real) { _n.r = v; }
    Variant(float v) : _type(Type::Real) { _n.r = v; }
    Variant(const char* v) : _type(Type::Text), _s(v ? v : "") {}
    Variant(std::string v) : _type(Type::Text), _s(std::move(v)) {}
    Variant(glm::vec2 v) : _type(Type::Vec2) { set_floats(v.x, v.y, 0.0f, 0.0f); }
    Variant(glm::vec3 v) : _type(Type::Vec3) { set_floats(v.x, v.y, v.z, 0.0f); }
    Variant(Color v) : _type(Type::Color) { set_floats(v.r, v.g, v.b, v.a); }
    Variant(Array v);
    Variant(Dict v);
    ~Variant();
    Variant(const Variant& o);
    Variant(Variant&& o) noexcept;
    Variant& operator=(const Variant& o);
    Variant& operator=(Variant&& o) noexcept;

    Type type() const { return _type; }
    bool is_nil() const { return _type == Type::Nil; }
    bool is_bool() const { return _type == Type::Bool; }
    bool is_int() const { return _type == Type::Int; }
    bool is_real() const { return _type == Type::Real; }
    bool is_number() const { return _type == Type::Int || _type == Type::Real; }
    bool is_text() const { return _type == Type::Text; }
    bool is_array() const { return _type == Type::Array; }
    bool is_dict() const { return _type == Type::Dict; }

    // Typed reads with a fallback. Numbers convert between int and real; a
    // real that is not finite or does not fit reads as the fallback.
    bool as_bool(bool fallback = false) const;
    int64_t as_int(int64_t fallback = 0) const;
    double as_real(double fallback = 0.0) const;
    std::string as_text(const std::string& fallback = std::string()) const;
    // A Vec2, or a list of two numbers (how config files store a point).
    glm::vec2 as_vec2(glm::vec2 fallback = glm::vec2(0.0f)) const;
    glm::vec3 as_vec3(glm::vec3 fallback = glm::vec3(0.0f)) const;
    Color as_color(Color fallback = Color()) const;
    // Empty when not of that type.
    const Array& as_array() const;
    const Dict& as_dict() const;
    Array* array_ptr() { return _type == Type::Array ? _a.get() : nullptr; }
    Dict* dict_ptr() { return _type == Type::Dict ? _d.get() : nullptr; }

    // Godot-like truthiness: nil, false, 0, "", empty containers are false.
    bool truthy() const;
    bool operator==(const Variant& o) const;
    bool operator!=(const Variant& o) const { return !(*this == o); }
    // Short debugging text.
    std::string describe() const;

private:
    void set_floats(float a, float b, float c, float d) {
        _n.f[0] = a;
        _n.f[1] = b;
        _n.f[2] = c;
        _n.f[3] = d;
    }
    glm::vec3 v3() const { return glm::vec3(_n.f[0], _n.f[1], _n.f[2]); }

    // One value is held at a time, so the scalars share their storage: a
    // file's values cost a few dozen bytes each in memory, not a hundred.
    union Scalar {
        bool b;
        int64_t i;
        double r;
        float f[4];  // Vec2, Vec3, Color
    };
    Type _type = Type::Nil;
    Scalar _n{.f = {0.0f, 0.0f, 0.0f, 0.0f}};
    std::string _s;
    std::unique_ptr<Array> _a;
    std::unique_ptr<Dict> _d;
};

class Dict {
public:
    using Item = std::pair<std::string, Variant>;

    Dict() = default;
    Dict(std::initializer_list<Item> items);

    bool has(const std::string& key) const { return index_of(key) >= 0; }
    // Nil when absent.
    const Variant& get(const std::string& key) const;
    Variant get(const std::string& key, const Variant& fallback) const;
    // Inserts at the end, or replaces in place (order kept).
    void set(const std::string& key, Variant value);
    Variant& operator[](const std::string& key);
    bool erase(const std::string& key);
    void clear() {
        _items.clear();
        _slots.clear();
    }
    int size() const { return static_cast<int>(_items.size()); }
    bool empty() const { return _items.empty(); }
    std::vector<std::string> keys() const;

    bool get_bool(const std::string& key, bool fallback = false) const;
    int get_int(const std::string& key, int fallback = 0) const;
    int64_t get_int64(const std::string& key, int64_t fallback = 0) const;
    double get_real(const std::string& key, double fallback = 0.0) const;
    std::string get_text(const std::string& key, const std::string& fallback = std::string()) const;
    glm::vec2 get_vec2(const std::string& key, glm::vec2 fallback = glm::vec2(0.0f)) const;
    glm::vec3 get_vec3(const std::string& key, glm::vec3 fallback = glm::vec3(0.0f)) const;
    Color get_color(const std::string& key, Color fallback = Color()) const;
    Dict get_dict(const std::string& key) const;
    Array get_array(const std::string& key) const;

    // Keys of other set into a copy of this one.
    Dict merged(const Dict& other) const;

    // Values may be changed through these; keys must not (the index finds
    // each item under the key it was set with).
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }
    auto begin() { return _items.begin(); }
    auto end() { return _items.end(); }

    bool operator==(const Dict& o) const;
    bool operator!=(const Dict& o) const { return !(*this == o); }

private:
    // Records this small are searched in order: faster than hashing, and
    // most payloads and rows are this small.
    static constexpr size_t INDEX_FROM = 16;

    int index_of(const std::string& key) const;
    void append(const std::string& key, Variant value);
    void place_in_index(size_t item);
    void rebuild_index();

    std::vector<Item> _items;
    // Open addressing over the items: each slot holds an item's position + 1,
    // 0 is free. Empty while the record is small; at most half full.
    std::vector<int32_t> _slots;
};

}  // namespace eng
