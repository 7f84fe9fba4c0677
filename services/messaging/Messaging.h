#pragma once

#include "engine/core/Event.h"
#include "engine/core/Future.h"
#include "engine/core/Owner.h"
#include "engine/core/Subscription.h"
#include "services/messaging/PushMessage.h"

#include <functional>
#include <string>

namespace services::messaging {

// Push messaging: this install's registration token and the messages sent to it. Subscribing is a call rather
// than a bare event because a subscriber is owed what arrived before it: the token, and messages nobody heard.
class Messaging {
public:
    using TokenListener = std::function<void(const std::string& token)>;
    using MessageListener = std::function<void(const PushMessage& message)>;

    virtual ~Messaging() = default;

    // A new subscriber gets the current token once on a later frame, then every new token.
    virtual engine::Subscription OnTokenReceived(engine::Owner owner, TokenListener listener) = 0;
    // Messages that arrived while nobody listened go to the first subscriber, on a later frame, in arrival order.
    virtual engine::Subscription OnMessageReceived(engine::Owner owner, MessageListener listener) = 0;

    // The current token; after DeleteToken a new one is made.
    virtual engine::Future<std::string> GetToken(engine::Owner owner) = 0;
    virtual engine::Future<void> DeleteToken(engine::Owner owner) = 0;

protected:
    // Adds the listener to tokenEvent and hands it `token` as it stands one frame later (when not empty), while
    // self lives and the subscription is kept.
    static engine::Subscription AddTokenListener(engine::Event<const std::string&>& tokenEvent,
                                                 const std::string& token, const engine::Lifetime& self,
                                                 engine::Owner owner, TokenListener listener);
};

} // namespace services::messaging
