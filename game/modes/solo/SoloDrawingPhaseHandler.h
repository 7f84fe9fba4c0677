#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/json/Json.h"

#include <string>

namespace engine {
class Text;
}

namespace quillora {

class DrawingPad;
class DrawingPadV2;

// The drawing screen of a solo turn. The chosen word is written to the player's hand-over node at the first
// finished stroke (the tool panel asks through DrawingPadHooks), so the server knows it before the drawing arrives.
// Submitting saves the drawing's picture, asks for confirmation, saves the drawing document, optionally writes a
// copy of the drawing into the database (metadata switch featureControl.writeDrawingToFirebase), and sends both
// files with the drawing's statistics in one "drawingDone". A local file that cannot be written stops the
// submission with a toast, so nothing is ever sent from a stale or missing file.
class SoloDrawingPhaseHandler : public engine::Singleton<SoloDrawingPhaseHandler> {
public:
    // Scene data.
    engine::Ref<engine::Text> TextMyWord;
    engine::Ref<engine::Text> TextName;
    engine::Ref<engine::GameObject> GoBtnSubmitDrawing;
    engine::Ref<engine::GameObject> GoPopupDrawingSubmitted;
    engine::Ref<engine::GameObject> GoContainerBuyVipPass;

    // The word write was confirmed by the database.
    bool isWordWritten = false;

    static constexpr float kSubmitButtonHiddenSeconds = 2;
    static constexpr float kConfirmationDelaySeconds = 0.2f;
    static constexpr float kSubmitDelaySeconds = 0.1f;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Sets <RoomPath>/lastDrawingData/<own uid>/word to the word; isWordWritten once the write completes.
    void WriteWord();
    // The submit button.
    void BtnConfirmSubmitClicked();
    void ShowConfirmSubmissionPopup();
    void EnableSubmitButton();
    // "Submit" of the confirmation question.
    void SubmitDrawing();
    void SubmitDrawingDelayed();
    // The "drawingDone" reply.
    void DrawingSubmitted(const std::string& reply);
    void BtnCloseDrawingSubmittedPopup();

private:
    void ShowSubmittedPopup();
    void SendDrawing(const engine::Json& details);
    void RenameLocalFiles(const std::string& drawingId);
    void StopWithTryAgain();
    static DrawingPad* Panel();
    static DrawingPadV2* Canvas();

    bool isShownOnce = false;
};

} // namespace quillora
