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
//
// Each file is read within caps fit for it (size, values, nesting); a file
// over them, or one that is not a regular file, reads as nothing at all, and
// problem() says why for the caller's one log line. Reading never logs.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Variant.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/ReadLimits.h"

namespace eng {

class ConfigFile {
public:
    enum class Status {
        Ok,       // read whole
        Missing,  // no such file
        Partial,  // some lines were unreadable and skipped
        Corrupt,  // nothing readable (binary, garbage, too large)
    };

    // Room for any file the game writes; each file's reader names its own.
    static constexpr ReadLimits DEFAULT_LIMITS{256 * 1024, 8192, Json::MAX_DEPTH};

    Status load(const std::string& path, const ReadLimits& limits = DEFAULT_LIMITS);
    Status parse(const std::string& text, const ReadLimits& limits = DEFAULT_LIMITS);
    // Written whole (files::write_atomic); `failure` gets the kind of a failed write.
    bool save(const std::string& path, files::WriteFailure* failure = nullptr) const;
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
    void clear() {
        _sections.clear();
        _index.clear();
    }

    int skipped_lines() const { return _skipped; }
    // Why the last load or parse read nothing ("larger than 16 KB", "not a
    // regular file"); empty when it read something.
    const std::string& problem() const { return _problem; }

    static const char* status_name(Status s);

private:
    Dict* find(const std::string& section);
    const Dict* find(const std::string& section) const;
    Dict& add_section(const std::string& section);
    Status refuse(std::string why);

    std::vector<std::pair<std::string, Dict>> _sections;
    // Section name -> its position in _sections.
    std::unordered_map<std::string, size_t> _index;
    int _skipped = 0;
    std::string _problem;
};

}  // namespace eng
