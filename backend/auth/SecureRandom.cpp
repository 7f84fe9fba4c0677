/*
 * Makes random text and hashes on top of OpenSSL. Both random methods draw their bytes through
 * Fill, which ends the process rather than return without random data, so callers have no error to
 * handle. Hex and Sha256Hex share ToHex for their output.
 */
#include "backend/auth/SecureRandom.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <vector>

namespace backend {

namespace {

void Fill(unsigned char* out, size_t length)
{
    // Without a working random source no id or token may be made at all.
    if (RAND_bytes(out, static_cast<int>(length)) != 1)
        std::abort();
}

// High half first, always two digits per byte: 0x0f gives "0f".
std::string ToHex(const unsigned char* data, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0xf]);
    }
    return out;
}

} // namespace

std::string SecureRandom::Alphanumeric(size_t chars)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    out.reserve(chars);
    unsigned char buffer[64];
    // Draws 64 bytes per round and repeats until enough were kept; bytes left over are dropped.
    // Byte 61 gives "9", 62 starts again at "A", and 247, the highest one kept, gives "9".
    while (out.size() < chars) {
        Fill(buffer, sizeof buffer);
        for (unsigned char b : buffer) {
            // 248 = 4 * 62: dropping the bytes above keeps every character equally likely.
            if (b < 248 && out.size() < chars)
                out.push_back(alphabet[b % 62]);
        }
    }
    return out;
}

std::string SecureRandom::Hex(size_t bytes)
{
    std::vector<unsigned char> buffer(bytes);
    // An empty vector may have a null data pointer, so Fill is skipped for zero bytes and the
    // result is "".
    if (bytes > 0)
        Fill(buffer.data(), bytes);
    return ToHex(buffer.data(), bytes);
}

std::string Sha256Hex(std::string_view data)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return ToHex(digest, sizeof digest);
}

} // namespace backend
