#pragma once

#include "game/drawing/DrawingData.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

#include <array>
#include <memory>

namespace quillora {

class DrawingPadV2;

// The replay player of a solo pad, on the canvas object. The guessing pad replays the opponent's drawing point by
// point at the pace it was drawn (at most one point per frame), with a fast-forward button for drawings longer than
// 5 s; the reward pad draws the player's own drawing at once. The drawing comes from Globals::SoloRoomDetails once
// its availability flag is set; its replay cursor lives in the drawing record, so one record is replayed once.
class SoloDrawOpponentDrawing : public engine::Singleton<SoloDrawOpponentDrawing> {
public:
    enum class DrawingPadType { Reward = 0, Guess = 1 };

    // Scene data.
    DrawingPadType drawingPadType = DrawingPadType::Guess;
    engine::Ref<engine::GameObject> GoBtnFastForward;
    // Factor applied to stored points before the canvas takes them.
    float scalingFactor = 1;

    // Replay state.
    std::shared_ptr<DrawingData> drawingData;
    bool isDrawingDataAvailable = false;
    bool allDone = false;
    bool isFastForwarding = false;
    int lineIndexToDraw = 0;
    int positionCount = 0;
    bool newLineToDraw = true;
    float waitTime = 0.1f;
    float timer = 0;
    // The preset thicknesses that older drawings stored; they replay 0.74 times as thick.
    static constexpr std::array<float, 4> presetBrushThickness{0.05f, 0.1f, 0.2f, 0.4f};

    static constexpr float kPollSeconds = 0.2f;
    static constexpr float kStartDelaySeconds = 1;
    static constexpr float kFastForwardButtonSeconds = 5;
    static constexpr float kOnePointStrokeSeconds = 0.2f;
    static constexpr float kGuessBrushModifier = 0.74f;
    static constexpr float kRewardBrushModifier = 0.592f;
    static constexpr float kPresetThicknessFactor = 0.74f;

    void Start() override;
    void Update() override;

    // The correct answer: the rest of the drawing at once, without the button.
    void CompleteDrawing();
    void BtnFastForwardClicked();
    // Starts replaying this drawing: its canvas colour, then its first stroke from the record's replay cursor.
    void ReplayDrawing(std::shared_ptr<DrawingData> drawing);

    // Whether a stored thickness is one of the presets within float tolerance (relative 1e-6, or 8 times the
    // smallest positive float near 0).
    static bool IsPresetThickness(float thickness, float preset);

private:
    void WaitForDrawing();
    void BeginReplay();
    void ShowFastForwardButton();
    void DrawNextPoint(bool fastForward);
    void SetUpNextLine();
    DrawingPadV2* Canvas();

    int polls_ = 0;
};

} // namespace quillora
