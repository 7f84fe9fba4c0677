/*
 * Offers a room's code and link for sharing or copying. OnEnable takes its own copy of the shared
 * popup details, and the buttons work on that copy, so the details must be filled in before the
 * popup is activated.
 */
#include "game/modes/solo/PopupInviteFriends.h"

#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsDevice.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsScenes.h"
#include "game/modes/solo/SoloGamePlayHandler.h"
#include "game/modes/solo/SoloHooks.h"

#include "engine/ui/InputField.h"

namespace quillora {

void PopupInviteFriends::OnEnable()
{
    const auto& details = Globals::InviteFriendPopupDetails;
    // A missing code or link becomes empty text, which the share message would then contain as it
    // is.
    roomCode = details.RoomCode.value_or("");
    shareUrl = details.RoomUrl.value_or("");
    isShowingAfterSubmittingDrawing = details.IsShowingAfterSubmittingDrawing;
    if (InputRoomCode)
        InputRoomCode->SetText(roomCode);
}

void PopupInviteFriends::ShareJoinDeepLink()
{
    Utils::LogProd("Deep link url: " + shareUrl);
    Utils::ShareMessageOnSocialApps("Hey! Come join my game in " + Constants::AppName + ". Tap on " + shareUrl +
                                    " or enter my Code: " + roomCode);
}

void PopupInviteFriends::CopyRoomCode()
{
    Utils::CopyTextToClipboard(roomCode);
    if (auto* handler = SoloGamePlayHandler::Instance())
        handler->ShowToast("Room code copied to clipboard");
}

void PopupInviteFriends::Close()
{
    // Asked on both ways out, and before the reload, which replaces the scene this popup belongs
    // to.
    SoloHooks::AskNotificationPerm(false);
    if (isShowingAfterSubmittingDrawing)
        Utils::ReloadCurrentScene();
    else
        gameObject().SetActive(false);
}

} // namespace quillora
