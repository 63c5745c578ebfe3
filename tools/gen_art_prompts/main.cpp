// gen_art_prompts: writes docs/art-prompts.txt, one image-generation prompt
// per frame of the 2D cutscenes, each naming the file the cutscene player
// looks for (assets/art/cg/<id>/<two-digit frame>.png, 1280×720). The
// frames' titles, tones, casts and lines are the cutscene table's own, so
// the list never drifts from what the game plays; what each picture shows
// is written here.
//
//   gen_art_prompts [--out=PATH]     (default: docs/art-prompts.txt in the project)
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/io/UserDir.h"
#include "scripts/story/StoryCGData.h"

namespace {

// The common style, in 14 phrases (94 characters), its English form (14
// phrases, 303 characters) and the negative prompt (12 terms, 116 characters).
const char* const STYLE =
    "手绘插画，漫画分镜，粗黑墨线勾边，平涂赛璐璐上色，网点纸阴影，低饱和配色，青绿与锈橙为主调，"
    "四周重暗角，胶片颗粒，横版16:9构图，主体居中，下方留一条暗带给字幕，画面里不要文字，不要水印";
// Stands in the list's header only, like the negative prompt; the Chinese style is also repeated
// in each frame's prompt.
const char* const STYLE_EN =
    "hand-drawn illustration, comic panel, bold black ink outline, flat cel shading, screentone shadows, "
    "desaturated palette, teal-green and rust-orange dominant, heavy vignette, film grain, horizontal 16:9 "
    "composition, centered subject, dark lower band free for subtitles, no text in the image, no watermark";
const char* const NEG =
    "text, lettering, watermark, signature, interface, frame border, 3d render, photo, glossy, oversaturated, cute, "
    "chibi";

// What each frame's picture shows, by cutscene id, frame by frame.
const std::map<std::string, std::vector<const char*>> HINTS = {
    {"ch0_typhoon_606",
     {"台风夜的男生宿舍楼外景，暴雨斜打，七号楼只有六楼一扇窗亮着冷白的灯",
      "六〇六寝室里，三个男生围着书桌打最后一局牌，泡面冒着热气，台灯昏黄",
      "寝室窗外的雨幕里浮起一只巨大的红灯笼，三个人背对镜头僵在窗前",
      "寝室整个翻转过来，床铺和书桌倒挂在天花板上，三个人悬在半空失重翻滚"}},
    {"ch0_invert",
     {"灯笼贴着窗玻璃缓缓转过身，屋里所有物件的影子朝反方向倒去",
      "地板墙壁和夜空拧成一圈，寝室像被翻面的纸盒，碎物件在空中漂浮",
      "倒悬的寝室窗外只剩一只暗红色的月亮，少年仰头看着它，脸被映红"}},
    {"ch1_dorm_hall",
     {"颠倒的宿舍楼道笔直伸向远处，绿色应急灯一盏接一盏，门牌全是反字",
      "楼道墙上贴着一张泛黄的规则纸，字迹左右颠倒，手电光圈落在纸上",
      "楼道尽头站着一个没有脸的黑色人影，轮廓模糊，身后的灯一盏盏熄灭"}},
    {"ch2_classroom",
     {"深夜的教学楼教室，课桌整齐排开，黑板上满是粉笔字，窗外一片漆黑",
      "一张考卷摊在课桌上，题目的字上下颠倒，一只手按住卷角微微发抖",
      "黑板侧面浮出一行发光的粉笔字，讲台后空无一人，粉笔自己悬在半空"}},
    {"ch3_classroom",
     {"开卷考试的教室里三个学生低头答题，讲台上的座钟指针倒着走",
      "俯视的平面视角下课桌排成图案，地上浮出只有从上面才看得见的题面"}},
    {"ch4_zengliang_highway",
     {"荒凉的公路在夜色里一直延伸到天边，路灯稀疏，少年独自在路中央奔跑",
      "奔跑的少年身形越来越瘦，衣服越来越松，脚边的影子却越拉越老",
      "公路两侧站着一排一模一样的少年，全都面朝镜头，只有中间一人背过身"}},
    {"ch5_xiaolong_werewolf",
     {"血月下的圆桌上摆着一圈发光的小盒子，每个座位前点着一根蜡烛",
      "桌边一人的影子拉长变成狼的形状，其余人还低着头，蜡烛火苗一齐倾斜"}},
    {"ch6_panzi_choice_room", {"六边形的房间六面墙上各有一扇写着名字的门，胖胖的少年站在中央迟疑不前"}},
    {"ch7_playground_bloodmoon", {"夜里的学校操场被巨大的血月照成暗红色，跑道空荡，广播喇叭歪挂在杆上"}},
    {"ch8_final_gate", {"操场跑道的尽头立着一扇孤零零的铁门，门缝里透出白光，两个少年并肩走近"}},
    {"end_loop", {"空荡的六〇六寝室，窗外台风又起，书桌上摆着一副新牌，等着下一组人"}},
};

// Pads to at least two digits: 7 gives "07", 100 stays "100".
std::string two(int n) { return eng::format("%02d", n); }

// Joins the cast ids in order of first appearance and counts repeats: {a, b, a} gives "a ×2 / b".
// The linear search over a vector keeps that order, which a map sorted by id would lose.
std::string cast_text(const std::vector<std::string>& cast) {
    if (cast.empty()) return "无人物";
    std::vector<std::pair<std::string, int>> counted;
    for (const std::string& c : cast) {
        bool seen = false;
        for (auto& [id, n] : counted)
            if (id == c) {
                ++n;
                seen = true;
            }
        if (!seen) counted.emplace_back(c, 1);
    }
    std::string out;
    for (const auto& [id, n] : counted) {
        if (!out.empty()) out += " / ";
        out += n > 1 ? eng::format("%s ×%d", id, n) : id;
    }
    return out;
}

// Joins a frame's lines with "｜". The frame number counts from 0, so frame 2 is the third picture.
// The drop applies only while the frame has exactly three lines: {a, b, c} gives "a｜c", but a
// fourth line in the table would let all of them through.
std::string lines_text(const std::string& cut, int frame, const std::vector<std::string>& lines) {
    // Two frames keep their middle line for the cutscene alone: it names what
    // the picture must not give away.
    const bool drop_middle = lines.size() == 3 && ((cut == "ch4_zengliang_highway" && frame == 2) ||
                                                   (cut == "ch5_xiaolong_werewolf" && frame == 0));
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (drop_middle && i == 1) continue;
        if (!out.empty()) out += "｜";
        out += lines[i];
    }
    return out;
}

}  // namespace

