/*
 * Runs a solo drawing turn from the chosen word to the server's reply. Awake lends the word write
 * to the drawing pad through two hooks, and a submission goes no further until that write has set
 * isWordWritten. The stages of submitting are joined by timers and callbacks, so each one checks
 * its own conditions again: picture, question, document, optional database copy, cloud call. The
 * reply then decides whether the local files get the drawing id, the room is announced as deleted
 * or the pad returns for another try.
 */
#include "game/modes/solo/SoloDrawingPhaseHandler.h"

#include "game/account/FirebaseManager.h"
#include "game/drawing/DrawingPad.h"
#include "game/drawing/DrawingPadHooks.h"
#include "game/drawing/DrawingPadV2.h"
#include "game/drawing/UtilsDrawing.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsScenes.h"
#include "game/foundation/UtilsSoloPrefs.h"
#include "game/modes/solo/SoloCloudApis.h"
#include "game/modes/solo/SoloDrawingDetails.h"
#include "game/modes/solo/SoloGamePlayHandler.h"
#include "game/modes/solo/SoloHooks.h"
#include "game/modes/solo/SoloReply.h"
#include "game/modes/solo/SoloScreen.h"

#include "engine/io/Files.h"
#include "engine/json/JsonView.h"
#include "engine/ui/Text.h"

