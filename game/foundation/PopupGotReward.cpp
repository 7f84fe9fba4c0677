/*
 * Copies the shared reward amount into the label on enable, so a change made while it is shown
 * waits for the next showing.
 */
#include "game/foundation/PopupGotReward.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/foundation/Globals.h"

#include <string>

namespace quillora {

void PopupGotReward::OnEnable()
{
    if (TextRewardAmount)
        TextRewardAmount->SetText(std::to_string(Globals::CurrentRewardAmount));
}

void PopupGotReward::BtnClosedClicked() { gameObject().SetActive(false); }

} // namespace quillora
