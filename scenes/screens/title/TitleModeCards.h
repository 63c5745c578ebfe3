#pragma once
// The mode and map picker over the title's menu page: five mode tabs (story,
// endless, online, team, more), the chosen mode's maps as 16:9 cards whose
// thumbnails are painted in code, and the footer that launches: "继续游戏" and
// "新游戏" on the story tab, "开始游戏" on the endless tab (the picked map is
// stored then), the online button (closed in this edition) on the online
// tab. No caption in it contains the word for online play.
//
// The title's selected mode is kept on the title; the picker writes it and
// shows it on the menu stage's mode card.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/Control.h"
#include "scenes/screens/title/TitleMaps.h"

namespace eng {
class Button;
class Canvas;
class GridContainer;
class Label;
class ScrollContainer;
class VBoxContainer;
}  // namespace eng

class Title;

class TitleModeCards : public eng::Control {
public:
    using ModeRow = TitleModeRow;
    static const std::vector<ModeRow>& MODE_LIST();
    // The row of a mode id; an id without one gives an empty mode (no maps, accent "PAPER").
    static const ModeRow& _mode_def(const std::string& id);
    // "PAPER" is the dark paper here, so the neutral tabs stay quiet.
    static eng::Color _mode_accent(const std::string& name);

    static constexpr const char* OVERWRITE_TEXT = "开始新游戏会覆盖当前存档，确定吗？";
    static constexpr const char* SAVE_HINT = "已有存档：开新游戏会覆盖它。";

    explicit TitleModeCards(Title& title);

    void _open_mode_cards();
    void _close_mode_cards();
    void _on_mode_tab_pressed(const std::string& id);
    void _on_map_card_pressed(const std::string& map_id);
    void _on_new_game_from_cards();
    void _on_mode_confirm();
    void _on_online_from_cards();
    void _on_card_endless();
    void _refresh_selected_mode_card();
    void _refresh_mode_buttons();
    void _refresh_mode_tabs();
    void _refresh_mode_footer();
    void _rebuild_mode_maps();
    void _refresh_mode_pick();
    bool _map_panel_gone() const;
    // Picks the next (+1) or the previous (-1) map of the open tab (the arrow keys).
    void step_pick(int dir);
    // The next (+1) or previous (-1) tab with maps (the keys).
    void step_tab(int dir);
    // The main button of the open tab, when it is shown and enabled.
    void press_main();

    // Card width for a view width and side margin: a third of what is left, 200..520 px.
    static float card_width(float view_w, float margin);
    static float side_margin(float view_w);
    // One thumbnail of w × h (nothing below 4 px), framed as picked or not.
    static void _draw_map_thumb(eng::Canvas& canvas, glm::vec2 size, const std::string& map_id,
                                const TitleMapRow* info, bool picked);

    std::string _mode_tab = "story_new";
    std::string _mode_map_pick = "school";
    std::map<std::string, eng::Button*> _mode_map_cards;
    std::map<std::string, eng::Button*> _mode_tabs;
    eng::ScrollContainer* _map_scroll = nullptr;
    eng::Control* _map_room = nullptr;
    eng::GridContainer* _map_grid = nullptr;
    eng::Label* _map_caption = nullptr;
    eng::Label* _hint = nullptr;
    eng::Button* _mode_continue_btn = nullptr;
    eng::Button* _mode_new_btn = nullptr;
    eng::Button* _mode_confirm = nullptr;
    eng::Button* _mode_online_btn = nullptr;

private:
    eng::Button* _make_map_card(const std::string& map_id, float width, eng::Color accent);
    Title& _title;
};
