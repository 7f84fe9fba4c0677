/*
 * Gathers the user, room and app details from Config, Globals and Constants, sends them with the
 * event to the analytics service, and then logs the event's name.
 */
#include "game/foundation/UtilsAnalytics.h"

#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"

#include "services/Services.h"
#include "services/analytics/Analytics.h"

#include <string>

namespace quillora::Utils {

void SendAnalyticsEvent(std::string_view eventName, std::string_view eventData, std::string_view url)
{
    // Tested first, so in this environment no user or room details are even read.
    if (Constants::Environment::CurrentEnv == Constants::Environment::DevEnv)
        return;
    // A case-sensitive search anywhere in the name: "StartSolo" would match, "startsolo" would
    // not. The name of a new event therefore decides which room it reports.
    const bool isSolo = eventName.find("Solo") != std::string_view::npos;
    // A missing id or path becomes empty text, so the "roomId" parameter is still sent.
    std::string roomId = isSolo ? Globals::SoloRoomDetails.RoomId.value_or("") : Globals::RoomDetails.Path.value_or("");
    services::Services::Analytics().LogEvent(eventName, {
                                                            {"userId", Config::Uid()},
                                                            {"roomId", std::move(roomId)},
                                                            {"version", Globals::AppVersion},
                                                            {"platform", Constants::AppPlatform},
                                                            {"url", std::string(url)},
                                                            {"data", std::string(eventData)},
                                                        });
    LogProd("Sent analytics event: " + std::string(eventName));
}

} // namespace quillora::Utils
