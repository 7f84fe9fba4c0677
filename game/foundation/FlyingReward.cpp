/*
 * Shrinks the reward to zero scale when enabled, so that Show, called afterwards, can set the text
 * and let FlyUpAndDestroy grow it from nothing.
 */
#include "game/foundation/FlyingReward.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/FlyingMotion.h"

namespace quillora {

void FlyingReward::OnEnable() { gameObject().transform().localScale = {0, 0, 0}; }

void FlyingReward::Show(const std::string& rewardAmount)
{
    if (TextRewardAmount)
        TextRewardAmount->SetText(rewardAmount);
    FlyUpAndDestroy(gameObject(), kRise);
}

} // namespace quillora
