/*
 * Holds the staging and text of the 2D cutscenes in one table that is built on first use and not
 * changed afterwards. The lookup by id and the id list both read that table, so a new entry there
 * reaches both. Figure colours, picture paths and speaker prefixes stand apart from it: a new
 * figure or speaker needs its own row in those lists. References and pointers handed out point
 * into static storage, so callers may keep them while the program runs.
 */
#include "scripts/story/StoryCGData.h"

#include "engine/core/Text.h"

// Only the prologue ("ch0_typhoon_606", "ch0_invert"), the dorm hall
// ("ch1_dorm_hall") and the classroom ("ch3_classroom") play cutscenes; the
// rest are kept for the art list and for chapters that may take them up.
// A cutscene plays before the chapter's own lines at that moment, so it
// shows what is coming rather than retelling it word for word.

namespace {

// Builds one frame from positional arguments. The first four are all plain C strings, so swapping
// bg with tone, or title with sub, still compiles and shows up only on screen. None of them may be
// null, since each is assigned to a std::string; an empty cast list is fine and means a frame with
// no figures.
StoryFrame frame(const char* bg, const char* tone, const char* title, const char* sub,
                 std::vector<std::string> cast, std::vector<std::string> lines) {
    StoryFrame f;
    f.bg = bg;
    f.tone = tone;
    f.title = title;
    f.sub = sub;
    // Both lists arrive by value and are moved on, which spares a second copy of their strings.
    f.cast = std::move(cast);
    f.lines = std::move(lines);
    return f;
}

// Both pointers refer to string literals, so a row owns nothing and needs no cleanup.
struct CastColor {
    const char* id;
    const char* hex;
};

// Keyed by the ids used in the frames' cast lists. A figure's older self is an id of its own, so
// zengliang_old needs a separate row to get its darker shade. The hex digits are written without a
// leading "#".
const CastColor CAST_COLOR[] = {
    {"xiaolong", "c9b48a"}, {"panzi", "8fb0a8"}, {"zengliang", "b09a7a"},
    {"zengliang_old", "8a7a64"}, {"zihan", "b4899c"}, {"ghost", "7fd8c0"},
    {"wolf", "c22b34"}, {"jiyuan", "e7dcc2"}, {"newkid", "9aa0b0"},
};

}  // namespace

const char* const StoryCGData::ART_DIR = "assets/art/cg/";
const char* const StoryCGData::HINT_MORE = "轻点继续 ·";
const char* const StoryCGData::HINT_PAGE = "轻点翻页 ▸";
// Takes two ints, in the order current frame, then frame count. The opening frame of
// ch0_typhoon_606, which has four, fills it as 1 / 4.
const char* const StoryCGData::COUNTER = "2D 过场 · %d / %d";

