/*
 * Drives one settings switch, chosen by ConfigName, which is both the saved key and the selector
 * of the effect. Start loads the value and shows the matching image; ToggleConfig flips it,
 * applies the effect, saves it and updates the images. A name that RunEffect does not know is
 * still flipped and saved, just without an effect.
 */
#include "game/foundation/ToggleButton.h"

#include "engine/io/Prefs.h"
#include "game/account/AdsManager.h"
#include "game/account/FirebaseNotificationsManager.h"
#include "game/account/LocalNotificationsManager.h"
#include "game/account/UserDetails.h"
#include "game/foundation/Config.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/Toast.h"
#include "game/foundation/UtilsRouting.h"

namespace quillora {

int ToggleButton::DefaultValueOf(const std::string& key)
{
    // Config reads a missing "isNotificationOn" as off; every other switch starts on.
    return key == "isNotificationOn" ? 0 : 1;
}

void ToggleButton::Start()
{
    currentValue = engine::Prefs::GetInt(ConfigName, DefaultValueOf(ConfigName));
    ShowImages();
}

void ToggleButton::ToggleConfig()
{
    // Only 1 counts as on, so any other stored number shows as off and the next press turns it
    // into 1.
    const bool on = currentValue != 1;
    currentValue = on ? 1 : 0;
    // The new state is passed as an argument because this method saves it only afterwards.
    RunEffect(on);
    engine::Prefs::SetInt(ConfigName, currentValue);
    ShowImages();
}

void ToggleButton::ShowImages()
{
    if (ImageOn)
        ImageOn->SetActive(currentValue == 1);
    if (ImageOff)
        ImageOff->SetActive(currentValue != 1);
}

void ToggleButton::RunEffect(bool on)
{
    SoundManager* sound = SoundManager::Instance();
    AdsManager* ads = AdsManager::Instance();
    UserDetails* user = UserDetails::Instance();
    if (ConfigName == "isMusicOn") {
        if (!sound)
            return;
        if (on) {
            // Both calls are needed: PlayGameMusic does not lift the mute, and unmuting does not
            // start music that was never played.
            sound->UnmuteGameMusic();
            sound->PlayGameMusic();
        } else {
            sound->MuteGameMusic();
        }
    } else if (ConfigName == "isSoundOn") {
        if (sound)
            on ? sound->UnmuteGameSounds() : sound->MuteGameSounds();
        // Ads follow the sound switch, even when there is no SoundManager.
        if (ads)
            ads->SetAdsMuted(!on);
    } else if (ConfigName == "isNotificationOn") {
        if (on) {
            if (auto* local = LocalNotificationsManager::Instance()) {
                local->AskPerm(true);
                local->NotificationCenterInit();
            }
            if (auto* push = FirebaseNotificationsManager::Instance())
                push->Register();
        } else {
            Config::SetIsNotificationOn(false);
            Utils::ClearDailyRewardNotifications();
        }
        if (user)
            user->UpdateNotificationSetting(on);
    } else if (ConfigName == "isNewGameRequestsAllowed") {
        Config::SetIsNewGameRequestsAllowed(on);
        if (user)
            user->UpdateNewGameRequestsSettings(on);
        if (!on)
            if (Toast* toast = Toast::Instance())
                toast->Show("Setting updated. This will take some time to take effect.");
    }
}

} // namespace quillora
