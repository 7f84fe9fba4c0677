/*
 * Turns a UserInfo into JSON and back, linked providers included. The two functions share their
 * key names, so a key renamed in one must be renamed in the other or that field is lost on
 * reading.
 */
#include "services/auth/UserInfoJson.h"

namespace services::auth {

engine::Json UserInfoToJson(const UserInfo& u)
{
    // An explicit array, so a user with no linked providers is written as [] and not null.
    engine::Json providers = engine::Json::array();
    for (auto& p : u.providerData)
        providers.push_back({{"providerId", p.providerId},
                             {"uid", p.uid},
                             {"displayName", p.displayName},
                             {"email", p.email},
                             {"photoUrl", p.photoUrl}});
    return {{"uid", u.uid},
            {"displayName", u.displayName},
            {"email", u.email},
            {"photoUrl", u.photoUrl},
            {"isAnonymous", u.isAnonymous},
            {"providerData", providers}};
}

UserInfo UserInfoFromJson(engine::JsonView j)
{
    UserInfo u;
    u.uid = j["uid"].Text();
    u.displayName = j["displayName"].Text();
    u.email = j["email"].Text();
    u.photoUrl = j["photoUrl"].Text();
    u.isAnonymous = j["isAnonymous"].AsBool();
    // Filled by position: the order must follow ProviderInfo's fields, and since all are strings a
    // swap would still compile.
    for (auto p : j["providerData"].Values())
        u.providerData.push_back({p["providerId"].Text(), p["uid"].Text(), p["displayName"].Text(), p["email"].Text(),
                                  p["photoUrl"].Text()});
    return u;
}

} // namespace services::auth
