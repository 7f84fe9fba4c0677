#pragma once

#include "engine/core/Routine.h"
#include "engine/core/Singleton.h"
#include "engine/core/Subscription.h"

#include <string>

namespace services::messaging {
struct PushMessage;
}

namespace quillora {

// Push messaging, kept for the whole run: the device's registration token, reported to the server
// ("user/{uid}/updateFCMRegToken") once a uid and an id token exist, and a toast for a message that arrives while
// the game is open. The token is never written to a log.
class FirebaseNotificationsManager
    : public engine::Singleton<FirebaseNotificationsManager, engine::SingletonPolicy::FirstWins> {
public:
    // The registration token last seen; starts from the stored one at each Register.
    std::string currentFcmToken;

    void Awake() override;

    // Subscribes to the token and message events (once per run, so a message never toasts twice) and asks for the
    // token 2 s later.
    void Register();
    void GetToken();
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const services::messaging::PushMessage& message);
    // Waits (1 s polls) for a uid and an id token, then reports the token.
    engine::Routine WaitForUidAndUpdate();
    void CallUpdateTokenApi();
    void ProcessUpdateFcmTokenResponse(const std::string& reply);
    void UpdateFcmTokenOnCloud();

private:
    void TakeNewToken(const std::string& token);

    engine::Subscription tokenSubscription_;
    engine::Subscription messageSubscription_;
    engine::RoutineHandle waitRoutine_;
};

} // namespace quillora
