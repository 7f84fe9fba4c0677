#pragma once

#include "engine/core/Owner.h"
#include "engine/core/Subscription.h"
#include "services/http/Operation.h"
#include "services/http/Request.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace services::http {

namespace detail {
struct ClientCore;
}

// HTTP(S) on libcurl's multi interface, driven from the frame loop: Send only queues the transfer, Poll (the
// network phase) moves every transfer along and delivers the finished ones in send order. No thread is
// started. TLS peers and host names are always verified. Nothing of bodies, headers or addresses is logged.
class Client {
public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Starts a request. Whatever happens, the response is delivered by a later Poll, and only while owner is
    // alive; a gone owner drops the delivery but the transfer still runs to its end.
    Operation Send(Request request, engine::Owner owner = {});

    // Advances the transfers, expires those past their time-out (engine time) and delivers what finished.
    void Poll();

    // Polls in the frame's network phase for as long as the subscription lives.
    engine::Subscription AttachToFrameLoop();

    // Transfers sent and not yet delivered (or dropped).
    size_t InFlight() const;

    // Given the addresses of the transfers still running, answers whether a server is holding every one of
    // them on purpose, so that none will finish by itself.
    using HeldPredicate = std::function<bool(const std::vector<std::string>& runningUrls)>;

    // Waits in real time, without delivering anything, until no transfer is running (streams aside: they end
    // only when ended) or allHeld says the running ones are all held. True when that happened within
    // maxRealSeconds. For test harnesses that want replies from loopback servers to land in the next frame
    // whatever the thread scheduling.
    bool WaitForTransfers(double maxRealSeconds, const HeldPredicate& allHeld = {});

private:
    std::shared_ptr<detail::ClientCore> core_;
};

} // namespace services::http
