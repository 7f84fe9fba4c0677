#pragma once

#include "backend/game/DeadlineTimer.h"

#include "engine/json/Json.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace backend {

struct BackendContext;

// The user record's rules that run without a request: turn refills, the end of an unlimited-turns pack and the
// end of a VIP pass. Every deadline is derived from times stored in the database, so a restarted backend picks
// up where it stopped; one timer on the strand waits for the earliest.
class UserRules {
public:
    static constexpr int64_t VipPassSeconds = 30 * 24 * 3600;

    // Destroy on the strand or once the server has stopped: a timer left behind then finds the rules gone.
    explicit UserRules(BackendContext& context);
    ~UserRules();
    UserRules(const UserRules&) = delete;
    UserRules& operator=(const UserRules&) = delete;

    // The first record of a new player: balances, turns and owned items from the defaults and the metadata.
    static engine::Json FirstRecord(const engine::Json& metadata, std::string displayName, std::string avatarUrl,
                                    std::string deviceId, engine::Json firstAdOffer);

    // Applies every change that is due by the server clock in one update, then waits for the next deadline.
    // On the strand; a handler that moved a deadline calls it too.
    void Sweep();

private:
    void Schedule(int64_t nextDeadlineSeconds, int64_t nowSeconds);

    BackendContext& context_;
    DeadlineTimer timer_;
};

} // namespace backend
