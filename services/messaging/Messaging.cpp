#include "services/messaging/Messaging.h"

#include "engine/core/MainThread.h"

#include <memory>

namespace services::messaging {

engine::Subscription Messaging::AddTokenListener(engine::Event<const std::string&>& tokenEvent,
                                                 const std::string& token, const engine::Lifetime& self,
                                                 engine::Owner owner, TokenListener listener)
{
    auto live = std::make_shared<bool>(true);
    auto fn = std::make_shared<TokenListener>(std::move(listener));
    auto inner = std::make_shared<engine::Subscription>(
        tokenEvent.Add(owner, [fn](const std::string& value) { (*fn)(value); }));
    engine::MainThread::Post(
        [&token, live, fn, owner] {
            if (*live && owner.Alive() && !token.empty())
                (*fn)(token);
        },
        self);
    // One subscription made of the event listener and the flag that cancels the welcome still on its way.
    return engine::Subscription([inner, live] {
        *live = false;
        inner->Reset();
    });
}

} // namespace services::messaging
