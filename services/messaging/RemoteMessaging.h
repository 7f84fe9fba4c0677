#pragma once

#include "engine/core/Event.h"
#include "engine/core/Owner.h"
#include "services/common/HeldEvent.h"
#include "services/common/StateFile.h"
#include "services/http/EventStreamReader.h"
#include "services/http/Operation.h"
#include "services/messaging/Messaging.h"

#include <filesystem>
#include <string>
#include <vector>

namespace services::http {
class Client;
}

namespace services::messaging {

// Push messaging over the push service: the registration token comes from POST <push>/push/v1/register and is
// kept in remote-messaging.json; the messages arrive on one event stream, GET <push>/push/v1/stream?token=<t>,
// which is opened again after a drop (with a growing pause while it keeps failing). A token the service no
// longer knows is replaced by a new registration, raised to the token subscribers. Messages nobody listens to yet
// are held for the first subscriber. The token is never logged.
class RemoteMessaging : public Messaging {
public:
    // Frames between reconnects: the first pause, and the longest.
    static constexpr int kFirstRetryFrames = 30;
    static constexpr int kMaxRetryFrames = 30 * 60;

    // pushUrl: the service's base ("http://127.0.0.1:8080"). An empty folder keeps the token in memory only.
    RemoteMessaging(http::Client& http, std::string pushUrl, std::filesystem::path dataFolder = {});
    ~RemoteMessaging() override;

    engine::Subscription OnTokenReceived(engine::Owner owner, TokenListener listener) override;
    engine::Subscription OnMessageReceived(engine::Owner owner, MessageListener listener) override;
    engine::Future<std::string> GetToken(engine::Owner owner) override;
    engine::Future<void> DeleteToken(engine::Owner owner) override;

    const std::string& CurrentToken() const { return token_; }
    // The stream has delivered something since it was last opened (tests).
    bool StreamLive() const { return streamLive_; }

private:
    void Register();
    void Connect();
    void OnStreamData(std::string_view bytes);
    void OnStreamEnded(const http::Response& response, uint64_t generation);
    void RetryLater();
    void Save() const;

    http::Client& http_;
    std::string url_;
    common::StateFile file_;
    std::string token_;
    bool registering_ = false;
    std::vector<engine::Promise<std::string>> tokenWaiters_;
    engine::Event<const std::string&> tokenEvent_;
    common::HeldEvent<PushMessage> messages_;

    http::Operation stream_;
    uint64_t streamGeneration_ = 0;  // a stream's end is taken only while it is the current one
    bool streamLive_ = false;
    http::EventStreamReader reader_;
    int retryFrames_ = kFirstRetryFrames;
    engine::Lifetime life_;
};

} // namespace services::messaging
