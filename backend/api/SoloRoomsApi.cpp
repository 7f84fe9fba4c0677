/*
 * Connects the solo rooms' HTTP operations to SoloRules. Register wraps each rule in a handler
 * that passes on the caller, the body and, for a room route, the room id, then hands the outcome
 * to rules_.Apply for the answer. The handlers hold this, so the object must stay alive as long as
 * the router can call them.
 */
#include "backend/api/SoloRoomsApi.h"

#include "backend/BackendContext.h"
#include "backend/server/HttpServer.h"

namespace backend {

// The bot is built on rules_, so rules_ has to stay declared before bot_ in the class.
SoloRoomsApi::SoloRoomsApi(BackendContext& context, BotRoster roster, SoloBot::Options botOptions)
    : context_(context), rules_(context, std::move(roster)), bot_(context, rules_, botOptions)
{
}

void SoloRoomsApi::Register(ApiRouter& router)
{
    using IdIs = ApiRouter::IdIs;
    using Rule = SoloRules::Outcome (SoloRules::*)(const std::string&, const std::string&, const engine::Json&);
    auto addOwn = [&](const char* operation, SoloRules::Outcome (SoloRules::*rule)(const std::string&,
                                                                                 const engine::Json&)) {
        router.Add("asyncRooms", operation, IdIs::Uid,
                   [this, rule](const ApiCall& call) { return rules_.Apply((rules_.*rule)(call.uid, call.body)); });
    };
    auto addRoom = [&](const char* operation, Rule rule) {
        router.Add("asyncRooms", operation, IdIs::Room, [this, rule](const ApiCall& call) {
            return rules_.Apply((rules_.*rule)(call.id, call.uid, call.body));
        });
    };
    addOwn("createPublic", &SoloRules::CreatePublic);
    addOwn("createPrivate", &SoloRules::CreatePrivate);
    addOwn("joinPrivate", &SoloRules::JoinPrivate);
    addRoom("selectWord", &SoloRules::SelectWord);
    addRoom("guessDone", &SoloRules::GuessDone);
    addRoom("giveUpGuessing", &SoloRules::GiveUpGuessing);
    addRoom("processDrawReward", &SoloRules::ProcessDrawReward);
    addRoom("getLatestDrawingIdInRoom", &SoloRules::LatestDrawingId);
    addRoom("nudgeUser", &SoloRules::Nudge);
    // DeleteRoom takes no body and DrawingDone also takes the uploaded files, so neither fits the
    // Rule signature and both are added by hand.
    router.Add("asyncRooms", "deleteRoom", IdIs::Room,
               [this](const ApiCall& call) { return rules_.Apply(rules_.DeleteRoom(call.id, call.uid)); });
    router.Add(
        "asyncRooms", "drawingDone", IdIs::Room,
        [this](const ApiCall& call) { return rules_.Apply(rules_.DrawingDone(call.id, call.uid, call.body, call.files)); },
        ApiRouter::MultipartBodyBytes);
    context_.http.Post([this] {
        rules_.Sweep();
        bot_.Start();
    });
}

} // namespace backend