// Builds the whole list in memory before it opens the output, then returns 0, or 1 when the file
// can't be opened, written or closed. Arguments other than --out= are ignored, and the last --out=
// wins.
int main(int argc, char** argv) {
    std::string out = eng::source_path("docs/art-prompts.txt");
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--out=", 0) == 0) out = a.substr(6);
    }
    std::vector<std::string> L = {"《砂潮边境》过场 CG 生图提示词清单",
                                  "落盘路径 assets/art/cg/<过场id>/<两位序号>.png，尺寸 1280x720。",
                                  "",
                                  "【通用风格前缀】",
                                  STYLE,
                                  "【Style (EN)】",
                                  STYLE_EN,
                                  "【Negative】",
                                  NEG,
                                  "",
                                  std::string(60, '=')};
    // Runs on through all the cutscenes, while the number in the file name starts again at 0 for
    // each: after a four-frame first cutscene, the next frame is headed [05] but names 00.png.
    int n = 0;
    for (const StoryCutscene& cut : StoryCGData::scenes()) {
        L.push_back("");
        L.push_back(eng::format("## %s（%d 格）", cut.id, int(cut.frames.size())));
        const auto hints = HINTS.find(cut.id);
        for (int i = 0; i < int(cut.frames.size()); ++i) {
            const StoryFrame& f = cut.frames[size_t(i)];
            // Hints pair with frames by position, so inserting a frame in the cutscene table
            // shifts the pictures after it unless HINTS changes too. A frame past the last hint,
            // or a cutscene with no entry, uses its subtitle instead: with three hints, i = 3
            // fails the test.
            const bool hinted = hints != HINTS.end() && i < int(hints->second.size());
            L.push_back("");
            L.push_back(eng::format("--- [%s] assets/art/cg/%s/%s.png", two(++n), cut.id, two(i)));
            L.push_back("标题: " + f.title + " / 副题: " + f.sub);
            L.push_back("调色板: " + f.tone + "    出场: " + cast_text(f.cast));
            L.push_back("图内台词: " + lines_text(cut.id, i, f.lines));
            L.push_back(std::string("提示词: ") + STYLE + "。" + (hinted ? hints->second[size_t(i)] : f.sub.c_str()));
        }
    }
    // Binary mode keeps each "\n" a single byte on every platform. Opening empties an existing
    // list at once, so a write that fails later doesn't leave the old one behind.
    std::FILE* file = std::fopen(out.c_str(), "wb");
    if (!file) {
        std::printf("[art-prompts] 写不出去: %s\n", out.c_str());
        return 1;
    }
    std::string text;
    for (const std::string& l : L) text += l + "\n";
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first in the test so that the file is closed even after a short write. Its own
    // result counts as well, since buffered text may only reach the disk at that point.
    if (std::fclose(file) != 0 || !ok) {
        std::printf("[art-prompts] 写不出去: %s\n", out.c_str());
        return 1;
    }
    std::printf("[art-prompts] 写出 %s：%d 格分镜\n", out.c_str(), n);
    return 0;
}
