#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// What a valid id token proves. Times are Unix seconds.
struct VerifiedToken {
    std::string uid;
    int64_t issuedAt = 0;
    int64_t expiresAt = 0;
};

// Checks the id tokens clients present to the database, storage and REST servers.
class TokenVerifier {
public:
    virtual ~TokenVerifier() = default;
    // The token's claims when its signature holds, it has not expired and its account still accepts it.
    virtual std::optional<VerifiedToken> Verify(std::string_view idToken) const = 0;
};

} // namespace backend
