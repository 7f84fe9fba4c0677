/*
 * Signs claims into compact three-part tokens and reads them back once their signature holds. Sign
 * encodes the header and payload, runs Mac over that text and appends the result; Open goes the
 * other way, recomputing Mac before it decodes the payload. Both rely on the same fixed Header
 * text and the same secret, so a token opens only under the secret that signed it. Neither looks
 * at the clock.
 */
#include "backend/auth/IdTokenSigner.h"

#include "engine/json/Json.h"
#include "engine/json/JsonView.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace backend {

namespace {

// Checked before anything else in Open, so an overlong token costs no hashing or decoding.
constexpr size_t kMaxTokenChars = 4096;
// A character's position is its 6-bit value, for encoding and decoding alike, so the order must
// not change.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Writes no "=" padding: "Man" gives "TWFu", "Ma" gives "TWE" and "M" gives "TQ".
std::string Base64Url(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    size_t i = 0;
    // Goes through unsigned char, since a byte above 0x7f could otherwise be sign-extended and
    // spoil the neighbouring bits.
    auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        for (int s = 18; s >= 0; s -= 6)
            out.push_back(kAlphabet[(v >> s) & 63]);
    }
    if (size_t rest = bytes.size() - i; rest > 0) {
        uint32_t v = at(i) << 16;
        if (rest == 2)
            v |= at(i + 1) << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        if (rest == 2)
            out.push_back(kAlphabet[(v >> 6) & 63]);
    }
    return out;
}

std::optional<std::string> FromBase64Url(std::string_view text)
{
    // One leftover character carries 6 bits, too few for a byte, so no encoder makes such a
    // length.
    if (text.size() % 4 == 1)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        auto pos = kAlphabet.find(c);
        if (pos == std::string_view::npos)
            return std::nullopt;
        // Old bits run off the top of acc harmlessly, as only the lowest few are still needed. For
        // "TQ": 19 * 64 + 16 = 1232 with 12 bits, and 1232 >> 4 = 77, which is "M".
        acc = (acc << 6) | static_cast<uint32_t>(pos);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xff));
        }
    }
    return out;
}

// Encoded once and reused. Open compares this exact text, so a token naming another algorithm, or
// the same fields in another order, is refused.
const std::string& Header()
{
    static const std::string header = Base64Url(R"({"alg":"HS256","typ":"JWT"})");
    return header;
}

} // namespace

IdTokenSigner::IdTokenSigner(std::string secret) : secret_(std::move(secret)) {}

// Returns the raw digest bytes, not text; Sign encodes them and Open compares them with the
// decoded signature.
std::string IdTokenSigner::Mac(std::string_view signedPart) const
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
         reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(), digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string IdTokenSigner::Sign(const Claims& claims) const
{
    engine::Json payload = {{"sub", claims.uid},
                            {"iat", claims.issuedAt},
                            {"exp", claims.expiresAt},
                            {"gen", claims.generation}};
    // The signature covers the encoded text including the dot, so Open can check it without
    // rebuilding the JSON.
    std::string signedPart = Header() + "." + Base64Url(engine::Dump(payload));
    return signedPart + "." + Base64Url(Mac(signedPart));
}

std::optional<IdTokenSigner::Claims> IdTokenSigner::Open(std::string_view token) const
{
    if (token.size() > kMaxTokenChars)
        return std::nullopt;
    // The last dot cuts off the signature, and the first dot of what remains separates header from
    // payload.
    auto lastDot = token.rfind('.');
    if (lastDot == std::string_view::npos)
        return std::nullopt;
    std::string_view signedPart = token.substr(0, lastDot);
    auto firstDot = signedPart.find('.');
    if (firstDot == std::string_view::npos || signedPart.substr(0, firstDot) != Header())
        return std::nullopt;
    auto signature = FromBase64Url(token.substr(lastDot + 1));
    std::string expected = Mac(signedPart);
    // The lengths are compared first because CRYPTO_memcmp reads the same number of bytes from
    // both sides.
    if (!signature || signature->size() != expected.size() ||
        CRYPTO_memcmp(signature->data(), expected.data(), expected.size()) != 0)
        return std::nullopt;

    auto payloadText = FromBase64Url(signedPart.substr(firstDot + 1));
    if (!payloadText)
        return std::nullopt;
    auto parsed = engine::ParseJson(*payloadText);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    engine::JsonView payload(*parsed);
    Claims claims{payload["sub"].Text(), payload["iat"].AsLong(), payload["exp"].AsLong(), payload["gen"].AsLong()};
    if (claims.uid.empty())
        return std::nullopt;
    return claims;
}

} // namespace backend
