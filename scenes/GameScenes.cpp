#include "scenes/GameScenes.h"

#include <memory>

#include "scenes/chapters/Classroom/Classroom.h"
#include "scenes/chapters/Corridor/Corridor.h"
#include "scenes/chapters/DecisionRoom/DecisionRoom.h"
#include "scenes/chapters/DormHall/DormHall.h"
#include "scenes/chapters/DormNight/DormNight.h"
#include "scenes/chapters/Finale/Finale.h"
#include "scenes/chapters/Gate/Gate.h"
#include "scenes/chapters/Highway/Highway.h"
#include "scenes/chapters/Library/Library.h"
#include "scenes/chapters/Playground/Playground.h"
#include "scenes/chapters/Prologue/Prologue.h"
#include "scenes/dev/MonsterYard.h"
#include "scenes/dev/StoryStage.h"
#include "scenes/dev/TestLevel.h"
#include "scenes/dev/WeaponYard.h"
#include "scenes/dev/ZombieYard.h"
#include "scenes/levels2d/DeepSea.h"
#include "scenes/levels2d/Mailboxes.h"
#include "scenes/levels2d/MindHub.h"
#include "scenes/levels2d/Penalty.h"
#include "scenes/levels2d/Theater.h"
#include "scenes/levels2d/werewolf/Werewolf.h"
#include "scenes/screens/Ending.h"
#include "scenes/screens/Lobby.h"
#include "scenes/screens/Room.h"
#include "scenes/screens/Title.h"
#include "scripts/flow/SceneRegistry.h"
#include "scripts/kit3d/Build.h"

void register_game_scenes() {
    // `files` are read ahead on the loader thread while the loading screen shows.
    SceneRegistry::add(Title::PATH, [] { return std::make_unique<Title>(); }, {"assets/ui/title_bloodmoon.png"});
    // Online play's lobby and room (closed in this edition: the notice, and the way back).
    SceneRegistry::add(Lobby::PATH, [] { return std::make_unique<Lobby>(); });
    SceneRegistry::add(Room::PATH, [] { return std::make_unique<Room>(); });
    // The road of the story.
    SceneRegistry::add(Prologue::PATH, [] { return std::make_unique<Prologue>(); });
    SceneRegistry::add(DormHall::PATH, [] { return std::make_unique<DormHall>(); });
    SceneRegistry::add(Classroom::PATH, [] { return std::make_unique<Classroom>(); });
    // The older road that saves still reach: the corridor building leads to the library.
    SceneRegistry::add(Corridor::PATH, [] { return std::make_unique<Corridor>(); });
    // The blood-moon night in room 302 leads to the story finale.
    SceneRegistry::add(DormNight::PATH, [] { return std::make_unique<DormNight>(); });
    // The building is read ahead while the loading screen shows.
    SceneRegistry::add(Library::PATH, [] { return std::make_unique<Library>(); },
                       {Build::LIBRARY_MODEL_PATH, "assets/models/env/library/scene.bin"});
    // The arena: the old road's final chapter, and the endless mode when the
    // game state's free mode is on (on the map of its selected_map).
    SceneRegistry::add(Finale::SCENE_PATH, [] { return std::make_unique<Finale>(); });
    // The punishment run after a spent doorplate or a capture.
    SceneRegistry::add(Penalty::PATH, [] { return std::make_unique<Penalty>(); });
    // The mind trials' hub between the library and the highway, and its three trials.
    SceneRegistry::add(MindHub::PATH, [] { return std::make_unique<MindHub>(); });
    SceneRegistry::add(DeepSea::PATH, [] { return std::make_unique<DeepSea>(); });
    SceneRegistry::add(Theater::PATH, [] { return std::make_unique<Theater>(); });
    SceneRegistry::add(Mailboxes::PATH, [] { return std::make_unique<Mailboxes>(); });
    // The road after the mind trials: the highway, the werewolf table between
    // it and the decision room, the playground, the gate and the ending screen.
    SceneRegistry::add(Highway::PATH, [] { return std::make_unique<Highway>(); });
    SceneRegistry::add(Werewolf::PATH, [] { return std::make_unique<Werewolf>(); });
    SceneRegistry::add(DecisionRoom::PATH, [] { return std::make_unique<DecisionRoom>(); });
    SceneRegistry::add(Playground::PATH, [] { return std::make_unique<Playground>(); });
    SceneRegistry::add(Gate::PATH, [] { return std::make_unique<Gate>(); });
    SceneRegistry::add(Ending::PATH, [] { return std::make_unique<Ending>(); });
}

void register_developer_scenes() {
    // Developer stage of the dialogue, choices, rule cards and pause menu.
    SceneRegistry::add(StoryStage::PATH, [] { return std::make_unique<StoryStage>(); });
    // Developer fixture, opened with --scene=scenes/TestLevel.
    SceneRegistry::add(TestLevel::PATH, [] { return std::make_unique<TestLevel>(); });
    // Developer corridor of the lantern monster, opened with --scene=scenes/MonsterYard.
    SceneRegistry::add(MonsterYard::PATH, [] { return std::make_unique<MonsterYard>(); });
    // Developer arena of zombie waves, opened with --scene=scenes/ZombieYard.
    SceneRegistry::add(ZombieYard::PATH, [] { return std::make_unique<ZombieYard>(); });
    // Developer weapon range, opened with --scene=scenes/WeaponYard.
    SceneRegistry::add(WeaponYard::PATH, [] { return std::make_unique<WeaponYard>(); });
}
