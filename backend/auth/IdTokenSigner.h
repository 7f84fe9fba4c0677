#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// The compact signed id tokens: base64url(header) "." base64url(payload) "." base64url(HMAC-SHA256 of the first
// two parts with the secret). The payload carries the uid, the issue and expiry times (Unix seconds) and the
// account's token generation, so that an account can void every token it was given without a token list.
class IdTokenSigner {
public:
    struct Claims {
        std::string uid;
        int64_t issuedAt = 0;
        int64_t expiresAt = 0;
        int64_t generation = 0;
    };

    explicit IdTokenSigner(std::string secret);

    std::string Sign(const Claims& claims) const;
    // The claims of a token whose signature holds (compared in constant time) and that names a uid; expiry is
    // the caller's to check. Nothing of the payload is read before the signature is.
    std::optional<Claims> Open(std::string_view token) const;

private:
    std::string Mac(std::string_view signedPart) const;

    std::string secret_;
};

} // namespace backend
