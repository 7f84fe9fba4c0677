#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillora::Utils {

// Text helpers. Texts are UTF-8; "character" means a code point, so no helper cuts a character in half.

// The text without the white space (blanks, tabs, line breaks) around it.
std::string_view Trim(std::string_view text);
// The text before the first blank when the name has a blank and at least 16 characters; else the whole name.
std::string GetFirstName(std::string_view fullName);
// Empty for none or an empty name. Else the trimmed name split at blanks: one word gives the trimmed name, more
// give the first word, a blank, the second word's first letter and a full stop ("Ada L."). Two blanks in a row
// leave no second word: that is logged and the trimmed name returned.
std::string GetTruncatedName(std::optional<std::string_view> name);
// The source with the first occurrence of the literal text replaced.
std::string ReplaceFirstOccurence(std::string_view source, std::string_view toBeReplaced, std::string_view with);
// The same characters in a uniformly random order (engine::Random), by Fisher-Yates from the end.
std::string Shuffle(std::string_view text);
// length letters drawn independently from "A".."Z" without the characters of nonAllowedChars. Empty when the
// exclusions leave no letter (logged).
std::string GetRandomLetters(int length, std::string_view nonAllowedChars = {});
// length characters drawn from "abcdefghijklmnopqrstuvwxyz0123456789".
std::string GetRandomString(int length);
// "sync: <private + public multiplayer games>, async: <solo games>", from the saved counters.
std::string GetGamesPlayedExtraData();
// The name of the saved sign-in mode: "Google", "Facebook", "Guest", "Apple", else "Error".
std::string GetSignInModeString();

} // namespace quillora::Utils
