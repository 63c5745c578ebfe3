#pragma once
// The dorm hall's spoken lines outside its script (ch1_dorm_hall).
#include "scripts/story/text/SpokenLine.h"

namespace dormhall_text {

// The stair door before the third beat has lit it.
inline constexpr SpokenLine STAIRS_CLOSED[] = {
    {"xiaolong", "楼梯间的门上写着一个「考」字。……还没到进去的时候。"},
};

}  // namespace dormhall_text
