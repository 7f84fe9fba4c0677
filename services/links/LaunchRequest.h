#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services::links {

// The request that launched or resumed the app, with its string extras (a tapped notification's data, a
// command-line --extra). A removed extra stays removed for the run, so a resume does not hand it over again.
class LaunchRequest {
public:
    // "" when absent.
    std::string GetStringExtra(std::string_view key) const;
    bool HasExtra(std::string_view key) const;
    void RemoveExtra(std::string_view key);

    // Sets an extra (replacing one of the same key in place); the platform side and tests.
    void PutExtra(std::string key, std::string value);
    const std::vector<std::pair<std::string, std::string>>& Extras() const { return extras_; }

private:
    std::vector<std::pair<std::string, std::string>> extras_;
};

} // namespace services::links
