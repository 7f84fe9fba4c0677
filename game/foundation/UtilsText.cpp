/*
 * Shortens names, replaces and shuffles text, draws random strings and words two saved settings
 * for reports. Work that counts or cuts characters goes through engine::Utf8, while searches for
 * blanks or literal text run on bytes, which is sound because a UTF-8 match cannot start inside
 * another character. The random helpers share one drawing routine and differ in the alphabet they
 * hand it.
 */
#include "game/foundation/UtilsText.h"

#include "engine/core/Random.h"
#include "engine/gfx/Utf8.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/UtilsLog.h"

#include <vector>

namespace quillora::Utils {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Counts code points, not bytes, so accented letters do not push a name over a length limit. The
// loop ends because Next moves pos forward.
size_t CountCharacters(std::string_view text)
{
    size_t count = 0;
    for (size_t pos = 0; pos < text.size();) {
        engine::Utf8::Next(text, pos);
        ++count;
    }
    return count;
}

// Picks `length` characters of the alphabet, uniformly and independently.
std::string Draw(int length, std::string_view alphabet)
{
    std::string out;
    if (length <= 0 || alphabet.empty())
        return out;
    out.reserve(static_cast<size_t>(length));
    // The alphabet size is passed as the upper bound, so this relies on Range leaving that bound
    // out.
    for (int i = 0; i < length; ++i)
        out.push_back(alphabet[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(alphabet.size())))]);
    return out;
}

} // namespace

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string GetFirstName(std::string_view fullName)
{
    const size_t blank = fullName.find(' ');
    // "Maximilian Smith" has 16 characters and becomes "Maximilian"; "Ada Lovelace" has 12 and
    // stays whole.
    if (blank != std::string_view::npos && CountCharacters(fullName) >= 16)
        return std::string(fullName.substr(0, blank));
    return std::string(fullName);
}

std::string GetTruncatedName(std::optional<std::string_view> name)
{
    if (!name || name->empty())
        return "";
    // Trimming first means a blank found below has a word before it. A name of white space alone
    // ends up empty here and is returned as such.
    const std::string_view trimmed = Trim(*name);
    const size_t blank = trimmed.find(' ');
    if (blank == std::string_view::npos)
        return std::string(trimmed);
    const std::string_view first = trimmed.substr(0, blank);
    const std::string_view rest = trimmed.substr(blank + 1);
    // "Ada Lovelace King" gives the rest "Lovelace King" and the second word "Lovelace". When no
    // further blank follows, find returns npos and substr takes everything.
    const std::string_view second = rest.substr(0, rest.find(' '));
    if (second.empty()) {
        Utils::LogError("Failed to truncate name: " + std::string(*name) +
                             ", error: the name has no second word after its first blank");
        return std::string(trimmed);
    }
    // Next moves end past one whole character, so an initial of several bytes is kept complete.
    size_t end = 0;
    engine::Utf8::Next(second, end);
    return std::string(first) + " " + std::string(second.substr(0, end)) + ".";
}

std::string ReplaceFirstOccurence(std::string_view source, std::string_view toBeReplaced, std::string_view with)
{
    // An empty search text matches at 0, which puts the replacement in front of the source.
    const size_t at = source.find(toBeReplaced);
    if (at == std::string_view::npos)
        return std::string(source);
    std::string out;
    // The subtraction cannot wrap around, since a match proves the source is at least as long as
    // the searched text.
    out.reserve(source.size() - toBeReplaced.size() + with.size());
    out.append(source.substr(0, at));
    out.append(with);
    out.append(source.substr(at + toBeReplaced.size()));
    return out;
}

std::string Shuffle(std::string_view text)
{
    // Shuffling the bytes would tear multi-byte characters apart, so the swaps run on decoded code
    // points.
    std::u32string characters = engine::Utf8::Decode(text);
    // For i from the length down to 2: swap the character at a random index in [0, i) with the one at i - 1.
    engine::Random::Global().Shuffle(characters.begin(), characters.end());
    return engine::Utf8::Encode(characters);
}

std::string GetRandomLetters(int length, std::string_view nonAllowedChars)
{
    std::string allowed;
    for (char c = 'A'; c <= 'Z'; ++c)
        if (nonAllowedChars.find(c) == std::string_view::npos)
            allowed.push_back(c);
    // A length of 0 is not worth an error: Draw returns an empty text for it, even from an empty
    // alphabet.
    if (allowed.empty() && length > 0) {
        Utils::LogError("GetRandomLetters: every letter is excluded by \"" + std::string(nonAllowedChars) + "\"");
        return "";
    }
    return Draw(length, allowed);
}

std::string GetRandomString(int length) { return Draw(length, "abcdefghijklmnopqrstuvwxyz0123456789"); }

std::string GetGamesPlayedExtraData()
{
    return "sync: " + std::to_string(Config::NumPrivateGamesPlayed() + Config::NumPublicGamesPlayed()) +
           ", async: " + std::to_string(Config::NumSoloGamesPlayed());
}

std::string GetSignInModeString()
{
    switch (Config::SignInMode()) {
    case Constants::SignInModes::Google: return "Google";
    case Constants::SignInModes::Facebook: return "Facebook";
    case Constants::SignInModes::Guest: return "Guest";
    case Constants::SignInModes::Apple: return "Apple";
    default: return "Error";
    }
}

} // namespace quillora::Utils
