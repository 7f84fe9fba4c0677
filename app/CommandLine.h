#pragma once

#include "engine/core/Result.h"
#include "engine/core/TimeZone.h"
#include "engine/core/Vec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillora {

// The options of the quillora executable.
struct CommandLine {
    bool help = false;
    bool headless = false;
    std::optional<double> seconds;
    std::optional<uint64_t> frames;
    std::string screenshot;
    std::string dataDir;  // absolute
    int windowWidth = 540;
    int windowHeight = 960;
    int screenWidth = 1080;
    int screenHeight = 1920;
    float dpi = 420;
    std::string scene;
    std::optional<engine::TimeZone> timeZone;
    std::optional<uint64_t> seed;
    std::optional<engine::RectInt> safeArea;
    std::string link;                                        // an incoming link, as if it opened the app
    std::vector<std::pair<std::string, std::string>> extras;  // the launch request's string extras
    std::string backendUrl;  // a running backend ("http://host:port"); empty: start the embedded one

    static engine::Result<CommandLine> Parse(int argc, char** argv);
    static std::string Usage();
    static std::string DefaultDataDir();
};

} // namespace quillora
