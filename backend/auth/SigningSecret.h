#pragma once

#include "engine/core/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace backend {

// The key id tokens are signed with. Never built in: the setting when one is given, else the one kept in
// <data>/secret, made once from the system's random source and readable by this user only (0600).
class SigningSecret {
public:
    static engine::Result<std::string> Get(const std::filesystem::path& dataDir, std::string_view setting);
};

} // namespace backend
