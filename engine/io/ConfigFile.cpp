#include "engine/io/ConfigFile.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"

namespace eng {

namespace {
// What editors put before the text of a UTF-8 file.
constexpr const char* BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::string size_text(int64_t bytes) {
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes) + " bytes";
}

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
    // A key written first would begin the file with it and be read back as
    // the file's byte order mark, leaving the key changed (or a header).
    if (s.starts_with(BYTE_ORDER_MARK)) return false;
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

ConfigFile::Status ConfigFile::refuse(std::string why) {
    clear();
    _problem = std::move(why);
    return Status::Corrupt;
}

ConfigFile::Status ConfigFile::load(const std::string& path, const ReadLimits& limits) {
    clear();
    _skipped = 0;
    _problem.clear();
    std::string text;
    files::ReadFailure failure = files::ReadFailure::None;
    if (!files::read_text(path, text, limits.max_bytes, &failure)) {
        switch (failure) {
            case files::ReadFailure::Missing: return Status::Missing;
            case files::ReadFailure::NotRegular: return refuse("not a regular file");
            case files::ReadFailure::TooLarge: return refuse("larger than " + size_text(limits.max_bytes));
            default: return refuse("cannot be read");
        }
    }
    return parse(text, limits);
}

ConfigFile::Status ConfigFile::parse(const std::string& text, const ReadLimits& limits) {
    clear();
    _skipped = 0;
    _problem.clear();
    if (static_cast<int64_t>(text.size()) > limits.max_bytes) return refuse("larger than " + size_text(limits.max_bytes));
    const bool marked = text.starts_with(BYTE_ORDER_MARK);
    const std::string_view body = marked ? std::string_view(text).substr(3) : std::string_view(text);
    int values = 0;  // sections, keys and every value inside them
    int good = 0;
    std::string current;
    bool broken_header = false;  // keys under a broken header are not trusted either
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string raw(body.substr(start, end - start));
        start = end + 1;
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
            if (!find(current)) {
                if (++values > limits.max_values) return refuse("more than " + std::to_string(limits.max_values) + " values");
                add_section(current);
            }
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
        if (!valid_name(key, false)) {
            ++_skipped;
            continue;
        }
        // The file's caps hold across its lines: each value may use what
        // the lines before it left.
        const ReadLimits left{limits.max_bytes, limits.max_values - values - 1, limits.max_depth};
        Variant value;
        int used = 0;
        if (!Json::parse(value_text, value, left, nullptr, &used)) {
            if (used > left.max_values) return refuse("more than " + std::to_string(limits.max_values) + " values");
            ++_skipped;
            continue;
        }
        values += used + 1;
        set_value(current, key, std::move(value));
        ++good;
    }
    if (_skipped == 0) return Status::Ok;
    if (good > 0) return Status::Partial;
    _problem = "nothing in it could be read";
    return Status::Corrupt;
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

bool ConfigFile::save(const std::string& path, files::WriteFailure* failure) const {
    if (path.empty()) {
        if (failure) *failure = files::WriteFailure::Other;
        return false;
    }
    return files::write_atomic(path, to_text(), failure);
}

Dict* ConfigFile::find(const std::string& section) {
    const auto it = _index.find(section);
    return it == _index.end() ? nullptr : &_sections[it->second].second;
}

const Dict* ConfigFile::find(const std::string& section) const {
    const auto it = _index.find(section);
    return it == _index.end() ? nullptr : &_sections[it->second].second;
}

Dict& ConfigFile::add_section(const std::string& section) {
    _index.emplace(section, _sections.size());
    _sections.emplace_back(section, Dict());
    return _sections.back().second;
}

void ConfigFile::set_value(const std::string& section, const std::string& key, Variant value) {
    if (!valid_name(section, true) || !valid_name(key, false)) {
        log_warn("Config key refused: [%s] %s", section, key);
        return;
    }
    Dict* d = find(section);
    if (!d) d = &add_section(section);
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
    out.reserve(_sections.size());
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
    if (std::erase_if(_sections, [&](const auto& s) { return s.first == section; }) == 0) return;
    _index.clear();
    for (size_t i = 0; i < _sections.size(); ++i) _index.emplace(_sections[i].first, i);
}

void ConfigFile::erase_section_key(const std::string& section, const std::string& key) {
    if (Dict* d = find(section)) d->erase(key);
}

}  // namespace eng
