#include "engine/core/Log.h"

int main() {
    eng::log_info("[Main] sandtide");
    return 0;
}
