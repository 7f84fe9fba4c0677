#pragma once

#include "engine/json/Json.h"
#include "engine/json/JsonView.h"
#include "services/auth/UserInfo.h"

namespace services::auth {

// The form a user takes in the auth stand-ins' session files.
engine::Json UserInfoToJson(const UserInfo& user);
UserInfo UserInfoFromJson(engine::JsonView json);

} // namespace services::auth
