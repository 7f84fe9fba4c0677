/*
 * Puts the refused word and the opponent's name on screen when it is enabled. Continue then
 * removes the failed guess from the database and from the cached room, and hands over to the
 * choice of the next screen.
 */
#include "game/modes/solo/SoloDrawingNotGuessed.h"

#include "game/account/FirebaseManager.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"
#include "game/modes/solo/SoloGamePlayHandler.h"
#include "game/modes/solo/SoloHooks.h"
#include "game/modes/solo/SoloScreen.h"

#include "engine/ui/Text.h"

namespace quillora {

void SoloDrawingNotGuessed::OnEnable()
{
    const auto& room = Globals::SoloRoomDetails;
    if (TextWord)
        TextWord->SetText(room.GuessFailedForWord.value_or(""));
    if (TextOpponentDisplayName)
        TextOpponentDisplayName->SetText(room.OpponentName.value_or(""));
    if (room.OpponentUid && SoloScreen::IsCachedVipActive(*room.OpponentUid))
        SoloHooks::AnimateNameText(TextOpponentDisplayName);
}

void SoloDrawingNotGuessed::BtnContinueClicked()
{
    auto& room = Globals::SoloRoomDetails;
    (void)FirebaseManager::GetPathReference(room.RoomPath.value_or("") + "/roomInfo/guessFailed").RemoveValue();
    // Cleared before the next screen is chosen: that choice tests this field first and would open
    // the same screen again.
    room.GuessFailedForWord.reset();
    if (auto* handler = SoloGamePlayHandler::Instance())
        handler->ShowNextScreenForCurrentRoom();
}

} // namespace quillora
