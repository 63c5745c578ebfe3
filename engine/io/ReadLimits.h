#pragma once
// How much one text from outside (a user file, a cloud copy, a peer message)
// may hold before it is refused whole. With these caps no text can cost more
// than a few times its size limit in memory, however it is shaped: every
// value and every key counts one (and every section of a config file), and
// nesting stops at max_depth.
#include <cstdint>

namespace eng {

struct ReadLimits {
    int64_t max_bytes;
    int max_values;
    int max_depth;
};

}  // namespace eng
