/*
 * Appends each call to entries_ in the order made, and keeps the current user id and key values
 * beside it. The history thus holds every value a key ever had, while keys_ holds just the latest.
 */
#include "services/crash/LocalCrash.h"

namespace services::crash {

void LocalCrash::Log(std::string_view line) { entries_.push_back({Entry::Kind::Log, {}, std::string(line)}); }

void LocalCrash::SetUserId(std::string_view uid)
{
    userId_ = uid;
    entries_.push_back({Entry::Kind::UserId, {}, userId_});
}

void LocalCrash::SetCustomKey(std::string_view key, std::string_view value)
{
    entries_.push_back({Entry::Kind::CustomKey, std::string(key), std::string(value)});
    for (auto& [k, v] : keys_) {
        if (k == key) {
            // Overwriting in place keeps the key's position: setting a, b, then a again leaves a
            // first with its new value, and three entries in the history.
            v = value;
            return;
        }
    }
    keys_.emplace_back(std::string(key), std::string(value));
}

void LocalCrash::RecordNonFatal(std::string_view report)
{
    entries_.push_back({Entry::Kind::NonFatal, {}, std::string(report)});
}

std::vector<std::string> LocalCrash::NonFatals() const
{
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.kind == Entry::Kind::NonFatal)
            out.push_back(e.text);
    return out;
}

} // namespace services::crash
