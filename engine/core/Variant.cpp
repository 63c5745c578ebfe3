/*
 * Holds values whose type is known at run time, and a string-keyed dictionary of them that keeps
 * insertion order. A Variant stores its type tag beside the data, and arrays and dictionaries sit
 * on the heap, owned by one Variant and copied deeply. Readers do not throw on a wrong type: they
 * return the caller's fallback or a shared empty value. The typed getters of Dict go through get()
 * and those readers, so a missing key and a value of the wrong type end the same way. Lookups scan
 * the items while there are few and use a hash index after that.
 */
#include "engine/core/Variant.h"

#include <cmath>
#include <functional>
#include <limits>

namespace eng {

namespace {
// These three constants live until the program ends, which lets accessors return a reference even
// when there is nothing to refer to.
const Array& empty_array() {
    static const Array a;
    return a;
}
const Dict& empty_dict() {
    static const Dict d;
    return d;
}
const Variant& nil_variant() {
    static const Variant v;
    return v;
}
}  // namespace

// The tag and the pointer must agree: as_array(), truthy() and others dereference _a or _d on the
// strength of _type alone.
Variant::Variant(Array v) : _type(Type::Array), _a(std::make_unique<Array>(std::move(v))) {}
Variant::Variant(Dict v) : _type(Type::Dict), _d(std::make_unique<Dict>(std::move(v))) {}
Variant::~Variant() = default;

// Copies the whole tree, as each nested Variant copies its own contents in turn. Changing the copy
// leaves the source alone.
Variant::Variant(const Variant& o) : _type(o._type), _n(o._n), _s(o._s) {
    if (o._a) _a = std::make_unique<Array>(*o._a);
    if (o._d) _d = std::make_unique<Dict>(*o._d);
}

Variant::Variant(Variant&& o) noexcept
    : _type(o._type), _n(o._n), _s(std::move(o._s)), _a(std::move(o._a)), _d(std::move(o._d)) {
    // The source has lost its pointers, so an Array or Dict tag left on it would lead to a null
    // dereference.
    o._type = Type::Nil;
}

Variant& Variant::operator=(const Variant& o) {
    if (this != &o) {
        // The full copy is made before anything here changes, so o may be an element of this
        // value's own array, and a failed allocation leaves this value as it was.
        Variant copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& o) noexcept {
    if (this != &o) {
        // o may live inside this value (a list unwrapped into its holder):
        // take it out whole before the old contents are dropped.
        Variant taken(std::move(o));
        _type = taken._type;
        _n = taken._n;
        _s = std::move(taken._s);
        // These two moves free the old array or dictionary, also when the new value has neither.
        _a = std::move(taken._a);
        _d = std::move(taken._d);
    }
    return *this;
}

bool Variant::as_bool(bool fallback) const { return _type == Type::Bool ? _n.b : fallback; }

// Reals are cut toward zero, so -2.7 gives -2. Bool and Text are not converted and give the
// fallback.
int64_t Variant::as_int(int64_t fallback) const {
    if (_type == Type::Int) return _n.i;
    if (_type == Type::Real) {
        const double r = _n.r;
        if (!std::isfinite(r)) return fallback;
        // Casting a double outside the int64_t range is undefined. The limit lies a little inside
        // the real maximum of about 9.223e18.
        if (r >= 9.2e18 || r <= -9.2e18) return fallback;
        return static_cast<int64_t>(r);
    }
    return fallback;
}

double Variant::as_real(double fallback) const {
    if (_type == Type::Real) return std::isfinite(_n.r) ? _n.r : fallback;
    // Integers beyond 2^53 may be rounded here, as a double cannot hold them all.
    if (_type == Type::Int) return static_cast<double>(_n.i);
    return fallback;
}

std::string Variant::as_text(const std::string& fallback) const { return _type == Type::Text ? _s : fallback; }

// A Vec3 loses its z. An array must hold exactly two finite numbers; otherwise the whole fallback
// is returned, never a mix of both.
glm::vec2 Variant::as_vec2(glm::vec2 fallback) const {
    if (_type == Type::Vec2 || _type == Type::Vec3) return glm::vec2(_n.f[0], _n.f[1]);
    if (_type == Type::Array && _a->size() == 2 && (*_a)[0].is_number() && (*_a)[1].is_number()) {
        double x = (*_a)[0].as_real(std::nan("")), y = (*_a)[1].as_real(std::nan(""));
        if (std::isfinite(x) && std::isfinite(y)) return glm::vec2(float(x), float(y));
    }
    return fallback;
}

glm::vec3 Variant::as_vec3(glm::vec3 fallback) const {
    if (_type == Type::Vec3) return v3();
    if (_type == Type::Array && _a->size() == 3) {
        glm::vec3 out;
        for (int k = 0; k < 3; ++k) {
            // NaN as the fallback marks an element that is not a usable number, so one check
            // covers wrong types and non-finite values. Unlike as_vec2(), no other vector type is
            // accepted.
            double v = (*_a)[k].as_real(std::nan(""));
            if (!std::isfinite(v)) return fallback;
            out[k] = float(v);
        }
        return out;
    }
    return fallback;
}

Color Variant::as_color(Color fallback) const {
    if (_type == Type::Color) return Color(_n.f[0], _n.f[1], _n.f[2], _n.f[3]);
    if (_type == Type::Array && (_a->size() == 3 || _a->size() == 4)) {
        // Alpha starts at 1, so [1, 0.5, 0] gives an opaque colour.
        float c[4] = {1, 1, 1, 1};
        for (size_t k = 0; k < _a->size(); ++k) {
            double v = (*_a)[k].as_real(std::nan(""));
            if (!std::isfinite(v)) return fallback;
            c[k] = float(v);
        }
        return Color(c[0], c[1], c[2], c[3]);
    }
    return fallback;
}

// The reference points into this Variant, so it lasts only while the value is neither replaced nor
// destroyed.
const Array& Variant::as_array() const { return _type == Type::Array ? *_a : empty_array(); }
const Dict& Variant::as_dict() const { return _type == Type::Dict ? *_d : empty_dict(); }

// Text counts by length, not meaning, so "false" and "0" are true. A colour is true even when
// fully transparent.
bool Variant::truthy() const {
    switch (_type) {
        case Type::Nil: return false;
        case Type::Bool: return _n.b;
        case Type::Int: return _n.i != 0;
        case Type::Real: return _n.r != 0.0;
        case Type::Text: return !_s.empty();
        case Type::Vec2: return _n.f[0] != 0.0f || _n.f[1] != 0.0f;
        case Type::Vec3: return v3() != glm::vec3(0.0f);
        case Type::Color: return true;
        case Type::Array: return !_a->empty();
        case Type::Dict: return !_d->empty();
    }
    return false;
}

bool Variant::operator==(const Variant& o) const {
    if (is_number() && o.is_number()) {
        // Two integers are compared exactly, since 9007199254740992 and 9007199254740993 become
        // the same double. An Int and a Real compare by value, so 1 equals 1.0.
        if (_type == Type::Int && o._type == Type::Int) return _n.i == o._n.i;
        return as_real() == o.as_real();
    }
    if (_type != o._type) return false;
    switch (_type) {
        case Type::Nil: return true;
        case Type::Bool: return _n.b == o._n.b;
        case Type::Text: return _s == o._s;
        case Type::Vec2:
        case Type::Vec3: return v3() == o.v3();
        case Type::Color: return as_color() == o.as_color();
        case Type::Array: return *_a == *o._a;
        case Type::Dict: return *_d == *o._d;
        default: return false;
    }
}

// Meant for reading, not for parsing back: quotes inside text are not escaped and keys are written
// bare, as in {name: "Bo", hp: 3}.
std::string Variant::describe() const {
    // Built by appending: GCC 12 at -O3 warns falsely on "literal" + string.
    std::string out;
    switch (_type) {
        case Type::Nil: out = "null"; break;
        case Type::Bool: out = _n.b ? "true" : "false"; break;
        case Type::Int: out = std::to_string(_n.i); break;
        case Type::Real: out = std::to_string(_n.r); break;
        case Type::Text:
            out.push_back('"');
            out.append(_s);
            out.push_back('"');
            break;
        case Type::Vec2:
        case Type::Vec3:
            out.push_back('(');
            out.append(std::to_string(_n.f[0])).append(", ").append(std::to_string(_n.f[1]));
            if (_type == Type::Vec3) out.append(", ").append(std::to_string(_n.f[2]));
            out.push_back(')');
            break;
        case Type::Color:
            out.push_back('#');
            out.append(as_color().to_hex());
            break;
        case Type::Array:
            out.push_back('[');
            for (size_t i = 0; i < _a->size(); ++i) {
                if (i) out.append(", ");
                out.append((*_a)[i].describe());
            }
            out.push_back(']');
            break;
        case Type::Dict: {
            out.push_back('{');
            bool first = true;
            for (const auto& [k, v] : *_d) {
                if (!first) out.append(", ");
                out.append(k).append(": ").append(v.describe());
                first = false;
            }
            out.push_back('}');
            break;
        }
    }
    return out;
}

// A repeated key keeps its first position but takes the last value.
Dict::Dict(std::initializer_list<Item> items) {
    for (const Item& it : items) set(it.first, it.second);
}

// Returns the position in _items, or -1. A slot holds that position plus one, and 0 means free. A
// collision moves on to the next slot, wrapping at the end, so the search stops at the key or at
// the first free slot.
int Dict::index_of(const std::string& key) const {
    if (_slots.empty()) {
        for (size_t i = 0; i < _items.size(); ++i)
            if (_items[i].first == key) return static_cast<int>(i);
        return -1;
    }
    // Works as a modulo because the slot count is a power of two.
    const size_t mask = _slots.size() - 1;
    for (size_t at = std::hash<std::string>{}(key) & mask;; at = (at + 1) & mask) {
        const int32_t slot = _slots[at];
        if (slot == 0) return -1;
        if (_items[slot - 1].first == key) return slot - 1;
    }
}

// The item must already be in _items and the table must have a free slot, or the loop would not
// end. Keys are not compared here.
void Dict::place_in_index(size_t item) {
    const size_t mask = _slots.size() - 1;
    size_t at = std::hash<std::string>{}(_items[item].first) & mask;
    while (_slots[at] != 0) at = (at + 1) & mask;
    _slots[at] = static_cast<int32_t>(item + 1);
}

// Starts at 32 slots and doubles until there are at least two per item, which keeps free slots for
// the probing to stop at.
void Dict::rebuild_index() {
    _slots.clear();
    if (_items.size() < INDEX_FROM) return;
    size_t n = 32;
    while (n < _items.size() * 2) n *= 2;
    _slots.assign(n, 0);
    for (size_t i = 0; i < _items.size(); ++i) place_in_index(i);
}

// The key must not exist yet; set() and operator[] look it up first.
void Dict::append(const std::string& key, Variant value) {
    _items.emplace_back(key, std::move(value));
    // Also true while there is no index, so rebuild_index() decides when to start one. With 32
    // slots, a 17th item gives 34 > 32 and the table grows to 64.
    if (_items.size() * 2 > _slots.size()) rebuild_index();
    else place_in_index(_items.size() - 1);
}

// A missing key and a stored Nil look the same to the caller. The reference may dangle once items
// are added or erased.
const Variant& Dict::get(const std::string& key) const {
    int i = index_of(key);
    return i < 0 ? nil_variant() : _items[i].second;
}

// Returns a copy, so a temporary fallback is fine. The fallback stands in for a missing key only;
// a stored Nil comes back as Nil.
Variant Dict::get(const std::string& key, const Variant& fallback) const {
    int i = index_of(key);
    return i < 0 ? fallback : _items[i].second;
}

void Dict::set(const std::string& key, Variant value) {
    int i = index_of(key);
    if (i < 0) append(key, std::move(value));
    else _items[i].second = std::move(value);
}

// Reading through this also inserts: an unknown key is added with Nil. Use the reference before
// the next insertion or erase, which may move the items.
Variant& Dict::operator[](const std::string& key) {
    int i = index_of(key);
    if (i >= 0) return _items[i].second;
    append(key, Variant());
    return _items.back().second;
}

// Keeps the order of the remaining items, at a cost that grows with their number. After erasing
// position 2, the item from position 3 would still be indexed as 3, so the index is built anew.
bool Dict::erase(const std::string& key) {
    int i = index_of(key);
    if (i < 0) return false;
    _items.erase(_items.begin() + i);
    // The items after it moved up one place.
    if (!_slots.empty()) rebuild_index();
    return true;
}

std::vector<std::string> Dict::keys() const {
    std::vector<std::string> out;
    out.reserve(_items.size());
    for (const Item& it : _items) out.push_back(it.first);
    return out;
}

bool Dict::get_bool(const std::string& key, bool fallback) const { return get(key).as_bool(fallback); }

int Dict::get_int(const std::string& key, int fallback) const {
    int64_t v = get(key).as_int(fallback);
    // A value too large for int gives the fallback instead of wrapping: 3000000000 is refused.
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return fallback;
    return static_cast<int>(v);
}

int64_t Dict::get_int64(const std::string& key, int64_t fallback) const { return get(key).as_int(fallback); }
double Dict::get_real(const std::string& key, double fallback) const { return get(key).as_real(fallback); }
std::string Dict::get_text(const std::string& key, const std::string& fallback) const {
    return get(key).as_text(fallback);
}
glm::vec2 Dict::get_vec2(const std::string& key, glm::vec2 fallback) const { return get(key).as_vec2(fallback); }
glm::vec3 Dict::get_vec3(const std::string& key, glm::vec3 fallback) const { return get(key).as_vec3(fallback); }
Color Dict::get_color(const std::string& key, Color fallback) const { return get(key).as_color(fallback); }
// This and get_array() return copies, so edits to the result must be stored back with set().
Dict Dict::get_dict(const std::string& key) const { return get(key).as_dict(); }
Array Dict::get_array(const std::string& key) const { return get(key).as_array(); }

// Values from other win, and shared keys keep their place: {a: 1, b: 2} merged with {b: 3, c: 4}
// gives {a: 1, b: 3, c: 4}. Nested dictionaries are replaced whole, not merged.
Dict Dict::merged(const Dict& other) const {
    Dict out = *this;
    for (const Item& it : other._items) out.set(it.first, it.second);
    return out;
}

// Order does not matter. Keys are unique, so with equal sizes it is enough to find each item of
// one side in the other.
bool Dict::operator==(const Dict& o) const {
    if (_items.size() != o._items.size()) return false;
    for (const Item& it : _items) {
        int j = o.index_of(it.first);
        if (j < 0 || !(o._items[j].second == it.second)) return false;
    }
    return true;
}

}  // namespace eng
