/*
 * Fills in the names and avatars of both players, moves them into place and, after a fixed delay,
 * hands over to SoloGamePlayHandler. OnEnable does all the setup from Globals::SoloRoomDetails and
 * Globals::MyUser, so both must be filled before the screen is enabled. A missing scene object
 * skips only its own part, and the timer is started regardless.
 */
#include "game/modes/solo/SoloMatchMaking.h"

#include "game/account/CommonCloudApis.h"
#include "game/foundation/Config.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/UtilsLog.h"
#include "game/modes/solo/SoloGamePlayHandler.h"
#include "game/modes/solo/SoloHooks.h"
#include "game/modes/solo/SoloScreen.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"

#include <utility>

namespace quillora {

void SoloMatchMaking::OnEnable()
{
    const auto& room = Globals::SoloRoomDetails;
    // Stays hidden until ShowNextScreen brings it back, so it cannot be pressed while the timer
    // runs.
    if (GoBtnBack)
        GoBtnBack->SetActive(false);
    if (SoundManager* sound = SoundManager::Instance())
        sound->SetGamePlayMusicVolume();
    if (TextDisplayNameUser1)
        TextDisplayNameUser1->SetText(Globals::MyUser.DisplayName.value_or(""));
    if (TextDisplayNameUser2)
        TextDisplayNameUser2->SetText(room.OpponentName.value_or(""));
    if (auto* common = CommonCloudApis::Instance()) {
        common->SetAvatarImage(Config::Uid(), Globals::MyUser.AvatarUrl, ImageAvatarUser1);
        common->SetAvatarImage(room.OpponentUid, room.OpponentAvatarUrl, ImageAvatarUser2);
    }
    if (Globals::MyUser.VipPass.IsActive)
        SoloHooks::AnimateNameText(TextDisplayNameUser1);
    // The uid is optional and is tested before it is dereferenced; without one the name stays
    // plain.
    if (room.OpponentUid && SoloScreen::IsCachedVipActive(*room.OpponentUid))
        SoloHooks::AnimateNameText(TextDisplayNameUser2);
    for (const auto& [user, x] : {std::pair{GoUser1, -kUserX}, std::pair{GoUser2, kUserX}}) {
        if (!user)
            continue;
        // Only x is changed. A user placed at (-900, 40, 0) ends at (-200, 40, 0).
        const engine::Vec3 at = user->transform().localPosition();
        engine::Tween::LocalMove(user, {x, at.y, at.z}, 1);
    }
    if (GoImageVs) {
        // The tween is given only its end scale, so the image must be shrunk first or there would
        // be no growth to see.
        GoImageVs->transform().localScale = {0, 0, 0};
        engine::Tween::Scale(GoImageVs, 1, 1);
    }
    Utils::LogProd("Showing match making screen");
    Invoke("ShowNextScreen", kNextScreenSeconds, [this] { ShowNextScreen(); });
}

void SoloMatchMaking::ShowNextScreen()
{
    if (GoBtnBack)
        GoBtnBack->SetActive(true);
    if (auto* handler = SoloGamePlayHandler::Instance())
        handler->ShowNextScreenForCurrentRoom();
}

} // namespace quillora
