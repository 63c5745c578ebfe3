#include "scripts/story/StoryScript.h"

// The chapters play these scripts by index range, so a line must never be
// inserted or removed without moving the ranges in the chapter that plays
// it. The comments mark where each range begins and what the player has
// just done when it plays.
//
// Mood is read from the text: 怕, 别 or a full-width ！ make a frightened
// face, 笑 or 嘿嘿 a smirk. Calm lines therefore avoid those characters.
// Effect lines pick their flash by words: 灯笼 (orange, growl), 断电 or 灯
// (black, thunder), 血月 or 红 (red), 巨 (orange, growl); so an effect line
// only names a lamp when the lights really go out.

namespace {

struct Script {
    const char* id;
    std::vector<std::string> lines;
};

const std::vector<Script>& table() {
    static const std::vector<Script> scripts = {
        {"ch0_typhoon_606",
         {
             // 0–4: the intro, right after the opening cutscene (replayed
             // from 0 by the phone after a resumed start).
             "【2019 年 · 台风夜 · 临海大学 7 号楼 606】",
             "【雨砸在窗上，一阵紧过一阵】",
             "潘子：整栋楼的人都回家了，就剩我们三个。",
             "曾亮：宿管下午也走了，说台风天没人查寝。",
             "小龙：那今晚这一层楼，就归我们了。",
             // 5–22: after the typhoon notice card from the phone. The
             // closing sequence (the power failing) starts right after 22.
             "潘子：通知你也看见了，学校不让出门。",
             "曾亮：想出也出不去，楼下的大门早就锁了。",
             "小龙：整栋楼一点声音都没有，连隔壁的空调都停了。",
             "潘子：空楼就是这样。你越听，它越安静。",
             "【风从门缝里挤进来，拖出一声很长的“小——龙——”】",
             "小龙：你们听见没有？有人在喊我！",
             "曾亮：是风。台风天的风会学人说话，我妈说的。",
             "潘子：嘿嘿，那它学的是你的名字，不是我的。",
             "曾亮：别拿这个开玩笑。它要是再喊，谁都别答应。",
             "小龙：好，不答应。可风怎么会知道我叫什么？",
             "潘子：行了行了，越说越瘆人。来，打牌。",
             "曾亮：最后一局。打完就睡，明天还得抢票回家。",
             "潘子：最后一局，输的人明早下楼买泡面。",
             "小龙：我来洗牌。……怎么少了一张？",
             "曾亮：地上找找，刚才数的还是五十四张。",
             "潘子：不找了，少一张照样打。反正今晚也没人查。",
             "小龙：……窗外那盏路灯，好像又亮了一点。",
             "潘子：看牌，不看窗外。该你出了。",
             // 23–31: the lights have just gone out; the last game of cards
             // goes on by the light of the phones.
             "小龙：停电了！手机，快开手电！",
             "潘子：别慌，跳闸而已。牌还在桌上，接着打。",
             "【黑暗里，三部手机的光照着那张旧桌子】",
             "曾亮：这张桌子比我们三个都老。桌面上刻着字，我一直没看懂。",
             "潘子：打牌就打牌。问你们个事 —— 要是真被困在这儿出不去，你们怎么办？",
             "小龙：我就待在原地，等有人来找。",
             "潘子：我跟着你们。你们去哪，我就去哪。",
             "曾亮：我就一直往前走，走到看见出口为止。",
             "小龙：出口？这是宿舍，又不是迷宫。",
             // 32–46: after the lantern drifted to the window and the
             // "ch0_invert" cutscene; the room turns over right after 46.
             "【断电后的第十分钟，三部手机同时没了信号】",
             "曾亮：没信号了。连学校的预警短信都刷不出来。",
             "潘子：台风把基站刮倒了吧……小龙，你站着别动。",
             "小龙：怎么了？",
             "潘子：你身后。窗户外面。",
             "【窗外的灯笼贴上了玻璃】",
             "小龙：那不是路灯……它在呼吸！",
             "曾亮：它在转。它一转过来，屋里的影子全倒了！",
             "潘子：别看它！谁都别看它！",
             "【脚下的地板，慢慢翻了过来】",
             "小龙：地板在翻……桌子、床、柜子，全在往上掉！",
             "曾亮：抓住东西！抓住什么都行！",
             "【四面墙一起倒了下去，变成了天】",
             "潘子：天……在我们脚底下。",
             "小龙：抓紧了 —— 要翻过去了！",
             // 47–48: the room has turned over; the fade to the hall follows.
             "小龙：屋里的东西一样都没少……变了的，只有外面。",
             "【旋转停了。窗外只剩一只暗红色的月亮】",
         }},
        {"ch1_dorm_hall",
         {
             // 0–11: the intro after the "ch1_dorm_hall" cutscene; the three
             // step out into the inverted sixth-floor hall.
             "【楼道尽头亮起一排绿光，一截一截朝这边亮过来】",
             "潘子：灯……自己亮了？",
             "曾亮：没人按开关。整条楼道都是绿的。",
             "【墙上爬满了藤，一直垂到地上】",
             "小龙：这是我们住的六楼。窗、门、墙上的水渍，全都一样。",
             "潘子：一样是一样，就是……倒过来了。",
             "【窗外的雨，正往天上落】",
             "曾亮：雨在往上走。我们是不是还在翻过来的那间屋子里？",
             "小龙：门牌看着倒是正常的，601、602……",
             "潘子：正常才奇怪。整间屋子都翻过去了，这里凭什么正常？",
             "曾亮：什么都不要碰。沿着楼道走，找楼梯。",
             "小龙：好。都跟紧，谁也不许掉队。",
             // 12–19: the first trigger (past door 2); a voice calls from the
             // end of the hall. The note becomes "prologue_notice" after 19.
             "「小龙——」楼道尽头，有人喊了一声你的名字。",
             "小龙：谁在那边？是宿管吗？",
             "曾亮：别答应！也别回头，就往前看！",
             "潘子：那声音……跟你一模一样。",
             "小龙：是我的声音？怎么会是我自己的声音？",
             "曾亮：所以才不能答应。台风夜喊你名字的，不会是人。",
             "【墙上有张纸条，被风吹得哗哗直响】",
             "潘子：墙上贴着东西。小龙，你离得近，撕下来看看。",
             // 20–25: after the card; its writing comes through from the back.
             "小龙：上面的字……是反着写的。",
             "曾亮：不是写反了，是从纸的另一面写的。墨透过来了。",
             "【纸条背面的字，在绿光里慢慢渗了出来】",
             "潘子：正面写着「不要回应楼道里的呼唤」，还有「不要随意回头」。",
             "小龙：那背面呢？背面写的什么？",
             "曾亮：这里看不清。得换个角度看……像看镜子那样。",
             // 26–33: the second trigger (z −12); the growl has just sounded.
             // "shadow_rule" follows 33.
             "【墙上的字自己动了起来，一笔一笔地爬】",
             "潘子：字在动！它在自己改字！",
             "曾亮：它在往下写……是第一条规则。",
             "【一行字浮在墙上：虚影 · 观察记录】",
             "小龙：「楼道里有一个没有脸的影子。」后面就没了。",
             "曾亮：只写了一半。剩下那一半，在背面。",
             "潘子：又是背面。这鬼地方的真话，全写在背面？",
             "小龙：那就把它撕下来，看它的背面。",
             // 34–40: after the card; then the hint about 2D and crouching.
             "曾亮：正面看不见背面。得把世界压扁了看 —— 压成一张纸。",
             "潘子：压扁？你是说……换成 2D？",
             "小龙：试试。反正这里什么都是反的。",
             "【身后响起光脚踩在积水里的声音】",
             "潘子：你们听……我们停，它也停。",
             "曾亮：我们走一步，它跟一步。别回头，千万别回头。",
             "小龙：它就在后面！可我什么都看不见。",
             // 41–52: the third trigger (z −18.5), near the far end.
             // "room_rule" follows 52.
             "潘子：我们停下了……它还在走。",
             "曾亮：脚步声越过我们了。它在前面。",
             "【一个没有脸的影子，从墙里慢慢走了出来】",
             "小龙：它是半透明的……没有脸，也没有眼睛。",
             "潘子：打得过吗？拿手电砸它？",
             "曾亮：别犯傻。手电砸过去，会直接穿过它。它打不着，也打不死。",
             "小龙：它没有眼睛，那它靠什么找人？",
             "曾亮：靠听。跑起来脚步重，它一下就能听见。",
             "【头顶的一盏灯灭了】",
             "潘子：灯灭了……是它从底下走过去了？",
             "小龙：灯灭的地方，就是它刚走过的地方。",
             "曾亮：出口在楼道尽头。蹲低，放轻，一步一步走过去。",
             // 53–59: after the card; the stair light comes on after 59.
             "小龙：门上刻着：「本层共有七间宿舍：601 至 607。」",
             "潘子：七间？可我一路数过来，是八扇门。",
             "曾亮：我也数了，八扇。",
             "【门牌上的数字，在眼角里跳了一下】",
             "小龙：刚才那块门牌还是 603，一走过去，字就反了。",
             "潘子：这层楼在跟我们玩数数。",
             "曾亮：别数了，越数越多。楼梯就在尽头。",
             // 60–66: at the open stair door, before the fade to the classroom.
             "潘子：那边还有一扇门，也写着 606。",
             "小龙：我们住的就是 606。可这一层，有两个 606。",
             "【又一扇 606 从墙里长了出来】",
             "曾亮：它在复制。这条楼道照着自己，一遍一遍地抄。",
             "潘子：再待下去，就分不清哪扇门是真的了。",
             "小龙：下楼吧。门上写着「考」，那就去考。",
             "曾亮：走吧。别让它抄到我们三个身上。",
             // 67–83: the walk down the stairwell. No chapter plays it; it is
             // kept so a longer hand-over to the classroom can use it.
             "潘子：这楼梯怎么一直往下，走不到头？",
             "曾亮：数台阶。一层十八级，数到第十九级就停。",
             "小龙：……十六、十七、十八。",
             "潘子：十九。还有第十九级。",
             "曾亮：那就不是往下走了。是往反面走。",
             "小龙：墙上的牌子变了：「考场 · 楼下」。",
             "潘子：楼下是教学楼？宿舍楼底下哪来的教学楼？",
             "曾亮：这里是反的。宿舍的楼下，也可以是教室。",
             "小龙：你们还记得高考那天吗？也是下着大雨。",
             "潘子：记得。你那天忘带准考证，还是我骑车回去拿的。",
             "曾亮：这回可没人能回去拿了。",
             "小龙：那就什么都不落下。手电、可乐、规则，全都带好。",
             "潘子：规则那几张纸，我怎么觉得越揣越沉。",
             "曾亮：因为背面还没读完。",
             "小龙：门就在下面。门缝里透出一股粉笔灰的味道。",
             "潘子：考试……我最怕考试了。",
             "曾亮：那就当成最后一场考试。考完，我们回家。",
         }},
        {"ch2_classroom_exam",
         {
             // 0–5: right after the "ch3_classroom" cutscene; the three stand
             // in the classroom that was set up wrong.
             "【粉笔灰浮在半空里，一直落不下来】",
             "潘子：这是……我们高三那间教室？",
             "曾亮：桌椅的位置一样，墙上的钟也一样。可哪里都不对劲。",
             "小龙：课桌全朝着后墙，讲台挪到了最后一排。",
             "潘子：像有人把整间教室倒着摆了一遍。",
             "曾亮：黑板上有字。先看清楚写的是什么，再动手。",
             // 6–11: after the "classroom_rule" card.
             "小龙：「一切与现实相反」……那现实里是什么样子，我们都记得。",
             "潘子：考的是记性？这个我在行。",
             "曾亮：正面写的都是须知。题目不在这一面。",
             "【讲台旁边那个人，从进门起就没有动过】",
             "小龙：那个人……是监考吗？",
             "曾亮：不管他是谁，先答题。答错了，这间教室会记住的。",
             // 12–15: the dismissal, before the narrator's line.
             "潘子：钟走对了，讲台回到门口，桌子也都转过来了。",
             "曾亮：这间教室，总算是我们记得的样子了。",
             "小龙：可是……那个人还站在那儿。",
             "【黑板上的粉笔字，一笔一笔地淡了下去】",
         }},
        {"ch4_zengliang_highway",
         {
             // 0–6: the intro after the chapter card; "highway_rule" follows.
             "【一条笔直的公路，一眼望不到头。路上只有曾亮一个人】",
             "曾亮：小龙？潘子？",
             "曾亮：……连回声都没有。连风都没有。",
             "【远处浮出一栋平房，门开着，屋里透出暖黄的光】",
             "曾亮：有房子。门还开着。",
             "曾亮：跑过去。跑到那里，就能出去。",
             "曾亮：你们等我。我先过去看看，马上回来找你们。",
             // 7–12: after the card, before the player is free to run.
             "【路在脚下一截一截地变长，路牌每过一段就换一次字】",
             "曾亮：又是「房子 3km」。我明明已经跑了好几公里。",
             "【手臂开始发抖，衣服一点一点松了下来】",
             "曾亮：手上的纹路……怎么变深了？",
             "曾亮：看看手机。至少能照照自己现在是什么样子。",
             "【黑屏里映出一张脸，两鬓已经花白】",
             // 13–16: the first chase (the house jumped away). The stranger
             // speaks as 曾亮B, whose plate reads ？？？.
             "曾亮：那不是我。屏幕里那张老脸，不是我！",
             "曾亮：为什么我越跑越老，却一步都没靠近？",
             "【路边站着一个穿着曾亮衣服的人，像一面没有框的镜子】",
             "曾亮B：停下来吧。不用再跑了。",
             // 17–25: talking with the mirror self; the card turns to its back
             // after 25.
             "曾亮：你是谁？为什么穿着我的衣服？",
             "曾亮B：我是跑完了的那个你。",
             "曾亮B：我到过出口。脸留在了这条路上，人没能出去。",
             "曾亮：我不信。我要到那栋房子里去，出口就在那儿！",
             "曾亮B：那你接着跑。我在这里，等你跑完。",
             "【路边一个接一个站出了曾亮，一个比一个老】",
             "曾亮B：记住 —— 回头看的人，就会变成我们。",
             "曾亮：出口。出口。出口就在前面。",
             "曾亮：出口……出口……我怎么只记得这两个字了？",
             // 26–39: the walk back and meeting the others at the road's
             // start. No chapter plays it yet; the highway ends on its own
             // closing lines and goes straight to the werewolf table.
             "【曾亮转过身，朝来的方向走了回去】",
             "曾亮：往回走……原来这么费劲。",
             "【路牌上的数字，一块接一块地暗了下去】",
             "潘子：曾亮，这边。我们一直在路口等你。",
             "小龙：你的头发……怎么白了一半？",
             "曾亮：跑出来的。追着出口跑，跑一段，老一截。",
             "潘子：那你为什么不停下来？",
             "曾亮：停不下来。那栋房子一直在前面，我总以为再跑一步就到了。",
             "小龙：后来呢？",
             "曾亮：后来有个我跟我说，回头的人会变成他。",
             "曾亮：可我还是回头了。出口一直在我身后。",
             "【公路在三个人身后卷了起来，像一张被收走的纸】",
             "潘子：走吧。下一关，不知道又轮到谁。",
             "小龙：轮到谁，都一起走。",
         }},
        {"ch5_xiaolong_werewolf",
         {
             // Xiaolong's trial at the life boxes, told before the werewolf
             // table. No chapter plays it: the werewolf game speaks its own
             // intro. It agrees with that game: the activity room of
             // building 7, one box (one role) each, a lost game starts over.
             "【七号楼活动室。长桌上摆着五只生命盒，盒心透着红光】",
             "小龙：这就是……生命盒？",
             "子涵：每只盒子里，装着一个人今晚的身份。",
             "小龙：你是谁？我们之前见过吗？",
             "子涵：我叫子涵，住 302。我们那一组，比你们早进来一轮。",
             "小龙：你们也是台风夜被困进来的？",
             "子涵：嗯。我们那组有人是狼，一直到最后，都没人认出来。",
             "【窗外的血月，慢慢爬上了窗台】",
             "子涵：血月一出来，就会有人异变。",
             "小龙：异变成什么？",
             "子涵：狼。它披着你最熟悉的人的样子，坐在你旁边。",
             "小龙：那要怎么分出来？",
             "子涵：开盒子。可每个人只能开一次 —— 看过自己的，就别再看。",
             "【五只盒子同时亮了一下，像在呼吸】",
             "小龙：盒盖上刻着三个字：「挑一个」。",
             "子涵：挑错了，一切从头再来。挑对了……也不一定能活。",
             "小龙：你怕吗？",
             "子涵：怕。我说话很小声，吵起来的时候，没人听得见我。",
             "小龙：那你说，我听。",
             "【子涵的影子，在桌面上裂成了两半】",
             "子涵：小龙……如果我就是那只狼，你会投我出去吗？",
             "小龙：我会把票攥到最后一刻。",
             "【盒子一只接一只地打开了】",
             "小龙：狼不会写在脸上。那就看票，不看脸。",
         }},
        {"ch6_panzi_choice_room",
         {
             // 0–12: the intro after the chapter card; "decision_rule"
             // follows. The player has not pushed a door yet, so Panzi only
             // says what he expects to find behind his own.
             "【一间六面都是门的房间。每扇门上，都写着一个名字】",
             "潘子：每一扇门，都是一个人的命。",
             "潘子：那扇是小龙的，那扇是曾亮的……那扇，是我自己的。",
             "【门缝后面的光一明一暗，像在呼吸】",
             "潘子：我一直是跟在后面的那个。",
             "【跟了一路的人，第一次站到了门前】",
             "潘子：排队我站最后，打架我躲最后，连拍毕业照都站最后一排。",
             "潘子：现在，没有后面可以站了。",
             "【潘子把手按在写着自己名字的那扇门上】",
             "潘子：我不想死在这里。",
             "潘子：可我更不想你们死在这里。",
             "潘子：推开它，里面大概是一面镜子。镜子里的我，不会回头。",
             "潘子：……其实，我早就选好了。",
             // 13–14: after the mirror behind his door. Not played: the room
             // closes on its own narrator line.
             "【镜子里的潘子，第一次看着自己的眼睛】",
             "潘子：原来我怕的从来不是门后面的东西，是我自己。",
         }},
        {"ch7_playground_bloodmoon",
         {
             // 0–5: the intro after the chapter card; the loudspeaker cue
             // (a blip and a pale flash) plays after 5.
             "【三个人又站在了被雨泡透的操场上】",
             "【血月升起来，把一切都染成了铁锈红】",
             "小龙：我们三个……都出来了。",
             "曾亮：头发白了一半，不过还站得住。",
             "潘子：别高兴得太早。",
             "【广播里响起一个声音，不属于任何一个人】",
             // 6–26: the broadcast; "bloodmoon_notice" follows, then Panzi
             // steps back and the player walks to the door. Lines 6 and 9
             // carry their name in the text on purpose (the colon stands
             // beyond the speaker limit), so they show under 旁白 with the
             // name part visible: Jiyuan over the loudspeaker, and Pan Bowen
             // as a recording.
             "纪元（广播）：恭喜你们，单人试炼全部通过。",
             "纪元：我是执剑人。前后两座校园的平衡，由我来守。",
             "纪元：很久以前，我选过一个继任者 —— 潘博文。",
             "潘博文（留影）：我拒绝了。……对不起。",
             "小龙：潘博文？手机里那个声音？",
             "纪元：那是他留下的影子。他拒绝之后，试炼就一遍又一遍地重来。",
             "纪元：每一轮，都是为了选出下一任执剑人。",
             "曾亮：所以那条公路、那些门、那些盒子……全都是考场？",
             "纪元：是。你们已经考完了最后一门单科。",
             "【一页泛黄的旧纸，自己翻了过去】",
             "纪元：出口的最后一条规则 —— 只能有一个人出去。",
             "曾亮：一个人？那剩下的两个呢？",
             "纪元：留下。成为这里的一部分。",
             "小龙：这是要我们自相残杀！",
             "纪元：规则不杀人。杀人的，从来是你们自己。",
             "小龙：我们不会为了一扇门互相动手。",
             "曾亮：对。来的时候三个人，走的时候也三个人。",
             "纪元：门在跑道尽头。去吧，它一直在等你们。",
             "【潘子往后退了一步，从两个人的影子里退了出来】",
             "小龙：潘子？你怎么了？",
             "潘子：没什么。我只是……在找出口。",
         }},
        {"ch8_final_gate",
         {
             // Played whole as the gate's intro; "gate_rule" follows and the
             // player has still to push, flip the plate and push again. So
             // Panzi's question stays open here, and the closing narration
             // tells how every round has ended so far, not how this one ends.
             "【操场尽头，一扇没有门牌号的门立在雨里】",
             "小龙：就是这扇门？连个号码都没有。",
             "纪元：它只放一个人过去。",
             "曾亮：又是这句话。",
             "潘子：小龙，曾亮，你们过来一下。",
             "潘子：规则我翻来覆去读了很多遍。里面有个空子。",
             "小龙：什么空子？",
             "潘子：出口只认一个人。要是另外两个……留在这里，剩下那个就能回家。",
             "曾亮：你是说，拿我们两个，换你一个？",
             "潘子：我只是说规则允许。我没说我要这么做。",
             "【门缝里渗出一线暗红的光】",
             "纪元：规则已经念完了。剩下的，是你们的回答。",
             "【出口的底层规则，启动了】",
             "【门牌轻轻晃了一下，背面好像写着字】",
             "旁白：每一轮走到这扇门前的人里，都会有一个留下。",
             "旁白：其余的人带着全部的记忆回到台风夜，醒来时，雨还没停。",
             "旁白：然后，606 会再住进一组新的考生。",
             "旁白：循环从来没有停过。这一次，轮到你们了。",
         }},
        {"ch9_epilogue",
         {
             // After the gate, back in the real world with Panzi left behind.
             // No chapter plays it; it goes with the "end_loop" cutscene.
             // The newcomer speaks as 新生, whose plate reads ？？？.
             "【台风过境后的第三天。临海大学 7 号楼 606】",
             "小龙：雨停了。宿舍里什么都没变。",
             "曾亮：潘子的床还铺着，桌上的牌还是少一张。",
             "【窗外晴了，天是蓝的】",
             "小龙：他说过，等他学会面对镜子，就回来。",
             "曾亮：那就等。头发白了一半，也等得起。",
             "【有人敲了敲 606 的门】",
             "新生：请问……这里是 606 吗？我是新分来的。",
             "新生：宿管说，这间一直空着，没人愿意住。",
             "【门背后的牌子上，倒着的字一闪而过】",
         }},
    };
    return scripts;
}

}  // namespace

const std::vector<std::string>* StoryScript::find(const std::string& id) {
    for (const Script& s : table()) {
        if (id == s.id) return &s.lines;
    }
    return nullptr;
}

const std::vector<std::string>& StoryScript::ids() {
    static const std::vector<std::string> out = [] {
        std::vector<std::string> v;
        for (const Script& s : table()) v.emplace_back(s.id);
        return v;
    }();
    return out;
}
