#pragma once

#include "backend/api/ApiRouter.h"

namespace backend {

struct BackendContext;

// The "helpers" family: the mode of a private room typed in by its code.
class HelpersApi {
public:
    explicit HelpersApi(BackendContext& context);
    void Register(ApiRouter& router);

private:
    ApiResult GetPrivateRoomGameMode(const ApiCall& call);

    BackendContext& context_;
};

} // namespace backend
