#pragma once

#include "backend/api/ApiRouter.h"
#include "backend/api/FeedbackStore.h"
#include "backend/game/RuleOutcome.h"
#include "backend/game/UserRules.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>

namespace backend {

struct BackendContext;

// The "user" family: registration, account moves, the record's server-written fields, the calls that pay or
// charge, feedback and reports. Each request's database changes are one update, written before the reply.
class UserApi {
public:
    // feedbackFolder: where feedback and reports are kept (the data folder's "feedback"); empty refuses them.
    explicit UserApi(BackendContext& context, std::filesystem::path feedbackFolder = {});

    // Adds the family's routes and starts the record timers (on the strand).
    void Register(ApiRouter& router);

    UserRules& Rules() { return rules_; }

    // The invitation link handed out for a uid.
    static std::string InviteLinkOf(std::string_view uid);

private:
    ApiResult RegisterUser(const ApiCall& call);
    ApiResult RestoreAccount(const ApiCall& call);
    ApiResult AccountLinked(const ApiCall& call);
    ApiResult UpdateFcmRegToken(const ApiCall& call);
    ApiResult UpdateDeviceId(const ApiCall& call);
    ApiResult GetInviteLink(const ApiCall& call);
    ApiResult GetAllFriends(const ApiCall& call);
    ApiResult AddFriend(const ApiCall& call);
    ApiResult UpdateContentRating(const ApiCall& call);
    ApiResult BuyTurn(const ApiCall& call);
    ApiResult ActivateVipPass(const ApiCall& call);
    ApiResult SendFeedback(const ApiCall& call);
    ApiResult ReportUser(const ApiCall& call);

    // Writes the outcome's update when it is a success; a failed write turns into a refusal.
    ApiResult Commit(RuleOutcome outcome);
    engine::Json Record(const std::string& uid) const;
    engine::Json Metadata() const;
    std::string NewInviteId();
    int64_t NowSeconds() const;

    BackendContext& context_;
    UserRules rules_;
    FeedbackStore feedback_;
    std::map<std::string, int64_t> lastAdTurn_;                 // uid -> Unix s of its last ad-paid turn
    std::map<std::string, std::deque<int64_t>> anonymousSent_;  // "Device-ID" -> Unix s of its recent feedback
};

} // namespace backend
