/*
 * Turns text with bracketed tags into plain text plus runs, each a byte range with one style.
 * parse() scans for tags, hands the text between them to append() in the current style, and keeps
 * a stack of open tags so that a closing tag can restore the style from before its opening. Tags
 * it does not understand stay in the text as written. Links without a target get theirs from the
 * enclosed text once that text is known.
 */
#include "engine/ui/RichText.h"

#include <cctype>

#include "engine/core/Text.h"

namespace eng {

namespace {
struct Named {
    const char* name;
    Color color;
};
// parse_color() lowers its input before comparing, so names in this table must be in lower case.
const Named NAMED[] = {
    {"white", Color(1, 1, 1)},           {"black", Color(0, 0, 0)},
    {"red", Color(1, 0, 0)},             {"green", Color(0, 1, 0)},
    {"blue", Color(0, 0, 1)},            {"yellow", Color(1, 1, 0)},
    {"gray", Color(0.75f, 0.75f, 0.75f)}, {"grey", Color(0.75f, 0.75f, 0.75f)},
    {"cyan", Color(0, 1, 1)},            {"aqua", Color(0, 1, 1)},
    {"magenta", Color(1, 0, 1)},         {"orange", Color(1, 0.647f, 0)},
    {"purple", Color(0.627f, 0.125f, 0.941f)}, {"pink", Color(1, 0.753f, 0.796f)},
    {"gold", Color(1, 0.843f, 0)},       {"transparent", Color(1, 1, 1, 0)},
};

std::string unquote(const std::string& s) {
    // Strips quotes only when both ends carry the same one; the size check leaves a lone quote
    // character as it is.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// An opened tag waiting for its close: the style to go back to, and where its content begins in
// the plain text.
struct Open {
    std::string name;
    RichText::Style before;
    size_t plain_start = 0;
    bool url_from_text = false;
};
}  // namespace

bool RichText::parse_color(const std::string& raw, Color& out) {
    const std::string s = text::strip(raw);
    const std::string lower = text::to_lower_ascii(s);
    for (const Named& n : NAMED)
        if (lower == n.name) {
            out = n.color;
            return true;
        }
    // What is not a known name is tried as hex, with its letter case untouched.
    return Color::parse_hex(s, out);
}

void RichText::append(const std::string& s, const Style& st) {
    if (s.empty()) return;
    // Text in the same style extends the last run: "ab" then "cd", both bold, give one run over
    // bytes 0 to 4.
    if (runs.empty() || runs.back().end != plain.size() || !(runs.back().style == st))
        runs.push_back({plain.size(), plain.size(), st});
    plain += s;
    runs.back().end = plain.size();
}

const RichText::Style& RichText::style_at(size_t byte) const {
    // Static, so the reference returned for a byte outside every run stays valid.
    static const Style none;
    for (const Run& r : runs)
        if (byte >= r.begin && byte < r.end) return r.style;
    return none;
}

RichText RichText::parse(const std::string& m) {
    RichText out;
    Style cur;
    std::vector<Open> stack;
    size_t i = 0;
    size_t text_from = 0;
    // Emits the text waiting since the last tag. It has to run before cur changes, or that text
    // would take the style of the tag after it.
    auto flush = [&](size_t to) {
        if (to > text_from) out.append(m.substr(text_from, to - text_from), cur);
    };
    while (i < m.size()) {
        if (m[i] != '[') {
            ++i;
            continue;
        }
        const size_t close = m.find(']', i + 1);
        // text_from still points at or before this bracket, so the final flush emits it along with
        // everything after it.
        if (close == std::string::npos) break;  // the rest is plain text
        const std::string tag = m.substr(i + 1, close - i - 1);
        flush(i);
        text_from = close + 1;
        const size_t next = close + 1;
        if (tag == "lb" || tag == "rb") {
            out.append(tag == "lb" ? "[" : "]", cur);
            i = next;
            continue;
        }
        bool understood = false;
        if (!tag.empty() && tag[0] == '/') {
            const std::string name = text::to_lower_ascii(tag.substr(1));
            // Searches from the innermost tag outward. Closing an outer tag also drops those
            // opened inside it: in "[b][i]x[/b]y" the y is neither bold nor italic. With no match
            // the closing tag stays as text.
            for (size_t k = stack.size(); k-- > 0;) {
                if (stack[k].name != name) continue;
                if (stack[k].url_from_text) {
                    // [url]target[/url]: the link goes where its text says.
                    const std::string target = out.plain.substr(stack[k].plain_start);
                    for (Run& r : out.runs)
                        if (r.begin >= stack[k].plain_start) r.style.url = target;
                }
                cur = stack[k].before;
                stack.resize(k);
                understood = true;
                break;
            }
        } else {
            const size_t eq = tag.find('=');
            const std::string name = text::to_lower_ascii(eq == std::string::npos ? tag : tag.substr(0, eq));
            const std::string arg = eq == std::string::npos ? std::string() : unquote(tag.substr(eq + 1));
            const bool has_arg = eq != std::string::npos;
            Open o{name, cur, out.plain.size(), false};
            Style next_style = cur;
            if (name == "b" && !has_arg) {
                next_style.bold = true;
                understood = true;
            } else if (name == "i" && !has_arg) {
                next_style.italic = true;
                understood = true;
            } else if (name == "u" && !has_arg) {
                next_style.underline = true;
                understood = true;
            } else if (name == "color" && has_arg) {
                Color c;
                // An unreadable color leaves the tag unopened, so it appears as text and changes
                // no style.
                if (parse_color(arg, c)) {
                    next_style.has_color = true;
                    next_style.color = c;
                    understood = true;
                }
            } else if ((name == "center" || name == "right" || name == "left") && !has_arg) {
                next_style.align = name == "center" ? Align::Center : name == "right" ? Align::Right : Align::Left;
                understood = true;
            } else if (name == "url") {
                if (has_arg && !arg.empty()) {
                    next_style.url = arg;
                    understood = true;
                } else if (!has_arg) {
                    // The marker also sets this style apart from that of ordinary text before it,
                    // so append() starts a new run at the link.
                    next_style.url = std::string(1, '\x01');  // filled in from the text when the tag closes
                    o.url_from_text = true;
                    understood = true;
                }
            }
            if (understood) {
                // Only understood tags are pushed, so the closing half of an unknown tag finds no
                // match and is kept as text too.
                stack.push_back(std::move(o));
                cur = next_style;
            }
        }
        if (!understood) out.append("[" + tag + "]", cur);  // kept as written
        i = next;
    }
    flush(m.size());
    // An unclosed [url] takes its text as the target all the same.
    for (const Open& o : stack)
        if (o.url_from_text) {
            const std::string target = out.plain.substr(o.plain_start);
            for (Run& r : out.runs)
                if (r.begin >= o.plain_start && r.style.url == std::string(1, '\x01')) r.style.url = target;
        }
    return out;
}

}  // namespace eng
