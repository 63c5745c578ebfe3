#include "scripts/dev/PlayRunRoutes.h"

#include <map>

#include "scripts/hud/HUD.h"
#include "scripts/state/GameState.h"
#include "scripts/story/text/GateText.h"
#include "scripts/story/text/HighwayText.h"
#include "scripts/story/text/PlaygroundText.h"

namespace {

using Done = std::function<bool(const PlayRunView&)>;
using Kind = PlayRunStep::Kind;

PlayRunStep use(std::string what, std::vector<std::string> prompts, Done done = {}) {
    PlayRunStep s;
    s.kind = Kind::Use;
    s.what = std::move(what);
    s.prompts = std::move(prompts);
    s.done = std::move(done);
    return s;
}

PlayRunStep each(std::string what, std::vector<std::string> prompts, Done done) {
    PlayRunStep s = use(std::move(what), std::move(prompts), std::move(done));
    s.each = true;
    return s;
}

PlayRunStep walk_to(std::string what, glm::vec3 at, float near, Done done = {}) {
    PlayRunStep s;
    s.kind = Kind::Walk;
    s.what = std::move(what);
    s.at = at;
    s.near = near;
    s.done = std::move(done);
    return s;
}

PlayRunStep walk_node(std::string what, std::string node, glm::vec3 offset, float near, Done done) {
    PlayRunStep s = walk_to(std::move(what), offset, near, std::move(done));
    s.node = std::move(node);
    return s;
}

PlayRunStep wait_for(std::string what, Done done) {
    PlayRunStep s;
    s.kind = Kind::Wait;
    s.what = std::move(what);
    s.done = std::move(done);
    return s;
}

// Never finished in the level: the level itself moves on.
bool never(const PlayRunView&) { return false; }

size_t listed(const PlayRunView& v, const char* flag) {
    return v.gs ? v.gs->get_flag(flag, eng::Array()).as_array().size() : 0;
}

std::map<std::string, PlayRunRoute> make_routes() {
    std::map<std::string, PlayRunRoute> r;

    // The room before the night turns: the torch the hint asks for, Panzi's
    // cards, then the school's notice on the phone, which starts the end.
    r["Prologue"].steps = {
        use("拿桌上的手电", {"桌上的手电"}, [](const PlayRunView& v) { return v.gs && v.gs->has_torch; }),
        use("看潘子手里的牌", {"桌上的扑克牌"}, [](const PlayRunView& v) { return v.flag("saw_cards"); }),
        use("看手机上的学校通知", {"手机／学校通知"}, [](const PlayRunView& v) { return v.flag("saw_notice"); }),
        wait_for("停电、翻转，然后离开宿舍", never),
    };

    // Down the hall crouched, as the hall's own hint says, to the stairs at
    // its end; the three beats start on the way.
    PlayRunRoute& hall = r["DormHall"];
    hall.crouch = true;
    hall.quiet = true;
    hall.steps = {use("走到楼道尽头的楼梯，推开门", {"向下的楼梯"}, never)};

    // The board's back in the flat view first (the three tasks), then the
    // clock, the podium and six desks.
    PlayRunRoute& room = r["Classroom"];
    room.answers = {"逆着它拨回来", "把它推到教室门口"};
    PlayRunStep board = use("在 2D 里读黑板的背面", {"黑板"}, [](const PlayRunView& v) { return v.flag("saw_exam"); });
    board.flat_view = true;
    room.steps = {
        board,
        use("把钟拨回正着走", {"墙上的钟"}, [](const PlayRunView& v) { return v.facts.get_bool("clock"); }),
        use("把讲台推回门口", {"讲台（在教室最后面）"}, [](const PlayRunView& v) { return v.facts.get_bool("podium"); }),
        each("把课桌转向黑板", {"课桌（面朝门口）"}, [](const PlayRunView& v) { return v.facts.get_int("desks") >= 6; }),
        wait_for("下课", never),
    };

    // The three books with 「书」 in their titles (never the red one), the
    // alcove, the way out; hidden in a green carrel whenever the lantern chases.
    PlayRunRoute& lib = r["Library"];
    lib.hide_from_chaser = true;
    lib.steps = {
        each("找三本带「书」的书", {"《书简》", "《书虫》", "《书页》"},
             [](const PlayRunView& v) { return listed(v, "library_books") >= 3; }),
        use("从暗格里拿门牌", {"暗格"}, [](const PlayRunView& v) { return v.flag("library_plate"); }),
        use("走门牌槽后的出口", {"门牌槽后的出口"}, never),
    };

    // The mirror self by the road, then after the house until it stands
    // beyond the road's end, then back past the start.
    r["Highway"].steps = {
        use("看看路边那个人", {"看看那个人"}, [](const PlayRunView& v) { return v.flag("highway_mirror"); }),
        walk_node("追前面那栋房子", "House", {0.0f, 0.0f, -4.0f}, 1.0f,
                  [](const PlayRunView& v) { return v.hint(highway_text::HINT_TWO_CHASES); }),
        walk_to("转身往回走，走过起点", {0.0f, 0.0f, -34.0f}, 2.0f, never),
    };

    // The plate on the floor names him; his own door.
    r["DecisionRoom"].steps = {
        use("捡起地上的门牌", {"捡起地上的门牌"}, [](const PlayRunView& v) { return v.flag("decision_plate"); }),
        use("推开写着潘子名字的门", {"推开「潘 子」的门"}, never),
    };

    r["Playground"].steps = {
        wait_for("等广播说完", [](const PlayRunView& v) { return v.hint(playground_text::HINT); }),
        use("走到跑道尽头的门前", {"走到门前"}, never),
    };

    r["Gate"].steps = {
        use("推门", {"推门"}, [](const PlayRunView& v) { return v.hint(gate_text::HINT_REFUSED) || v.flag("gate_flipped"); }),
        use("把门牌翻过来", {"把门牌翻过来"}, [](const PlayRunView& v) { return v.flag("gate_flipped"); }),
        use("再推一次门", {"推门"}, never),
    };

    for (auto& [name, route] : r) route.level = name;
    return r;
}

}  // namespace

bool PlayRunView::flag(const char* name) const { return gs && gs->get_flag(name, false).as_bool(); }

bool PlayRunView::hint(const std::string& text, bool part) const {
    if (!hud) return false;
    return part ? hud->hint_text.find(text) != std::string::npos : hud->hint_text == text;
}

bool PlayRunView::in_2d() const { return gs && gs->is_2d; }

const PlayRunRoute* PlayRunRoutes::find(const std::string& level) {
    static const std::map<std::string, PlayRunRoute> routes = make_routes();
    const auto it = routes.find(level);
    return it == routes.end() ? nullptr : &it->second;
}
