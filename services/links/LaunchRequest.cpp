/*
 * Keeps string extras in a vector searched from the front. PutExtra is the one place that adds
 * entries, and it keeps each key unique.
 */
#include "services/links/LaunchRequest.h"

#include <algorithm>

namespace services::links {

// An extra holding "" looks the same as an absent one here; HasExtra tells them apart.
std::string LaunchRequest::GetStringExtra(std::string_view key) const
{
    for (auto& [k, v] : extras_)
        if (k == key)
            return v;
    return {};
}

bool LaunchRequest::HasExtra(std::string_view key) const
{
    return std::any_of(extras_.begin(), extras_.end(), [&](auto& e) { return e.first == key; });
}

void LaunchRequest::RemoveExtra(std::string_view key)
{
    std::erase_if(extras_, [&](auto& e) { return e.first == key; });
}

void LaunchRequest::PutExtra(std::string key, std::string value)
{
    for (auto& e : extras_) {
        if (e.first == key) {
            // Overwriting in place keeps the extra's position.
            e.second = std::move(value);
            return;
        }
    }
    extras_.emplace_back(std::move(key), std::move(value));
}

} // namespace services::links
