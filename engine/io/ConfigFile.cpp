#include "engine/io/ConfigFile.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"

namespace eng {

namespace {
constexpr int64_t MAX_CONFIG_BYTES = 8ll * 1024 * 1024;

// Only names that read back as the same name are stored: a key that starts
// like a header or a comment, or that has white space at its ends, would
// come back as something else (or hide the keys after it).
bool valid_name(const std::string& s, bool section) {
    for (char c : s) {
        if (c == '\n' || c == '\r' || c == '\0') return false;
        if (section && (c == ']' || c == '[')) return false;
        if (!section && c == '=') return false;
    }
    if (section) return true;
    if (s.empty() || s[0] == '[' || s[0] == ';' || s[0] == '#') return false;
    return text::strip(s) == s;
}

// A line that is not clean UTF-8 text is unreadable on its own; the lines
// around it still count.
bool clean_line(const std::string& line) {
    return line.find('\0') == std::string::npos && text::is_valid_utf8(line);
}
}  // namespace

const char* ConfigFile::status_name(Status s) {
    switch (s) {
        case Status::Ok: return "ok";
        case Status::Missing: return "missing";
        case Status::Partial: return "partly unreadable";
        case Status::Corrupt: return "unreadable";
    }
    return "?";
}

ConfigFile::Status ConfigFile::load(const std::string& path) {
    _sections.clear();
    _skipped = 0;
    if (!files::exists(path)) return Status::Missing;
    std::string text;
    if (!files::read_text(path, text, MAX_CONFIG_BYTES)) return Status::Corrupt;
    return parse(text);
}

ConfigFile::Status ConfigFile::parse(const std::string& text) {
    _sections.clear();
    _skipped = 0;
    int good = 0;
    std::string current;
    bool broken_header = false;  // keys under a broken header are not trusted either
    for (const std::string& raw : text::split(text, "\n")) {
        if (!clean_line(raw)) {
            ++_skipped;
            continue;
        }
        std::string line = text::strip(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            if (line.back() != ']' || !valid_name(line.substr(1, line.size() - 2), true)) {
                ++_skipped;
                broken_header = true;
                continue;
            }
            broken_header = false;
            current = line.substr(1, line.size() - 2);
            if (!find(current)) _sections.emplace_back(current, Dict());
            ++good;
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || broken_header) {
            ++_skipped;
            continue;
        }
        std::string key = text::strip(line.substr(0, eq));
        std::string value_text = text::strip(line.substr(eq + 1));
        Variant value;
        if (!valid_name(key, false) || !Json::parse(value_text, value)) {
            ++_skipped;
            continue;
        }
        set_value(current, key, std::move(value));
        ++good;
    }
    if (_skipped == 0) return Status::Ok;
    return good > 0 ? Status::Partial : Status::Corrupt;
}

std::string ConfigFile::to_text() const {
    std::string out;
    // Keys outside any section can only be read back from before the first
    // header, so they are written first whenever they were set.
    if (const Dict* top = find(""))
        for (const auto& [k, v] : *top) out.append(k).append("=").append(Json::stringify(v)).append("\n");
    for (const auto& [name, keys] : _sections) {
        if (name.empty()) continue;
        if (!out.empty()) out.push_back('\n');
        out.push_back('[');
        out.append(name).append("]\n\n");
        for (const auto& [k, v] : keys) out.append(k).append("=").append(Json::stringify(v)).append("\n");
    }
    return out;
}

bool ConfigFile::save(const std::string& path) const {
    if (path.empty()) return false;
    return files::write_atomic(path, to_text());
}

Dict* ConfigFile::find(const std::string& section) {
    for (auto& s : _sections)
        if (s.first == section) return &s.second;
    return nullptr;
}

const Dict* ConfigFile::find(const std::string& section) const {
    for (const auto& s : _sections)
        if (s.first == section) return &s.second;
    return nullptr;
}

void ConfigFile::set_value(const std::string& section, const std::string& key, Variant value) {
    if (!valid_name(section, true) || !valid_name(key, false)) {
        log_warn("Config key refused: [%s] %s", section, key);
        return;
    }
    Dict* d = find(section);
    if (!d) {
        _sections.emplace_back(section, Dict());
        d = &_sections.back().second;
    }
    d->set(key, std::move(value));
}

Variant ConfigFile::get_value(const std::string& section, const std::string& key, const Variant& fallback) const {
    const Dict* d = find(section);
    if (!d || !d->has(key)) return fallback;
    return d->get(key);
}

bool ConfigFile::has_section(const std::string& section) const { return find(section) != nullptr; }

bool ConfigFile::has_section_key(const std::string& section, const std::string& key) const {
    const Dict* d = find(section);
    return d && d->has(key);
}

std::vector<std::string> ConfigFile::sections() const {
    std::vector<std::string> out;
    for (const auto& s : _sections) out.push_back(s.first);
    return out;
}

std::vector<std::string> ConfigFile::section_keys(const std::string& section) const {
    const Dict* d = find(section);
    return d ? d->keys() : std::vector<std::string>();
}

const Dict& ConfigFile::section(const std::string& section) const {
    static const Dict empty;
    const Dict* d = find(section);
    return d ? *d : empty;
}

void ConfigFile::erase_section(const std::string& section) {
    std::erase_if(_sections, [&](const auto& s) { return s.first == section; });
}

void ConfigFile::erase_section_key(const std::string& section, const std::string& key) {
    if (Dict* d = find(section)) d->erase(key);
}

}  // namespace eng
