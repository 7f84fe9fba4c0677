#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace backend {

// Random text from the system's cryptographic source, for everything a caller must not be able to guess or
// repeat: uids, refresh and registration tokens, the signing secret.
class SecureRandom {
public:
    // chars characters of [A-Za-z0-9].
    static std::string Alphanumeric(size_t chars);
    // bytes random bytes as lower-case hex (2 * bytes characters).
    static std::string Hex(size_t bytes);
};

// Lower-case hex of SHA-256, for bearer secrets that are stored only as their hash.
std::string Sha256Hex(std::string_view data);

} // namespace backend
