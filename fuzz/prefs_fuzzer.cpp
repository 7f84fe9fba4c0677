// libFuzzer harness for the saved preferences: every input stands as prefs.json in a private data folder and must
// neither crash the store nor break the rules of PrefsCheck.h.
//
//   cmake --preset fuzz && cmake --build --preset fuzz
//   build/fuzz/fuzz/prefs_fuzzer -max_total_time=60 -max_len=1048576 /tmp/new-corpus fuzz/corpus/prefs

#include "fuzz/FuzzFolder.h"
#include "fuzz/PrefsCheck.h"

#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path folder = [] {
        engine::Log::SetEchoToStderr(false);
        return fuzzfolder::Private("prefs");
    }();
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    prefscheck::Outcome outcome = prefscheck::Check(bytes, folder);
    if (!outcome.broken.empty()) {
        std::fprintf(stderr, "prefs check failed: %s\n", outcome.broken.c_str());
        std::abort();
    }
    return 0;
}
