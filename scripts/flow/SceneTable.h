#pragma once
// Every scene of the game, one row each: what the loader, the save, the
// story director and the online catalogue need to know of it. The tables
// other classes name (the story order, the chapter of each scene, the flat
// scenes, the loading captions, the story director's chapter rows) are all
// views of these rows, so adding a level is one row here and one factory
// line in scenes/GameScenes.cpp.
#include <string>
#include <utility>
#include <vector>

#include "scripts/flow/ChapterValues.h"

struct SceneRow {
    // The scene path ("scenes/Prologue"); its file name is what the flat-view
    // list and the loading captions go by.
    const char* path = "";
    // The chapter id this scene belongs to ("" for screens and developer scenes).
    const char* chapter = "";
    // True when this is the chapter's own scene: continuing or loading a save
    // at this chapter opens it (the title is a chapter of the story order but
    // never a place to continue in).
    bool own_scene = false;
    // The chapter's number in the story order (the leaderboard score and the
    // cloud text's index), -1 when the chapter is not on it.
    int story_index = -1;
    // Older chapters: the chapter of the current road it stands for when a
    // save is loaded ("" for the others).
    const char* stands_for = "";
    // The loading screen's caption ("" shows "正在进入").
    const char* label = "";
    // Runs in the flat view.
    bool two_d = false;
    // A 3D level's flat view: how many metres of ground its overhead view
    // shows top to bottom, so a player sees enough of the place to move with
    // purpose (0: the player's standard view, FPSPlayer::OVERHEAD_SIZE).
    float flat_view = 0.0f;
    // The story director's chapter row: number caption and title ("" when the
    // director has no row for this chapter).
    const char* story_num = "";
    const char* story_title = "";
    // A 3D chapter's own scene: what the chapter frame builds, plays and
    // leaves by (`defined` false for every other row).
    ChapterValues frame;
};

class SceneTable {
public:
    SceneTable() = delete;

    static const std::vector<SceneRow>& rows();
    // The row of a scene path, or null.
    static const SceneRow* find(const std::string& path);
    // The own scene of a chapter, or "".
    static std::string scene_of(const std::string& chapter);
    // The chapter frame's values of a 3D chapter's scene, or null.
    static const ChapterValues* frame_of(const std::string& path);
    // The flat view's height in metres of a scene's row, 0 for the standard one.
    static float flat_view_of(const std::string& path);
    // Where a chapter stands on the story's road, for "before" and "after":
    // twice its story number, and for a chapter off the road (the mind
    // trials' hub, the older chapters) one more than the chapter it stands
    // for, so the hub comes after the library and before the highway.
    // -1 for an id of no chapter.
    static int story_rank(const std::string& chapter);
    // How the road counts a chapter, the same on its card, its loading
    // caption and in the rule book: the story director's number caption up to
    // its " · " ("第五关"), or, for an older chapter, that of the chapter it
    // stands for. "" for an id of no chapter.
    static std::string number_of(const std::string& chapter);

    // --- views ----------------------------------------------------------------------------
    // Chapter ids in story order; the index is the chapter's number.
    static const std::vector<std::string>& chapter_order();
    // (chapter, scene) for every chapter's own scene, in table order.
    static const std::vector<std::pair<std::string, std::string>>& scene_by_chapter();
    // (older chapter, the chapter it stands for).
    static const std::vector<std::pair<std::string, std::string>>& legacy_chapters();
    // File names of the scenes that run in the flat view.
    static const std::vector<std::string>& two_d_names();
    // (file name, loading caption).
    static const std::vector<std::pair<std::string, std::string>>& labels();
};
