#pragma once
// A small popup for starting one single-player game: three modes and the
// chosen mode's maps as rows of toggles, and "开始游戏", which closes it and
// emits start_single(mode, map). It launches nothing itself: a host that
// shows it starts the game on that signal. A press on its dark backdrop or
// on "×" closes it without a word.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Signal.h"
#include "engine/ui/Control.h"
#include "scenes/screens/title/TitleMaps.h"

namespace eng {
class Button;
class HBoxContainer;
class Label;
class PanelContainer;
}  // namespace eng

class TitleModeUI : public eng::Control {
public:
    using ModeRow = TitleModeRow;
    static const std::vector<ModeRow>& MODES();
    // An id without a row gives the "story_new" row.
    static const ModeRow& _mode_def(const std::string& id);
    static eng::Color _accent(const std::string& name);

    TitleModeUI();

    void ready() override;
    void open(const std::string& mode, const std::string& map_id);
    void close() { hide(); }
    void _pick_mode(const std::string& id);
    void _pick_map(const std::string& id);
    void _on_go();
    void _refresh();
    static void _mode_btn_style(eng::Button* b, eng::Color accent);

    std::string _mode = "story_new";
    std::string _map_pick = "school";
    std::map<std::string, eng::Button*> _mode_btns;
    std::map<std::string, eng::Button*> _map_btns;
    eng::Label* _hint = nullptr;
    eng::Button* _go = nullptr;

    eng::Signal<std::string, std::string> start_single;

private:
    void _fit_card();
    eng::PanelContainer* _card = nullptr;
    eng::HBoxContainer* _map_row = nullptr;
};
