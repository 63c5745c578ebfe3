#pragma once
// The online catalogue: what a room can play (the shared story or one of the
// three endless-mode maps) and the story chapters a shared story moves
// through, with their captions and scenes. Constant tables, pure lookups.
#include <string>
#include <vector>

#include "engine/core/Variant.h"

class NetMaps {
public:
    static constexpr const char* STORY = "story";
    // NetMapInfo rows: id, label, scene, map, and story on the story entry.
    static const std::vector<eng::Dict> ALL;
    // NetChapterInfo rows in story order: id, label, scene, free_mode, side.
    static const std::vector<eng::Dict> CHAPTERS;
    static const std::vector<std::string> NOT_CHAPTERS;

    // The map row, or the story entry for any other id.
    static const eng::Dict& find(const std::string& id);
    // The chapter row, or an empty record.
    static const eng::Dict& find_chapter(const std::string& id);
    static std::string chapter_of_scene(const std::string& scene_path);
    static std::string scene_of_chapter(const std::string& chapter_id);
    // "剧情" for an id the list does not hold.
    static std::string chapter_label(const std::string& chapter_id);
};
