/*
 * Moves a stored drawing onto the pad in stages: a repeating poll waits for the room details to
 * flag a drawing, a delayed call fetches the record, and Update then draws points until allDone is
 * set. SetUpNextLine chooses a stroke and loads its brush and wait time; DrawNextPoint uses up its
 * points and then calls SetUpNextLine again. ReplayDrawing must come before any drawing step,
 * because it supplies the record and prepares the first stroke.
 */
#include "game/modes/solo/SoloDrawOpponentDrawing.h"

#include "game/drawing/DrawingPadV2.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillora {

namespace {

constexpr const char* kDeletedColor = "DELETED";

} // namespace

// The tolerance grows with the larger value: near 0.2 it is about 0.0000002, so a thickness that
// lost its last digit in storage still matches while 0.2001 does not. The tiny lower bound keeps
// the strict comparison true when both values are 0.
bool SoloDrawOpponentDrawing::IsPresetThickness(float thickness, float preset)
{
    const float largest = std::max(std::fabs(thickness), std::fabs(preset));
    const float tolerance = std::max(largest * 0.000001f, std::numeric_limits<float>::denorm_min() * 8);
    return std::fabs(thickness - preset) < tolerance;
}

DrawingPadV2* SoloDrawOpponentDrawing::Canvas() { return gameObject().GetComponent<DrawingPadV2>(); }

void SoloDrawOpponentDrawing::Start()
{
    if (GoBtnFastForward)
        GoBtnFastForward->SetActive(false);
    // Invocations go on while a popup parks the pad, so the drawing is still taken when it arrives meanwhile.
    InvokeRepeating("WaitForDrawing", 0, kPollSeconds, [this] { WaitForDrawing(); });
}

void SoloDrawOpponentDrawing::WaitForDrawing()
{
    const auto& room = Globals::SoloRoomDetails;
    const bool guess = drawingPadType == DrawingPadType::Guess;
    if (!(guess ? room.IsDrawingDataForGuessingAvailable : room.IsDrawingDataForRewardAvailable)) {
        // With a poll every 0.2 s, this logs on the first miss and then about every 2 s.
        if (polls_ % 10 == 0)
            Utils::LogProd(guess ? "Waiting for guessing drawing data" : "Waiting for reward drawing data");
        ++polls_;
        return;
    }
    // Without this cancel, each later poll would find the flag still set and schedule another
    // replay of the same record.
    CancelInvoke("WaitForDrawing");
    Invoke("BeginReplay", kStartDelaySeconds, [this] { BeginReplay(); });
}

void SoloDrawOpponentDrawing::BeginReplay()
{
    // The record is looked up only now, after the start delay, so a drawing stored during that
    // second is the one replayed.
    const auto& room = Globals::SoloRoomDetails;
    const bool guess = drawingPadType == DrawingPadType::Guess;
    std::shared_ptr<DrawingData> drawing = guess ? room.DrawingDataForGuessing : room.DrawingDataForReward;
    if (!drawing) {
        Utils::LogError("The drawing to replay is marked available but missing");
        return;
    }
    ReplayDrawing(std::move(drawing));
}

// Update does nothing until isDrawingDataAvailable is set here. The closing SetUpNextLine may set
// allDone at once, when the record has no strokes left to draw.
void SoloDrawOpponentDrawing::ReplayDrawing(std::shared_ptr<DrawingData> drawing)
{
    drawingData = std::move(drawing);
    isDrawingDataAvailable = true;
    allDone = false;
    if (drawingPadType == DrawingPadType::Guess && drawingData->TotalDrawingTime > kFastForwardButtonSeconds)
        Invoke("ShowFastForwardButton", kFastForwardButtonSeconds, [this] { ShowFastForwardButton(); });
    if (DrawingPadV2* canvas = Canvas())
        canvas->DrawCanvasColor(drawingData->CanvasColorCode);
    SetUpNextLine();
}

void SoloDrawOpponentDrawing::ShowFastForwardButton()
{
    // The delayed call can fire after the replay has ended or been sped up, so both states are
    // checked again.
    if (GoBtnFastForward && !allDone && !isFastForwarding)
        GoBtnFastForward->SetActive(true);
}

void SoloDrawOpponentDrawing::Update()
{
    if (!isDrawingDataAvailable || allDone)
        return;
    if (drawingPadType == DrawingPadType::Guess && !isFastForwarding) {
        timer += engine::Time::deltaTime();
        if (timer > waitTime) {
            // Subtracting the wait instead of zeroing the timer keeps the overshoot: with a wait
            // of 0.10 s and a timer at 0.13 s, 0.03 s counts towards the next point, so slow
            // frames do not stretch the replay.
            timer -= waitTime;
            DrawNextPoint(false);
        }
        return;
    }
    while (!allDone)
        DrawNextPoint(true);
    // One texture update serves the whole batch of points drawn in this frame.
    if (DrawingPadV2* canvas = Canvas())
        canvas->UpdateTexture();
}

