#include "scripts/catalog/RuleCatalog.h"

// Fronts hold two or three lines, backs one to three, both separated by
// "\n". Several cards are read aloud or mirrored in the levels, so their
// wording is tied to what the player sees there:
//   classroom_rule  the blackboard's front notices and its 2D-only tasks
//   room_rule       Xiaolong reads the front off the door in the dorm hall
//   gate_rule       the plate on the gate shows "向 死 而 生" once flipped,
//                   and the flip scene reads "one death" and "the one who
//                   is willing to stay" from this back
//   highway_rule    the front promises the house, the back says running ages
//                   you and the exit eats whoever chases it
//   decision_rule   each door a companion's fate; your own name opens onto you

namespace {

RuleRow row(const char* id, const char* title, const char* tag, const char* chapter, int step,
            const char* front, const char* back, const char* hint, bool secret = false) {
    RuleRow r;
    r.id = id;
    r.title = title;
    r.tag = tag;
    r.chapter = chapter;
    r.step = step;
    r.has_step = true;
    r.front = front;
    r.back = back;
    r.hint = hint;
    r.secret = secret;
    return r;
}

}  // namespace

const std::vector<RuleRow>& RuleCatalog::rows() {
    static const std::vector<RuleRow> table = {
        row("typhoon_notice", "台风红色预警", "通告", "prologue", 0,
            "【临海大学】台风红色预警：全体学生留在宿舍。\n"
            "关好门窗，不要外出。",
            "窗外亮着的，不是路灯。\n"
            "别盯着它看 —— 它在等你认出它。",
            "通知背面透出几行反字，切到 2D 才能翻过来读。"),
        row("prologue_notice", "宿舍层 · 走廊规则", "规则", "dormhall", 2,
            "一、不要回应楼道里的呼唤。\n"
            "二、不要随意回头。",
            "喊你名字的，是你自己的声音。\n"
            "你一回头，它就站到了你前面。",
            "字是从背面写过来的：切到 2D，把纸条翻过来。"),
        row("shadow_rule", "虚影 · 观察记录", "记录", "dormhall", 4,
            "楼道里有一个没有脸的影子。\n"
            "它不会伤人，只会跟着你走。",
            "它没有眼睛，靠听：跑起来，它就听见。\n"
            "被它摸到肩膀的人，会被规则降维。\n"
            "只有在 2D 里，才看得见它。",
            "记录只写了一半，另一半在背面 —— 切到 2D 翻过来。"),
        row("room_rule", "门上的刻字", "刻字", "dormhall", 5,
            "本层共有七间宿舍：601 至 607。\n"
            "找到自己的房间，进去，锁门。",
            "这一层从来没有 607。\n"
            "多出来的那扇 606，不是你们的房间。\n"
            "门牌在 3D 里是反的，切到 2D 才是真号码。",
            "刻字背面还有一行，切到 2D 翻过来，顺便看看门牌。"),
        row("classroom_rule", "黑板上没擦干净的考核须知", "考核", "classroom", 2,
            "一、所有东西都与现实相反。\n"
            "二、看清了再动手。\n"
            "三、答案不在这一面。",
            "把教室摆回原来的样子。\n"
            "① 钟，拨回正着走；② 讲台，搬回门口；\n"
            "③ 课桌，面朝黑板。",
            "答案不在这一面：切到 2D，翻到背面看今天的题目。"),
        row("corridor_map", "被折过的地图", "地图", "corridor", 2,
            "七号楼六层平面图：楼梯在两头，电梯在中间。\n"
            "照着地图走，就不会迷路。",
            "地图是照着镜子描的：左边就是右边。\n"
            "真正的出口不在楼梯口，在那部停了电的电梯里。",
            "折痕里夹着一行反字，切到 2D 把地图翻过来。"),
        row("doorplate_main", "606 的房卡", "房卡", "corridor", 3,
            "606 房卡。\n"
            "刷卡进门，锁好，天亮之前别出来。",
            "这一张是拓下来的：门认得它，规则不认。\n"
            "真的那张，夹在图书馆里一本「书」的后面。",
            "卡背面压着反字，切到 2D 翻过来读。"),
        row("library_rule", "往届考生的笔记（第一页）", "笔记", "library", 2,
            "要找的书，书名里都有一个「书」字，一共三本。\n"
            "三本找齐，暗格自己会开。",
            "整本都是「书」的那一本，别碰。\n"
            "「图书馆」的中心是「书」—— 也就是你自己。\n"
            "灯笼靠近时，躲进亮绿灯的隔间。",
            "往届考生把真话写在了背面，切到 2D 翻过来看。"),
        row("rodezaza_note", "潘博文的便条", "便条", "library", 3,
            "跟着我的声音走，别看背面。\n"
            "门牌是真的，这一次是真的。\n"
            "—— 潘博文",
            "纪元选过我，我拒绝了。\n"
            "拒绝的人，要亲自走进来一次 —— 我已经走了很多年。",
            "他叫你别看背面，可只要切到 2D，背面一样翻得过来。", true),
        row("doorplate_real", "真房卡", "房卡", "library", 4,
            "606 房卡。\n"
            "这一张，门和规则都认。",
            "真门牌一到手，沙漏就重新开始漏。\n"
            "门牌槽后面的出口只开这一回 —— 现在就走。",
            "潘博文说没时间翻面，可背面的字，切到 2D 照样读得到。"),
        row("highway_rule", "试炼须知 · 漫长公路", "须知", "highway", 3,
            "出口就在路尽头那栋亮着灯的房子里。\n"
            "一直往前跑，不要回头。",
            "每跑一段，你就老一截。\n"
            "追着出口跑的人，会被出口吃掉。\n"
            "停下来，往回走。",
            "须知的背面写着反字：切到 2D，把它翻过来。"),
        row("werewolf_rule", "生命盒 · 使用说明", "说明", "werewolf", 2,
            "每人领一只生命盒，盒里是你今晚的身份。\n"
            "好人找出所有狼人，就能活着离开。",
            "输掉的一局什么都留不下，一切从头再来。\n"
            "狼不会写在脸上 —— 你最信的人，也可能拿着刀。",
            "这张桌子本来就在 2D 里：把说明翻过来，背面才是真规则。"),
        row("decision_rule", "抉择之房 · 门牌", "门牌", "decision", 1,
            "每一扇门，都是一位同伴的命运。\n"
            "推门之前，先看清门上的名字。",
            "写着你自己名字的那扇门，\n"
            "推开之后，只有你自己。",
            "门牌背面刻着反字，切到 2D 翻过来看。"),
        row("bloodmoon_notice", "血月通告", "通告", "playground", 3,
            "血月升起，单人试炼全部结束。\n"
            "隔着玻璃看它，不会有事。\n"
            "出口只放一个人出去。",
            "玻璃挡不住血月，挡得住的只有门牌。\n"
            "「一个人」—— 规则没说，是走出去的那一个。",
            "通告背面写着倒字，切到 2D 再翻过来。"),
        row("gate_rule", "出口 · 底层规则", "规则", "gate", 2,
            "出口之门，只放一个人离开。\n"
            "其余的人，永远留在砂潮边境。",
            "向 死 而 生\n"
            "一人之死，换其余人之生。\n"
            "愿意留下的人，门便当他已经死过。",
            "门牌背面还有一行倒着的字 —— 切到 2D，把它翻过来。"),
        row("contract", "纪元契约", "契约", "finale", 1,
            "执剑人守着前后两座校园的平衡。\n"
            "签下名字的人，能带所有人回到台风夜。",
            "签下名字的人，自己再也回不去。\n"
            "上一任拒绝了它 —— 所以才有了这一轮。",
            "契约背面是反写的小字：切到 2D 翻过来看。"),
    };
    return table;
}

const RuleRow* RuleCatalog::find(const std::string& id) {
    for (const RuleRow& r : rows()) {
        if (r.id == id) return &r;
    }
    return nullptr;
}
