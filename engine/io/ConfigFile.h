#pragma once
// Keyed-section text files:
//
//   [section]
//   key=<JSON literal>
//
// Data only: nothing is evaluated or instantiated. Saving rebuilds the whole
// text and writes it atomically. A line that does not parse is skipped and
// reported, the rest is kept; the caller decides whether to warn and must not
// write the file back until the player saves on purpose.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Variant.h"

namespace eng {

class ConfigFile {
public:
    enum class Status {
        Ok,       // read whole
        Missing,  // no such file
        Partial,  // some lines were unreadable and skipped
        Corrupt,  // nothing readable (binary, garbage, too large)
    };

    Status load(const std::string& path);
    Status parse(const std::string& text);
    bool save(const std::string& path) const;
    std::string to_text() const;

    void set_value(const std::string& section, const std::string& key, Variant value);
    // The stored value, or fallback when absent.
    Variant get_value(const std::string& section, const std::string& key, const Variant& fallback = Variant()) const;
    bool has_section(const std::string& section) const;
    bool has_section_key(const std::string& section, const std::string& key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> section_keys(const std::string& section) const;
    // The whole section as a record (empty when absent).
    const Dict& section(const std::string& section) const;
    void erase_section(const std::string& section);
    void erase_section_key(const std::string& section, const std::string& key);
    void clear() { _sections.clear(); }

    int skipped_lines() const { return _skipped; }

    static const char* status_name(Status s);

private:
    Dict* find(const std::string& section);
    const Dict* find(const std::string& section) const;

    std::vector<std::pair<std::string, Dict>> _sections;
    int _skipped = 0;
};

}  // namespace eng
