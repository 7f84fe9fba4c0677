#pragma once

#include <string_view>

namespace quillora::Utils {

// Sends a product analytics event (services::Services::Analytics()) with six text parameters in this order:
// "userId" (Config::Uid), "roomId" (the solo room's id when the name contains "Solo", else the multiplayer room's
// database path), "version", "platform", "url", "data". Nothing is sent, or logged, in the "dev" environment.
void SendAnalyticsEvent(std::string_view eventName, std::string_view eventData = {}, std::string_view url = {});

} // namespace quillora::Utils
