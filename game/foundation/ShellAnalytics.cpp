/*
 * Passes an event's name straight to the analytics service, without any further data.
 */
#include "game/foundation/ShellAnalytics.h"

#include "services/Services.h"
#include "services/analytics/Analytics.h"

namespace quillora::ShellAnalytics {

void Send(std::string_view eventName) { services::Services::Analytics().LogEvent(eventName); }

} // namespace quillora::ShellAnalytics
