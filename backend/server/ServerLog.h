#pragma once

#include <string_view>

namespace backend {

// One line on stderr, "[backend] ...", from any thread. Never given tokens, secrets or bodies.
void ServerLog(std::string_view message);

} // namespace backend
