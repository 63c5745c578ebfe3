#pragma once
// The markup of rich-text labels, parsed into plain text and runs of style:
// [color=#rrggbb] (also #rgb, #rrggbbaa and a few names), [b], [i], [u],
// [center], [right], [left], [url=target] or [url]target[/url], each closed
// by its [/tag]; [lb] and [rb] stand for "[" and "]". A tag that is unknown,
// malformed or closes nothing open stays in the text as it was written, so
// nothing is lost. Text from outside (peer names, chat) is passed through
// text::escape_markup first and then always shows as written.
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace eng {

class RichText {
public:
    enum class Align { Default, Left, Center, Right };

    struct Style {
        bool has_color = false;
        Color color;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        std::string url;  // a link's target; empty: not a link
        Align align = Align::Default;
        bool operator==(const Style&) const = default;
    };
    // Bytes [begin, end) of the plain text in one style.
    struct Run {
        size_t begin = 0, end = 0;
        Style style;
    };

    std::string plain;
    std::vector<Run> runs;

    static RichText parse(const std::string& markup);
    // The style at a byte of the plain text (the default style past the end).
    const Style& style_at(size_t byte) const;
    // "#rrggbb", "rrggbb", "#rgb", "#rrggbbaa" or a colour name.
    static bool parse_color(const std::string& s, Color& out);

private:
    void append(const std::string& s, const Style& st);
};

}  // namespace eng
