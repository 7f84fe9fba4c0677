#pragma once

#include <string>
#include <string_view>

namespace quillora::Utils {

// The text with every token value replaced by "***", for log lines of request bodies and replies. Everything
// else stays byte for byte:
// - a JSON member whose key contains "token" in any letter case ("token", "idToken", "access_token") and
//   whose value is a text: the text's content (push tokens, voice tokens, access tokens);
// - a query parameter of an address whose name contains "token": its value, up to the next '&', '"', '#' or
//   blank (access tokens in picture addresses);
// - anywhere, the current and the previous id token and the push token of this device.
// Text that is not JSON is scanned the same way, so a broken reply cannot carry a token into the log either.
std::string MaskSecrets(std::string_view text);

} // namespace quillora::Utils
