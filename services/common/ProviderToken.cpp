/*
 * Packs a provider account into a text token and reads it back. Issue writes the account as JSON,
 * hex-encodes it and adds a dot and a random tail; Read decodes the part before the first dot and
 * returns nullopt when any step fails.
 */
#include "services/common/ProviderToken.h"

#include "engine/json/Json.h"
#include "engine/json/JsonView.h"
#include "services/common/IdSource.h"

namespace services::common {

namespace {

std::string ToHex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so a byte above 0x7f can't become a negative index; '{' (0x7b) becomes "7b".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0xf]);
    }
    return out;
}

int Nibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Lowercase only, which is what ToHex writes; an uppercase digit makes FromHex fail.
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::string> FromHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = Nibble(hex[i]), lo = Nibble(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

} // namespace

std::string ProviderToken::Issue(const ProviderAccount& account)
{
    engine::Json payload = {{"iss", account.provider},
                            {"sub", account.accountId},
                            {"name", account.displayName},
                            {"email", account.email}};
    // Hex holds no dot, so the first dot always ends the payload. The tail makes two tokens of one
    // account differ.
    return ToHex(engine::Dump(payload)) + "." + IdSource::Hex(24);
}

std::optional<ProviderAccount> ProviderToken::Read(std::string_view token)
{
    auto dot = token.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    auto text = FromHex(token.substr(0, dot));
    if (!text)
        return std::nullopt;
    auto parsed = engine::ParseJson(*text);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    engine::JsonView payload(*parsed);
    ProviderAccount account{payload["iss"].Text(), payload["sub"].Text(), payload["name"].Text(),
                            payload["email"].Text()};
    // Name and email may be empty, but an account needs its provider and id.
    if (account.provider.empty() || account.accountId.empty())
        return std::nullopt;
    return account;
}

} // namespace services::common
