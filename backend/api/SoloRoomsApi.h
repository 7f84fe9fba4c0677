#pragma once

#include "backend/api/ApiRouter.h"
#include "backend/bots/SoloBot.h"
#include "backend/game/SoloRules.h"

namespace backend {

struct BackendContext;

// The "asyncRooms" family: the solo rooms' requests, each answered by the solo rules, and the solo bot that plays
// where no human opponent is found.
class SoloRoomsApi {
public:
    SoloRoomsApi(BackendContext& context, BotRoster roster, SoloBot::Options botOptions);

    // Adds the family's routes, then (on the strand) starts the streak timer and the bot.
    void Register(ApiRouter& router);

    SoloRules& Rules() { return rules_; }
    SoloBot& Bot() { return bot_; }

private:
    BackendContext& context_;
    SoloRules rules_;
    SoloBot bot_;
};

} // namespace backend