// The order inside an entry matters twice: frames are listed in story order, and a frame's
// position, counted from 0, is the number its picture is filed under. Inserting a frame in the
// middle therefore shifts the picture numbers of those after it. The id is also the picture
// folder's name and the key StoryDirector records as played, so a rename has to be carried through
// to the art folder and to the callers.
const std::vector<StoryCutscene>& StoryCGData::scenes() {
    static const std::vector<StoryCutscene> table = {
        // The prologue's cold open, before the three are seen in the room.
        {"ch0_typhoon_606",
         {
             frame("rain", "cold", "2019 · 台风夜", "临海大学 7 号楼 606",
                   {"xiaolong", "panzi", "zengliang"},
                   {"台风在城外停了下来，不走了。",
                    "整栋楼，只剩下我们三个人。"}),
             frame("room", "warm", "最后一局", "桌上的泡面还冒着热气",
                   {"panzi", "zengliang"},
                   {"潘子：最后一局，输的人明早去买泡面。",
                    "曾亮：打完就睡，明天还得抢票回家。",
                    "桌角的手机亮了一下：台风红色预警。"}),
             frame("window", "orange", "灯笼", "窗外浮起一只巨大的灯笼", {},
                   {"它离窗户很近，近得像在呼吸。"}),
             frame("flip", "flip", "翻面", "地板、墙、天，一起颠倒",
                   {"xiaolong"},
                   {"那天夜里，整间宿舍翻了个面。",
                    "小龙：我们……还在 606 吗？"}),
         }},
        // Between the lantern reaching the window and the room turning over.
        {"ch0_invert",
         {
             frame("window", "orange", "灯笼", "它转过来的时候，屋里所有的影子都倒了过来", {},
                   {"灯笼贴着窗，慢慢转了半圈。",
                    "墙上三个人的影子，头朝下挂着。"}),
             frame("flip", "flip", "翻面", "地板、墙、天，一起颠倒",
                   {"xiaolong", "panzi", "zengliang"},
                   {"潘子：别松手！抓住床架！",
                    "曾亮：桌子……桌子在往天上掉！",
                    "小龙：这不是地震。是整个世界在翻面。"}),
             frame("moon", "red", "砂潮边境", "窗外只剩一只暗红色的月亮",
                   {"xiaolong"},
                   {"这里的规则只有一条：真话写在背面。"}),
         }},
        // The dorm hall's opening, before the three step into the hall.
        {"ch1_dorm_hall",
         {
             frame("hall", "green", "砂潮边境", "和现实一模一样，只是颠倒的",
                   {"xiaolong", "panzi", "zengliang"},
                   {"门外还是六楼那条走廊。",
                    "潘子：一样的门，一样的墙……全是反的。"}),
             frame("paper", "paper", "第一条规则", "字是反的", {"panzi"},
                   {"潘子：这张纸，字是从背面透过来的。",
                    "真的那一半，写在背面。"}),
             frame("hall", "dark", "没有脸的影子", "它没有眼睛", {"ghost"},
                   {"它不看你。它在听你。",
                    "脚步一重，它就知道你在哪。"}),
         }},
        {"ch2_classroom",
         {
             frame("classroom", "cold", "教学楼", "第二关 · 教室考核",
                   {"xiaolong", "panzi", "zengliang"},
                   {"楼梯的尽头，是一间亮着灯的教室。",
                    "曾亮：课桌全都背对着黑板。"}),
             frame("paper", "paper", "砂潮", "所有东西真假颠倒，顺序颠倒", {},
                   {"正面写着的，都是说给外面听的。",
                    "答案，永远在背面。"}),
             frame("classroom", "dark", "纪元", "黑板侧面浮出一行字", {"jiyuan"},
                   {"粉笔字一笔一笔地写出一个名字。",
                    "纪元：看清了，再动手。"}),
         }},
        // The classroom's opening: the board's notices, then the tasks.
        {"ch3_classroom",
         {
             frame("classroom", "cold", "考核", "第二关 · 开卷考", {"xiaolong", "panzi"},
                   {"黑板上写着：一切与现实相反；看清再动手。",
                    "潘子：第三条是「答案不在这一面」。"}),
             frame("paper", "paper", "题面", "翻到 2D 才看得见", {},
                   {"① 钟，拨回正着走",
                    "② 讲台，搬回门口",
                    "③ 课桌，面朝黑板"}),
         }},
        {"ch4_zengliang_highway",
         {
             frame("road", "cold", "漫长公路", "第四关 · 曾亮", {"zengliang"},
                   {"一条笔直的公路，只有曾亮一个人。",
                    "曾亮：房子就在前面。跑过去，就能出去。"}),
             frame("road", "sepia", "衰老", "每跑一段，衣服就松一点", {"zengliang_old"},
                   {"路牌上永远写着：房子 3km。",
                    "曾亮：我的手……什么时候变成这样了？"}),
             frame("mirrors", "cold", "镜像", "路边站着一个又一个曾亮",
                   {"zengliang", "zengliang_old", "zengliang_old", "zengliang_old"},
                   {"曾亮B：我是跑完了的那个你。",
                    "一个比一个老，一个比一个安静。",
                    "曾亮：出口……不在前面？"}),
         }},
        {"ch5_xiaolong_werewolf",
         {
             frame("boxes", "red", "生命盒", "第五关 · 小龙", {"zihan", "xiaolong"},
                   {"子涵：每只盒子里，是一个人今晚的身份。",
                    "五只盒子，五道红光，一明一暗。",
                    "小龙：那狼……也在里面？"}),
             frame("wolf", "red", "异变", "挑一个", {"wolf"},
                   {"狼不会写在脸上。"}),
         }},
        {"ch6_panzi_choice_room",
         {
             frame("doors", "paper", "抉择之房", "第六关 · 潘子", {"panzi"},
                   {"六扇门，每扇门上都写着一个名字。",
                    "潘子：每一扇门，都是一个人的命。",
                    "潘子：写着我名字的那扇……我早就选好了。"}),
         }},
        {"ch7_playground_bloodmoon",
         {
             frame("bloodmoon", "red", "血月", "第七关 · 操场",
                   {"xiaolong", "panzi", "zengliang", "jiyuan"},
                   {"纪元：恭喜。单人试炼，全部通过。",
                    "纪元：出口只放一个人出去。",
                    "小龙：这是要我们自相残杀！"}),
         }},
        {"ch8_final_gate",
         {
             frame("gate", "cold", "向死而生", "第八关 · 出口之门",
                   {"panzi", "xiaolong", "zengliang"},
                   {"一扇没有门牌号的门，立在雨里。",
                    "潘子：我留下。规则要的是留下，不是死。",
                    "小龙：潘子 ——"}),
         }},
        // After the run: the room waits for the next group.
        {"end_loop",
         {
             frame("room", "cold", "606", "永远空着，永远等下一组考生", {"newkid"},
                   {"台风过去了。606 又空了下来。",
                    "新生：请问，这里是 606 吗？",
                    "门背后，倒着的字一闪而过。"}),
         }},
    };
    return table;
}

