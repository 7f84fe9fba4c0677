#include "game/scenes/GamePlaySoloContainers.h"

#include "game/drawing/DrawingPadV2.h"
#include "game/scenes/DrawingPadTemplate.h"
#include "game/scenes/Widgets.h"


#include <string>

namespace quillora::scenes {

namespace {

using engine::GameObject;

constexpr engine::Color kBackground{0.10f, 0.12f, 0.18f, 1};

// A container: a full-screen backdrop with the screen's title along the top.
GameObject& Container(GameObject& parent, std::string name, std::string title)
{
    GameObject& container = Widgets::Stretched(parent, std::move(name));
    Widgets::AddImage(container, kBackground);
    GameObject& heading = Widgets::Panel(container, "TextHeading", {0.5f, 1}, {0, -260}, {900, 90});
    Widgets::AddText(heading, std::move(title), 48, engine::Color::white);
    return container;
}

// A canvas that only replays, where the drawing screen has its canvas.
engine::Ref<GameObject> ReplayPad(GameObject& parent, const std::string& name)
{
    DrawingPadV2& canvas = BuildCanvasFrame(parent, name + "Container", name);
    canvas.IsUserDrawEnabled = false;
    return engine::Ref<GameObject>(&canvas.gameObject());
}

} // namespace

GameObject& BuildContainerRoomJoinOptions(GameObject& parent)
{
    return Container(parent, "ContainerRoomJoinOptions", "1 vs 1");
}

GameObject& BuildContainerMatchMaking(GameObject& parent) { return Container(parent, "ContainerMatchMaking", "VS"); }

GameObject& BuildContainerSelectWords(GameObject& parent)
{
    return Container(parent, "ContainerSelectWords", "Choose a word");
}

GameObject& BuildContainerDrawingPhase(GameObject& parent, SoloPads& pads)
{
    GameObject& container = Container(parent, "ContainerDrawingPhase", "");
    DrawingPadObjects objects = BuildDrawingPad(container, DrawingPad::GameMode::Solo);
    if (objects.canvas)
        pads.drawingPad = engine::Ref<GameObject>(&objects.canvas->gameObject());
    return container;
}

GameObject& BuildContainerGuessingPhase(GameObject& parent, SoloPads& pads)
{
    GameObject& container = Container(parent, "ContainerGuessingPhase", "");
    pads.guessingPad = ReplayPad(container, "GuessingPad");
    return container;
}

GameObject& BuildContainerClaimDrawReward(GameObject& parent, SoloPads& pads)
{
    GameObject& container = Container(parent, "ContainerClaimDrawReward", "Your drawing was guessed!");
    pads.rewardPad = ReplayPad(container, "RewardPad");
    return container;
}

GameObject& BuildContainerDrawingNotGuessed(GameObject& parent)
{
    return Container(parent, "ContainerDrawingNotGuessed", "Not guessed");
}

} // namespace quillora::scenes
