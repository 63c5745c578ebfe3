#pragma once
// What the run's state asks of the story director. The story's position is
// shared by the whole program; a run without the director's service (tests,
// tools) still has one, kept in the director's statics.
#include <string>

class StoryPosition {
public:
    static std::string chapter();
    static int step();
    static bool knows(const std::string& id);
    static void set(const std::string& id, int step);
    static void reset();
};
