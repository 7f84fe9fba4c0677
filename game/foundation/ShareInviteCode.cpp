/*
 * Shows, copies and shares a party room's code. OnEnable takes the code and link from Globals, and
 * the two button actions then use those stored strings, so a room change shows up only after the
 * box is enabled again.
 */
#include "game/foundation/ShareInviteCode.h"

#include "engine/ui/InputField.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/Toast.h"
#include "game/foundation/UtilsDevice.h"
#include "game/foundation/UtilsLog.h"

namespace quillora {

void ShareInviteCode::OnEnable()
{
    // Outside party mode the strings keep the values they already had, and those are shown.
    if (Globals::CurrentGameMode == Constants::GameMode::Party) {
        roomCode = Globals::PartyRoomDetails.RoomCode.value_or("");
        roomUrl = Globals::PartyRoomDetails.RoomUrl.value_or("");
    }
    if (InputRoomCode)
        InputRoomCode->SetText(roomCode);
}

void ShareInviteCode::CopyRoomCode()
{
    Utils::CopyTextToClipboard(roomCode);
    if (Toast* toast = Toast::Instance())
        toast->Show("Room code copied to clipboard");
}

void ShareInviteCode::ShareRoomLink()
{
    Utils::LogProd("Deep link url: " + roomUrl);
    Utils::ShareMessageOnSocialApps("Hey! Come join my game in " + Constants::AppName + ". Tap on " + roomUrl +
                                    " or enter my Code: " + roomCode);
}

} // namespace quillora
