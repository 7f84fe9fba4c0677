#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services::messaging {

// A push message as it reaches the app: its data pairs in the order sent, and whether the player opened it by
// tapping its notification (the app was launched or resumed by it) rather than receiving it while running.
struct PushMessage {
    std::vector<std::pair<std::string, std::string>> data;
    bool notificationOpened = false;
    std::string messageId;
    std::string from;

    // "" when absent.
    std::string Get(std::string_view key) const
    {
        for (auto& [k, v] : data)
            if (k == key)
                return v;
        return {};
    }
    bool Has(std::string_view key) const
    {
        for (auto& [k, v] : data)
            if (k == key)
                return true;
        return false;
    }
};

} // namespace services::messaging
