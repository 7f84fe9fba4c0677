#include "game/modes/solo/SoloStreakDetails.h"

#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsTime.h"
#include "game/modes/solo/SoloScreen.h"

#include "engine/core/Clock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"

#include <string>

namespace quillora {

namespace {

using SoloScreen::SetShown;

} // namespace

void SoloStreakDetails::OnEnable()
{
    const int64_t end = Globals::RoomStreakEndingTimestamp;
    const std::string count = std::to_string(Globals::RoomCurrentStreakCount);
    endingSecsRemaining = end - engine::Clock::NowUnixSeconds();
    animationSeq.Kill();
    const bool ending = endingSecsRemaining < Constants::Streak::EndingWarnTimeSecs;
    SetShown(GoContainerStreakEnding, ending);
    SetShown(GoContainerStreakCount, !ending);
    if (ending) {
        if (TextStreakEndingCount)
            TextStreakEndingCount->SetText(count);
        const float half =
            endingSecsRemaining < Constants::Streak::EndingWarnTimeFastSecs ? kPulseFastSeconds : kPulseSlowSeconds;
        animationSeq = SoloScreen::PulseStreak(*this, ImageStreakAnimated, ColorTo, half);
    } else if (TextStreakCount) {
        TextStreakCount->SetText(count);
    }
    const std::optional<std::string> left = Utils::TimeLeftUntil(end);
    if (!TextStreakEndsIn)
        return;
    TextStreakEndsIn->gameObject().SetActive(left.has_value());
    if (left)
        TextStreakEndsIn->SetText("Time is running out...\n" + *left + " remaining");
}

void SoloStreakDetails::OnDisable() { animationSeq.Kill(); }

void SoloStreakDetails::BtnCloseClicked() { gameObject().SetActive(false); }

} // namespace quillora
