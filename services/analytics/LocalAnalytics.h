#pragma once

#include "services/analytics/Analytics.h"

#include <string>
#include <vector>

namespace services::analytics {

// The analytics stand-in: records events in call order with their parameters in the order given.
class LocalAnalytics : public Analytics {
public:
    struct Event {
        std::string name;
        Parameters parameters;
        std::string userId;  // the user id set when it was logged
    };

    void LogEvent(std::string_view name, Parameters parameters = {}) override;
    void SetUserId(std::string_view uid) override;

    const std::vector<Event>& Events() const { return events_; }
    const std::string& UserId() const { return userId_; }
    // The events of one name, in order.
    std::vector<Event> EventsNamed(std::string_view name) const;
    void Clear() { events_.clear(); }

private:
    std::vector<Event> events_;
    std::string userId_;
};

} // namespace services::analytics
