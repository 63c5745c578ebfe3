#pragma once
// Where the story stands, and the voice that speaks its scripts.
//
// The story position (chapter, step, loop, the cutscenes played this run)
// is one for the whole program: every director and every reader shares it,
// so a developer tool that makes its own director still sees the save's
// position. play_array turns script lines into the overlay's dialogue and
// short screen effects; cutscene hands a 2D story cutscene to the overlay's
// cutscene layer and waits for it to end. The overlay is reached through
// StoryOverlay, which it answers. The service keeps running while the tree
// is paused.
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/Service.h"
#include "scripts/story/text/SpokenLine.h"

struct ChapterInfo {
    std::string id;
    std::string num;    // number caption, "第一关"
    std::string title;  // "宿舍层 · 初遇规则怪谈"
    std::vector<std::string> scenes;  // the first is the chapter's own scene
};

class StoryDirector : public eng::Node, public eng::Service<StoryDirector> {
public:
    StoryDirector();
    ~StoryDirector() override;

    // --- the story position, shared by the whole program -------------------------
    inline static std::string chapter = "prologue";
    inline static int step = 0;
    inline static int loop = 1;  // run count; only the save changes it
    inline static std::set<std::string> played;  // cutscenes seen this run
    inline static bool playing = false;          // a cutscene is running

    // --- tables ----------------------------------------------------------------------
    // In story order. Only ids of this table are ever set as the chapter.
    static const std::vector<ChapterInfo> CHAPTERS;
    // Speaker names of the scripts and their speaker ids; other names are "unknown".
    static const std::vector<std::pair<std::string, std::string>> IDS;
    // The dialogue scripts. The texts live in StoryScript; this is the
    // director's view of that table.
    struct ScriptTable {
        const std::vector<std::string>* find(const std::string& id) const;
        const std::vector<std::string>& ids() const;
    };
    static constexpr ScriptTable SCRIPT{};

    static const ChapterInfo* chapter_info(const std::string& id);
    static std::string speaker_id(const std::string& name);

    // --- position -----------------------------------------------------------------------
    // A new game: prologue, step 0, nothing played; the loop stays.
    void reset();
    // An id without a row logs "未知章节: %s" and changes nothing. The step is
    // set as given, lower values too.
    void set_chapter(const std::string& id, int new_step = 0);
    // Raises the step only; never goes back.
    void advance(int to_step);
    // Moves the position forward to (id, step): a chapter later on the road
    // is set at that step, the current one advanced to it; an earlier
    // chapter or one without a row changes nothing.
    void reach(const std::string& id, int to_step);
    std::string chapter_num() const;
    std::string chapter_title() const;

    // --- lines --------------------------------------------------------------------------
    // kind "effect" with text, or kind "line" with who, speaker and text.
    static eng::Dict parse(const std::string& raw);
    static std::string _mood_of(const std::string& text);

    // How an effect line looks and sounds, picked by the words of its text.
    struct EffectLook {
        eng::Color color;
        double peak = 0.0;
        double time = 0.0;
        std::string sound;  // extra sound at -4 dB, or empty
    };
    static EffectLook effect_look(const std::string& text);

    // Plays lines from..to (inclusive; to < 0 means the last line) of a
    // script and resumes once the last one is done. An unknown id returns at
    // once. The lines belong to `owner` (by default the level bound to the
    // overlay, else the director), so freeing it stops them; a stretch whose
    // level leaves the overlay stops after the line it was on.
    eng::Task<> play_array(std::string id, int from = 0, int to = -1, eng::Node* owner = nullptr);
    // Says the lines of a chapter's text table one after the other through
    // the overlay and resumes after the last. Like a script stretch they
    // belong to `owner` (by default the bound level) and stop with it. The
    // table must outlive the call (the tables are constants).
    eng::Task<> say_lines(std::span<const SpokenLine> lines, eng::Node* owner = nullptr);
    eng::Task<> say_line(const SpokenLine& line, eng::Node* owner = nullptr) {
        return say_lines(std::span<const SpokenLine>(&line, 1), owner);
    }
    // Plays a 2D story cutscene and resumes when it has ended. With once, an
    // id already played this run returns at once. The cutscene belongs to
    // `owner` (by default the level bound to the overlay, else the
    // director): freeing it closes the cutscene layer.
    eng::Task<> cutscene(std::string id, bool once = true, eng::Node* owner = nullptr);

    // --- signals ------------------------------------------------------------------------
    eng::Signal<std::string> play_2d;
    eng::Signal<> end_2d;
    eng::Signal<std::string> chapter_line;
    eng::Signal<std::string, int> step_changed;

    // Effect timing: the next line follows this long after an effect starts.
    static constexpr double EFFECT_WAIT = 0.55;

private:
    static eng::Task<> _play(eng::Node* owner, eng::Weak<StoryDirector> self, std::string id, int from, int to);
    static eng::Task<> _cutscene(eng::Node* owner, eng::Weak<StoryDirector> self, std::string id, bool once);
    static eng::Task<> _effect(eng::Node* owner, std::string text);
    static eng::Task<> _say(eng::Node* owner, std::span<const SpokenLine> lines);
};
