#pragma once
// Developer shots of online play. The closed lobby is the edition as it
// ships (--scene=scenes/Lobby). The others open online play for the shot
// and play it on the in-process room service, where a second player, 阿青,
// is scripted through her own end of the service:
//   lobby_closed   the closed notice
//   lobby_open     the lobby listing 阿青's locked room and one more
//   room_open      the room screen: 阿青 owns it, we are in it, ready, chatting
//   net_peers      the test yard in a shared game: 阿青's body and name tag
//   room_tips      room_open with the mouse resting on the start button: its hint
//   lobby_tips     lobby_open with the mouse resting on the started room's button
#include <string>

namespace eng {
class SceneTree;
}

class OnlineShots {
public:
    static bool known(const std::string& name);
    static void stage(const std::string& name, eng::SceneTree& tree, int frame, int capture_frame);
};