// A linear scan that compares whole ids, case included. The first match wins, so a second entry
// with the same id would never be found. The pointer leads into the static table and must not be
// deleted.
const std::vector<StoryFrame>* StoryCGData::find(const std::string& id) {
    for (const StoryCutscene& c : scenes()) {
        if (c.id == id) return &c.frames;
    }
    return nullptr;
}

const std::vector<std::string>& StoryCGData::ids() {
    // Filled once from the table, so position i here is the id of scenes()[i]. Adding a cutscene
    // needs no change here.
    static const std::vector<std::string> out = [] {
        std::vector<std::string> v;
        for (const StoryCutscene& c : scenes()) v.push_back(c.id);
        return v;
    }();
    return out;
}

eng::Color StoryCGData::cast_color(const std::string& cast_id) {
    for (const CastColor& c : CAST_COLOR) {
        // Compares the characters, not the pointers, and needs the full id: "zengliang" does not
        // match the zengliang_old row.
        if (cast_id == c.id) return eng::Color::hex(c.hex);
    }
    return eng::Color::hex("888888");
}

const std::vector<std::string>& StoryCGData::art_exts() {
    static const std::vector<std::string> exts = {".png", ".jpg", ".webp"};
    return exts;
}

// Only builds the path; neither the id nor an upper limit for the index is checked, and no file is
// opened. Frame 2 of ch0_invert gives "assets/art/cg/ch0_invert/02", to which the caller adds an
// extension.
std::string StoryCGData::art_base(const std::string& cut_id, int frame_index) {
    // A negative index falls back to the first frame, so -1 yields the path ending in 00.
    if (frame_index < 0) frame_index = 0;
    return std::string(ART_DIR) + cut_id + "/" + eng::text::pad2(frame_index);
}

const std::vector<std::string>& StoryCGData::speaker_prefixes() {
    // Names are listed because a colon alone does not prove speech: "桌角的手机亮了一下：" is narration.
    // Each prefix ends in the full-width colon, so a line that merely starts with a name does not
    // match. "曾亮B：" needs its own entry, as the B keeps it from matching "曾亮：".
    static const std::vector<std::string> prefixes = {"小龙：", "潘子：", "曾亮：", "子涵：", "纪元：", "曾亮B："};
    return prefixes;
}
