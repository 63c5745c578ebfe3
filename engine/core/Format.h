#pragma once
// printf-style formatting into std::string. The game's texts carry printf
// patterns ("拓·%02d", "%s 加入了房间"), so we keep that form rather than
// inventing another; std::string arguments are passed through as C strings.
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

namespace detail {
template <class T>
auto fmt_arg(const T& v) {
    if constexpr (std::is_same_v<std::decay_t<T>, std::string>) {
        return v.c_str();
    } else if constexpr (std::is_same_v<std::decay_t<T>, std::string_view>) {
        static_assert(!sizeof(T*), "pass std::string, not string_view, to eng::format");
        return 0;
    } else {
        return v;
    }
}
}  // namespace detail

template <class... A>
std::string format(const char* pattern, const A&... args) {
    char stack[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    int n = std::snprintf(stack, sizeof stack, pattern, detail::fmt_arg(args)...);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof stack) return std::string(stack, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), pattern, detail::fmt_arg(args)...);
#pragma GCC diagnostic pop
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace eng