namespace quillora {

namespace {

using SoloScreen::SetShown;
using SoloScreen::ShowLoading;
using SoloScreen::Toast;
using SoloScreen::ClickSound;

constexpr const char* kPleaseDraw = "Please draw before submitting";
constexpr const char* kWordNotWritten = "Something went wrong. Please try again.";

bool IsDatabaseCopyOn()
{
    return engine::JsonView(Globals::Metadata)["featureControl"]["writeDrawingToFirebase"].AsBool();
}

} // namespace

DrawingPad* SoloDrawingPhaseHandler::Panel() { return DrawingPad::Instance(); }

// Null while there is no pad or its drawingPad reference is unset, so callers test the result
// before using it.
DrawingPadV2* SoloDrawingPhaseHandler::Canvas()
{
    DrawingPad* panel = Panel();
    if (!panel || !panel->drawingPad)
        return nullptr;
    return panel->drawingPad->GetComponent<DrawingPadV2>();
}

void SoloDrawingPhaseHandler::Awake()
{
    // The handler is looked up at each call rather than captured, so the hooks hold no pointer to
    // a destroyed object. Without a handler the word counts as written.
    DrawingPadHooks::IsWordWritten = [] {
        auto* handler = SoloDrawingPhaseHandler::Instance();
        return !handler || handler->isWordWritten;
    };
    DrawingPadHooks::WriteWord = [] {
        if (auto* handler = SoloDrawingPhaseHandler::Instance())
            handler->WriteWord();
    };
}

void SoloDrawingPhaseHandler::OnDestroy()
{
    // Only the registered instance clears the hooks; a duplicate being destroyed would otherwise
    // cut the live handler off from the pad.
    if (Instance() == this) {
        DrawingPadHooks::IsWordWritten = nullptr;
        DrawingPadHooks::WriteWord = nullptr;
    }
}

void SoloDrawingPhaseHandler::OnEnable()
{
    // The first enabling fills the screen, and later ones leave it as it was filled then.
    if (isShownOnce)
        return;
    isShownOnce = true;
    const auto& room = Globals::SoloRoomDetails;
    Utils::LogProd("Showing drawing screen");
    if (TextMyWord)
        TextMyWord->SetText(room.WordToGuess.value_or(""));
    if (TextName)
        TextName->SetText(room.OpponentName.value_or(""));
    SetShown(GoContainerBuyVipPass, !Globals::MyUser.VipPass.IsActive);
    if (room.OpponentUid && SoloScreen::IsCachedVipActive(*room.OpponentUid))
        SoloHooks::AnimateNameText(TextName);
}

void SoloDrawingPhaseHandler::WriteWord()
{
    const auto& room = Globals::SoloRoomDetails;
    // With RoomPath "/asyncPlay/rooms/r1" and own uid "u1" this gives
    // /asyncPlay/rooms/r1/lastDrawingData/u1/word.
    const std::string path = room.RoomPath.value_or("") + "/lastDrawingData/" + Config::Uid() + "/word";
    FirebaseManager::GetPathReference(path)
        .SetValue(engine::Json(room.WordToGuess.value_or("")))
        .Then(engine::Owner(this), [this](const engine::Future<void>& write) {
            // After a failed write isWordWritten stays false, which makes the next submission
            // start the write again.
            if (!write.IsCompleted()) {
                Utils::LogError("Write word task is faulted");
                Utils::LogDev("Word write failed: " + write.Error());
                return;
            }
            Utils::LogProd("word written");
            isWordWritten = true;
        });
}

// Sends nothing yet: it saves the picture and opens the question, and the sending starts in
// SubmitDrawing.
void SoloDrawingPhaseHandler::BtnConfirmSubmitClicked()
{
    DrawingPadV2* canvas = Canvas();
    if (!canvas || canvas->IsDrawingEmpty()) {
        Toast(kPleaseDraw);
        return;
    }
    SetShown(GoBtnSubmitDrawing, false);
    // Scheduled before the save, so the button returns after 2 seconds even when the save fails
    // and the method ends early. Until then a second tap cannot start another save and another
    // question.
    Invoke("EnableSubmitButton", kSubmitButtonHiddenSeconds, [this] { EnableSubmitButton(); });
    Utils::LogProd("Saving drawing image locally");
    DrawingPad* panel = Panel();
    if (!panel || !panel->SaveDrawingImageLocally()) {
        StopWithTryAgain();
        return;
    }
    Invoke("ShowConfirmSubmissionPopup", kConfirmationDelaySeconds, [this] { ShowConfirmSubmissionPopup(); });
}

void SoloDrawingPhaseHandler::ShowConfirmSubmissionPopup()
{
    Utils::LogProd("Showing submit drawing confirmation popup");
    if (auto* shell = SceneHandler::Instance())
        shell->AskQuestion("Confirm", Constants::Messages::ConfirmDrawingSubmit, 2, "Submit", "Cancel",
                           Constants::PopupType::DrawingSubmitting, std::nullopt, false);
}

void SoloDrawingPhaseHandler::EnableSubmitButton() { SetShown(GoBtnSubmitDrawing, true); }

void SoloDrawingPhaseHandler::SubmitDrawing()
{
    Invoke("SubmitDrawingDelayed", kSubmitDelaySeconds, [this] { SubmitDrawingDelayed(); });
}

void SoloDrawingPhaseHandler::SubmitDrawingDelayed()
{
    ClickSound();
    DrawingPadV2* canvas = Canvas();
    DrawingPad* panel = Panel();
    // The canvas is tested again here, since time has passed with the question open.
    if (!canvas || !panel || canvas->IsDrawingEmpty()) {
        Toast(kPleaseDraw);
        return;
    }
    // The server must know the word before the drawing arrives. A missing write is started here
    // and this submission ends; the player submits again once the write has gone through.
    if (!isWordWritten) {
        WriteWord();
        Toast(kWordNotWritten);
        return;
    }
    Utils::LogProd("Saving drawing data locally");
    if (!panel->SaveDrawingDataLocally()) {
        StopWithTryAgain();
        return;
    }
    // The pad is hidden only after its document is on disk. From here on, a failed database copy
    // and a failed reply both have to show it again.
    panel->HideDrawingPad();
    ShowLoading(true);

    const SoloDrawingDetails::Canvas state{canvas->GetCanvasEntry(), canvas->GetCanvasColorCode(),
                                           canvas->GetCanvasColorCodeImage()};
    // A reference into the canvas, used only while this method runs; the continuation below
    // captures the built details by value instead.
    const engine::Json& strokes = canvas->GetDrawingDataLocalCopyJSONNode();
    // Read once, so that what Build is told about the copy and whether the copy is written cannot
    // differ within one submission.
    const bool withCopy = IsDatabaseCopyOn();
    engine::Json details =
        SoloDrawingDetails::Build(strokes, state, Globals::MyUser.VipPass.IsActive, withCopy);
    if (state.entry) {
        Utils::LogProd("writing canvas color: " + state.colorCode);
        Utils::SendAnalyticsEvent("CanvasColorChanged", state.colorCode);
    }
    // Without the copy the details go out at once. With it they wait for the write below, so the
    // server hears of the drawing only after the copy is in the database.
    if (!withCopy) {
        Utils::LogProd("Sending drawing details: " + engine::Dump(details));
        SendDrawing(details);
        return;
    }
    const std::string path =
        Globals::SoloRoomDetails.RoomPath.value_or("") + "/lastDrawingData/" + Config::Uid() + "/drawing/";
    FirebaseManager::GetPathReference(path)
        .SetRawJson(engine::Dump(SoloDrawingDetails::DatabaseCopy(strokes, state)))
        .Then(engine::Owner(this), [this, details](const engine::Future<void>& write) {
            // A failed copy ends the submission before the cloud call, with the pad shown again
            // for another attempt.
            if (!write.IsCompleted()) {
                Utils::LogError("SendDrawingData task is faulted.");
                ShowLoading(false);
                if (DrawingPad* pad = Panel())
                    pad->ShowDrawingPad();
                return;
            }
            Utils::LogProd("SendDrawingData task completed");
            SendDrawing(details);
        });
}

void SoloDrawingPhaseHandler::SendDrawing(const engine::Json& details)
{
    if (auto* cloud = SoloCloudApis::Instance())
        cloud->SubmitDrawing([this](const std::string& reply) { DrawingSubmitted(reply); }, details);
}

void SoloDrawingPhaseHandler::DrawingSubmitted(const std::string& text)
{
    ShowLoading(false);
    const SoloReply reply(text);
    if (reply.Ok()) {
        ShowSubmittedPopup();
        // Until this reply the files are found by the room id alone, because the drawing id is
        // first known from the reply.
        RenameLocalFiles(reply.Data()["drawingId"].Text());
        return;
    }
    // With the room gone there is nothing to submit to, so the pad stays hidden and the popup
    // takes over.
    if (reply.Code() == SoloReply::kRoomDeleted) {
        if (auto* handler = SoloGamePlayHandler::Instance())
            handler->ShowRoomWasDeletedPopup(reply.Reason());
        return;
    }
    // The drawing is still the player's: the pad comes back with it, so that the next submit captures it again.
    if (DrawingPad* panel = Panel())
        panel->ShowDrawingPad();
    if (auto* shell = SceneHandler::Instance())
        shell->AskQuestion("Error", Constants::Messages::TryAgain, 1, "Close", "",
                           Constants::PopupType::DrawingSubmittedFailed, std::nullopt, true);
}

void SoloDrawingPhaseHandler::ShowSubmittedPopup()
{
    const auto& room = Globals::SoloRoomDetails;
    // OpponentUid is unset unless the room lists exactly two uids, so a drawing can be submitted
    // before a friend has joined. The invite popup then takes the place of the submitted one.
    if (!room.OpponentUid || room.OpponentUid->empty()) {
        if (auto* handler = SoloGamePlayHandler::Instance())
            handler->ShowInviteFriendPopup(room.PrivateRoomCode.value_or(""), room.DeepLinkShareUrl.value_or(""), true);
        return;
    }
    Utils::SetRecentLastNudgeTime(*room.OpponentUid);
    SetShown(GoPopupDrawingSubmitted, true);
}

// Failures here are only logged: the server has already accepted the drawing, so the submission
// still counts as done.
void SoloDrawingPhaseHandler::RenameLocalFiles(const std::string& drawingId)
{
    const std::string roomId = Globals::SoloRoomDetails.RoomId.value_or("");
    auto image = Utils::GetDrawingImageFilePath(roomId);
    auto numberedImage = Utils::GetDrawingImageFilePath(roomId, drawingId);
    if (image && numberedImage) {
        if (auto moved = engine::Files::Move(*image, *numberedImage, true))
            Utils::LogProd("Moved image file to: " + *numberedImage);
        else
            Utils::LogError("Drawing image not moved: " + moved.error());
    } else {
        Utils::LogError("No numbered drawing image for drawing id: " + drawingId);
    }
    auto json = Utils::GetDrawingJsonFilePath(roomId);
    auto numberedJson = Utils::GetDrawingJsonFilePath(roomId, drawingId);
    if (json && numberedJson) {
        // Copied, while the image is moved: the document under the room id alone stays beside the
        // numbered one.
        if (auto copied = engine::Files::Copy(*json, *numberedJson, true))
            Utils::LogProd("Copied json file to: " + *numberedJson);
        else
            Utils::LogError("Drawing document not copied: " + copied.error());
    } else {
        Utils::LogError("No numbered drawing document for drawing id: " + drawingId);
    }
}

void SoloDrawingPhaseHandler::BtnCloseDrawingSubmittedPopup()
{
    Utils::SendAnalyticsEvent("SoloDrawingSubmitted");
    SoloHooks::AskNotificationPerm(false);
    Utils::ReloadCurrentScene();
}

// Both callers stop before the pad is hidden, so there is no pad to bring back here.
void SoloDrawingPhaseHandler::StopWithTryAgain()
{
    ShowLoading(false);
    Toast(Constants::Messages::TryAgain);
}

} // namespace quillora
