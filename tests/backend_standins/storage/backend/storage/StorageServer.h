/*
 * Stores objects in a public map that tests can inspect; Write replaces earlier bytes, accepts any
 * path and answers Ok, and UrlOf only builds text.
 */
#pragma once

#include "engine/core/Result.h"

#include <map>
#include <string>
#include <string_view>

namespace backend {

class StorageServer {
public:
    engine::Result<void> Write(std::string_view objectPath, std::string_view bytes)
    {
        objects[std::string(objectPath)] = std::string(bytes);
        return engine::Ok();
    }
    std::string UrlOf(std::string_view objectPath) const { return "http://storage/" + std::string(objectPath); }
    std::map<std::string, std::string> objects;
};

} // namespace backend
