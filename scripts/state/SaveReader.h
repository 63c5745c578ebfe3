#pragma once
// Reads one file's values by their rules and remembers which keys it had to
// replace by defaults, so a damaged file costs one log line, not twenty.
// Used for the save, the endings and the profile.
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Variant.h"
#include "engine/io/ConfigFile.h"

class SaveReader {
public:
    // Reads the user file `name` within `limits`; Missing stays Missing, and
    // a file that parses but lacks the section it is all about counts as
    // unreadable.
    static eng::ConfigFile::Status load(eng::ConfigFile& cf, const char* name, const char* section,
                                        const eng::ReadLimits& limits);
    // Logs the file's one line when anything in it was damaged: what
    // happened and what the defaults replaced. The file itself is left alone
    // until the next save.
    static void report(const char* file, const eng::ConfigFile& cf, eng::ConfigFile::Status st,
                       const std::vector<std::string>& bad);
    // A stored number brought into range, rounded to the nearest.
    static int clamp_int(double v, int lo, int hi);

    SaveReader(const eng::ConfigFile& cf, std::string section) : _cf(cf), _section(std::move(section)) {}

    bool has(const char* key) const { return _cf.has_section_key(_section, key); }
    eng::Variant raw(const char* key) const { return _cf.get_value(_section, key); }

    std::string text(const char* key, const std::string& fallback) {
        if (!has(key)) return fallback;
        eng::Variant v = raw(key);
        if (v.is_text()) return v.as_text();
        _bad.push_back(key);
        return fallback;
    }
    bool flag(const char* key, bool fallback) {
        if (!has(key)) return fallback;
        eng::Variant v = raw(key);
        if (v.is_bool()) return v.as_bool();
        _bad.push_back(key);
        return fallback;
    }
    // A finite number; huge values stay huge here and are clamped by the caller.
    std::optional<double> number(const char* key) {
        if (!has(key)) return std::nullopt;
        eng::Variant v = raw(key);
        double d = v.as_real(std::nan(""));
        if (v.is_number() && std::isfinite(d)) return d;
        _bad.push_back(key);
        return std::nullopt;
    }
    int integer(const char* key, int fallback, int lo, int hi) {
        std::optional<double> d = number(key);
        if (!d) return fallback;
        return clamp_int(*d, lo, hi);
    }
    eng::Dict record(const char* key) {
        if (!has(key)) return eng::Dict();
        eng::Variant v = raw(key);
        if (v.is_dict()) return v.as_dict();
        _bad.push_back(key);
        return eng::Dict();
    }
    eng::Array list(const char* key) {
        if (!has(key)) return eng::Array();
        eng::Variant v = raw(key);
        if (v.is_array()) return v.as_array();
        _bad.push_back(key);
        return eng::Array();
    }
    void bad(const char* key) { _bad.push_back(key); }
    const std::vector<std::string>& bad_keys() const { return _bad; }

private:
    const eng::ConfigFile& _cf;
    std::string _section;
    std::vector<std::string> _bad;
};
