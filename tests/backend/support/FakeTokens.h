#pragma once

#include "backend/auth/TokenVerifier.h"

#include <map>
#include <mutex>
#include <string>

namespace backendtest {

// Tokens the test hands out by name: "token-<uid>" is valid for <uid> until its expiry, everything else is
// forged. Thread-safe: the server verifies on its own thread.
class FakeTokens : public backend::TokenVerifier {
public:
    std::string Issue(const std::string& uid, int64_t expiresAt = 4102444800)  // 2100
    {
        std::lock_guard lock(mutex_);
        std::string token = "token-" + uid + "-" + std::to_string(++serial_);
        tokens_[token] = {uid, 0, expiresAt};
        return token;
    }
    void Revoke(const std::string& token)
    {
        std::lock_guard lock(mutex_);
        tokens_.erase(token);
    }
    std::optional<backend::VerifiedToken> Verify(std::string_view idToken) const override
    {
        std::lock_guard lock(mutex_);
        auto it = tokens_.find(std::string(idToken));
        if (it == tokens_.end())
            return std::nullopt;
        return it->second;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, backend::VerifiedToken> tokens_;
    int serial_ = 0;
};

} // namespace backendtest
