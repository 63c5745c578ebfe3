#include "engine/io/Json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace eng {

namespace {
using ojson = nlohmann::ordered_json;

// Builds the record straight from the parser's events: no document of the
// library's own in between, every key set through the record's index (so a
// large object reads in linear time), and the caps checked as each value
// arrives, so a text over them is dropped before it costs more.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit Builder(const ReadLimits& limits) : _limits(limits) {}

    bool null() override { return add(Variant()); }
    bool boolean(bool v) override { return add(Variant(v)); }
    bool number_integer(number_integer_t v) override { return add(Variant(static_cast<int64_t>(v))); }
    bool number_unsigned(number_unsigned_t v) override {
        if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return add(Variant(static_cast<int64_t>(v)));
        return add(Variant(static_cast<double>(v)));
    }
    bool number_float(number_float_t v, const string_t&) override { return add(Variant(v)); }
    bool string(string_t& v) override { return add(Variant(std::move(v))); }
    bool binary(binary_t&) override { return fail("binary data"); }
    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t& k) override {
        if (!count()) return false;
        _open.back().key = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return fail("not valid JSON");
    }

    Variant take() { return std::move(_root); }
    int values() const { return _values; }
    const char* error() const { return _error; }

private:
    struct Open {
        bool is_dict;
        Dict dict;
        Array array;
        std::string key;
    };

    bool fail(const char* why) {
        if (!_error) _error = why;
        return false;
    }
    bool count() { return ++_values <= _limits.max_values || fail("too many values"); }
    bool open(bool is_dict) {
        if (!count()) return false;
        if (static_cast<int>(_open.size()) >= _limits.max_depth) return fail("nested too deeply");
        _open.push_back(Open{is_dict, Dict(), Array(), std::string()});
        return true;
    }
    bool close() {
        Open done = std::move(_open.back());
        _open.pop_back();
        return place(done.is_dict ? Variant(std::move(done.dict)) : Variant(std::move(done.array)));
    }
    bool add(Variant v) { return count() && place(std::move(v)); }
    bool place(Variant v) {
        if (_open.empty()) {
            _root = std::move(v);
        } else if (_open.back().is_dict) {
            _open.back().dict.set(_open.back().key, std::move(v));
        } else {
            _open.back().array.push_back(std::move(v));
        }
        return true;
    }

    ReadLimits _limits;
    std::vector<Open> _open;
    Variant _root;
    int _values = 0;
    const char* _error = nullptr;
};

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
            // A record's keys are unique already: appended in order, without
            // the library's search for an existing key on every insert.
            ojson o = ojson::object();
            ojson::object_t& members = o.get_ref<ojson::object_t&>();
            members.reserve(static_cast<size_t>(v.as_dict().size()));
            for (const auto& [k, e] : v.as_dict()) members.Container::emplace_back(k, to_json(e));
            return o;
        }
    }
    return nullptr;
}
}  // namespace

bool Json::parse(const std::string& text, Variant& out, std::string* error) {
    return parse(text, out, MESSAGE_LIMITS, error);
}

bool Json::parse(const std::string& text, Variant& out, const ReadLimits& limits, std::string* error, int* values) {
    out = Variant();
    if (static_cast<int64_t>(text.size()) > limits.max_bytes) {
        if (error) *error = "too large";
        return false;
    }
    // The parser takes a NUL for the end of the text: what follows one would
    // go unread, so a text that holds one is refused whole.
    if (text.find('\0') != std::string::npos) {
        if (error) *error = "a NUL byte in the text";
        return false;
    }
    Builder b(limits);
    const bool ok = nlohmann::json::sax_parse(text, &b);
    // Counted either way: past limits.max_values when that is what stopped it.
    if (values) *values = b.values();
    if (!ok) {
        if (error) *error = b.error() ? b.error() : "not valid JSON";
        return false;
    }
    out = b.take();
    return true;
}

std::string Json::stringify(const Variant& value, int indent) {
    return to_json(value).dump(indent, ' ', false, ojson::error_handler_t::replace);
}

}  // namespace eng
