#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace quillora::scenes {

// The seven full-screen containers of "GamePlaySolo", one builder each, so that every screen's own objects go into
// its own function. Each makes one stretched child of parent named after the container (without the "Go" prefix of
// the controller's field) and returns it; the scene builder hides them all. The three that hold a drawing pad hand
// the pad back for SceneHandler::GoDrawingPads.
struct SoloPads {
    // The drawing turn's canvas ("DrawingPadV2" with the solo tool panel).
    engine::Ref<engine::GameObject> drawingPad;
    // The replay canvases of the guessing turn and of the reward screen: "GuessingPad" and "RewardPad", canvases
    // without a tool panel that take no drawing from the player.
    engine::Ref<engine::GameObject> guessingPad;
    engine::Ref<engine::GameObject> rewardPad;
};

// "ContainerRoomJoinOptions": the lobby.
engine::GameObject& BuildContainerRoomJoinOptions(engine::GameObject& parent);
// "ContainerMatchMaking": the versus screen.
engine::GameObject& BuildContainerMatchMaking(engine::GameObject& parent);
// "ContainerSelectWords": word choice.
engine::GameObject& BuildContainerSelectWords(engine::GameObject& parent);
// "ContainerDrawingPhase": the drawing turn, with the canvas and the solo tool panel.
engine::GameObject& BuildContainerDrawingPhase(engine::GameObject& parent, SoloPads& pads);
// "ContainerGuessingPhase": the guessing turn, with its replay canvas.
engine::GameObject& BuildContainerGuessingPhase(engine::GameObject& parent, SoloPads& pads);
// "ContainerClaimDrawReward": the draw reward, with its replay canvas.
engine::GameObject& BuildContainerClaimDrawReward(engine::GameObject& parent, SoloPads& pads);
// "ContainerDrawingNotGuessed": the opponent gave up on the player's drawing.
engine::GameObject& BuildContainerDrawingNotGuessed(engine::GameObject& parent);

} // namespace quillora::scenes
