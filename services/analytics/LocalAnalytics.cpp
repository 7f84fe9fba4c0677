/*
 * Keeps logged events in memory, stamping each with the user id current at that moment, so a later
 * SetUserId leaves earlier events unchanged.
 */
#include "services/analytics/LocalAnalytics.h"

namespace services::analytics {

void LocalAnalytics::LogEvent(std::string_view name, Parameters parameters)
{
    events_.push_back({std::string(name), std::move(parameters), userId_});
}

void LocalAnalytics::SetUserId(std::string_view uid) { userId_ = uid; }

std::vector<LocalAnalytics::Event> LocalAnalytics::EventsNamed(std::string_view name) const
{
    std::vector<Event> out;
    for (auto& e : events_)
        if (e.name == name)
            out.push_back(e);
    return out;
}

} // namespace services::analytics