void SoloDrawOpponentDrawing::DrawNextPoint(bool fastForward)
{
    LineData& line = drawingData->Lines[static_cast<size_t>(lineIndexToDraw)];
    // Closing a stroke is a step of its own: a stroke of 4 points takes 4 drawing steps and a
    // fifth that moves the cursor on and prepares the next stroke.
    if (positionCount >= static_cast<int>(line.Points.size())) {
        ++drawingData->NumLinesDrawnOnUi;
        SetUpNextLine();
        return;
    }
    DrawingPadV2* canvas = Canvas();
    if (!canvas)
        return;
    const LineData::Point& point = line.Points[static_cast<size_t>(positionCount)];
    const float x = static_cast<float>(point.x) * scalingFactor;
    const float y = static_cast<float>(point.y) * scalingFactor;
    const engine::Json* runs = line.FilledPoints ? &*line.FilledPoints : nullptr;
    if (fastForward)
        canvas->DrawPointForViewFastForward(x, y, newLineToDraw, line.OldPaintColor, runs, line.AreaId, scalingFactor);
    else
        canvas->DrawPointForView(x, y, newLineToDraw, line.OldPaintColor, runs, line.AreaId, scalingFactor);
    // Only the first point of a stroke is passed as a new line; later points continue it.
    newLineToDraw = false;
    ++positionCount;
}

void SoloDrawOpponentDrawing::SetUpNextLine()
{
    DrawingData& drawing = *drawingData;
    const int total = static_cast<int>(drawing.Lines.size());
    // Erased strokes stay in the list and are counted as drawn, so the cursor remains a plain list
    // index. With red, DELETED, blue, finishing red makes the cursor 1, and this loop moves it to
    // 2.
    while (drawing.NumLinesDrawnOnUi < total && drawing.Lines[static_cast<size_t>(drawing.NumLinesDrawnOnUi)].ColorCode ==
                                                    kDeletedColor)
        ++drawing.NumLinesDrawnOnUi;
    if (drawing.NumLinesDrawnOnUi >= total) {
        allDone = true;
        if (drawingPadType == DrawingPadType::Guess) {
            CancelInvoke("ShowFastForwardButton");
            if (GoBtnFastForward)
                GoBtnFastForward->SetActive(false);
        }
        return;
    }
    lineIndexToDraw = drawing.NumLinesDrawnOnUi;
    LineData& line = drawing.Lines[static_cast<size_t>(lineIndexToDraw)];
    newLineToDraw = true;
    // A stroke without points still takes one step, like a one-point stroke, instead of a wait without end.
    waitTime = line.Points.size() <= 1 ? kOnePointStrokeSeconds
                                       : line.Duration / static_cast<float>(line.Points.size());
    // The factor is written back into the record, so a preset 0.1 becomes 0.074 before the pad's
    // own brush modifier is applied. Leaving the loop at the first match scales a stroke once per
    // setup. Bot drawings keep their stored thickness.
    if (!drawing.IsBotDrawing) {
        for (float preset : presetBrushThickness) {
            if (IsPresetThickness(line.LineThickness, preset)) {
                line.LineThickness *= kPresetThicknessFactor;
                break;
            }
        }
    }
    if (DrawingPadV2* canvas = Canvas()) {
        canvas->SetDrawMode(line.Type);
        canvas->SetBrushSizeOnThicknessWithModifier(
            line.LineThickness, drawingPadType == DrawingPadType::Guess ? kGuessBrushModifier : kRewardBrushModifier);
        canvas->SetLineColor(line.ColorCode);
        canvas->SetSticker(line.Sticker);
    }
    positionCount = 0;
}

// This only raises the flag; the next Update draws the remaining points. If no drawing has arrived
// yet, the flag stays set and the replay later runs in one go.
void SoloDrawOpponentDrawing::CompleteDrawing()
{
    isFastForwarding = true;
    CancelInvoke("ShowFastForwardButton");
    if (GoBtnFastForward)
        GoBtnFastForward->SetActive(false);
}

// The button is not hidden here; SetUpNextLine hides it once the last stroke is done.
void SoloDrawOpponentDrawing::BtnFastForwardClicked() { isFastForwarding = true; }

} // namespace quillora
