/*
 * Forwards story position requests to the live director when there is one, so its signals fire,
 * and otherwise writes the shared statics directly.
 */
#include "scripts/state/StoryPosition.h"

#include "scripts/story/StoryDirector.h"

std::string StoryPosition::chapter() { return StoryDirector::chapter; }

int StoryPosition::step() { return StoryDirector::step; }

bool StoryPosition::knows(const std::string& id) { return StoryDirector::chapter_info(id) != nullptr; }

void StoryPosition::set(const std::string& id, int step) {
    if (StoryDirector* d = StoryDirector::get()) {
        d->set_chapter(id, step);
    } else if (knows(id)) {
        // Set silently, with no signal; an unknown id leaves both chapter and step as they were.
        StoryDirector::chapter = id;
        StoryDirector::step = step;
    }
}

void StoryPosition::reset() {
    if (StoryDirector* d = StoryDirector::get()) {
        d->reset();
    } else {
        StoryDirector::chapter = "prologue";
        StoryDirector::step = 0;
        StoryDirector::played.clear();
        StoryDirector::playing = false;
    }
}
