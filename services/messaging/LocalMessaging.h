#pragma once

#include "engine/core/Event.h"
#include "services/common/HeldEvent.h"
#include "services/common/StateFile.h"
#include "services/messaging/Messaging.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace services::messaging {

// The push messaging stand-in. The token is made at the first start and kept in messaging.json; tests and the
// local backend deliver messages and rotate the token through the controls. The token is never logged.
class LocalMessaging : public Messaging {
public:
    // An empty folder keeps the token in memory only.
    explicit LocalMessaging(std::filesystem::path dataFolder = {});

    engine::Subscription OnTokenReceived(engine::Owner owner, TokenListener listener) override;
    engine::Subscription OnMessageReceived(engine::Owner owner, MessageListener listener) override;
    engine::Future<std::string> GetToken(engine::Owner owner) override;
    engine::Future<void> DeleteToken(engine::Owner owner) override;

    // --- controls ---
    // A message arrives: raised on the next frame, or held until somebody subscribes.
    void DeliverMessage(PushMessage message);
    // The service hands out a new token: kept, and raised to the subscribers on the next frame.
    void RotateToken();
    // The next GetToken faults with this message (no connection to the service, say).
    void FailNextGetToken(std::string message) { failNextGetToken_ = std::move(message); }

    // The token as it stands ("" after DeleteToken).
    const std::string& CurrentToken() const { return token_; }
    size_t HeldMessages() const { return messages_.HeldCount(); }
    // "GetToken", "DeleteToken" in call order.
    const std::vector<std::string>& Calls() const { return calls_; }

private:
    void Arrive(PushMessage message);
    void MakeToken();
    void Save() const;

    common::StateFile file_;
    std::string token_;
    engine::Event<const std::string&> tokenEvent_;
    common::HeldEvent<PushMessage> messages_;
    std::vector<std::string> calls_;
    std::optional<std::string> failNextGetToken_;
    engine::Lifetime life_;
};

} // namespace services::messaging
