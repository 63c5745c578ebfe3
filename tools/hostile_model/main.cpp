// Writes one of the hostile model files (app/dev/HostileModels) where a run
// wants it, so a script can put it in a model slot of the game.
//   hostile_model <kind> <path>     writes it ("[HOSTILE] wrote <kind> <path>")
//   hostile_model --list            the kinds, one a line
// Exits 2 for an unknown kind or bad arguments, 1 when the file cannot be written.
#include <cstdio>
#include <string>

#include "app/dev/HostileModels.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const HostileModels::Kind& k : HostileModels::kinds()) std::printf("%s %s\n", k.name, k.extension);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: hostile_model <kind> <path> | --list\n");
        return 2;
    }
    const std::string kind = argv[1], path = argv[2];
    bool known = false;
    for (const HostileModels::Kind& k : HostileModels::kinds()) known = known || kind == k.name;
    if (!known) {
        std::fprintf(stderr, "[HOSTILE] no such kind: %s\n", kind.c_str());
        return 2;
    }
    if (!HostileModels::write(kind, path)) {
        std::fprintf(stderr, "[HOSTILE] could not write %s at %s\n", kind.c_str(), path.c_str());
        return 1;
    }
    std::printf("[HOSTILE] wrote %s %s\n", kind.c_str(), path.c_str());
    return 0;
}
