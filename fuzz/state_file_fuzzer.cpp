// libFuzzer harness for the state files of the service stand-ins: every input stands in each of their files in a
// private data folder and must neither crash a stand-in nor break the rules of StateFileCheck.h.
//
//   cmake --preset fuzz && cmake --build --preset fuzz
//   build/fuzz/fuzz/state_file_fuzzer -max_total_time=60 -max_len=1048576 /tmp/new-corpus fuzz/corpus/state_file

#include "fuzz/FuzzFolder.h"
#include "fuzz/StateFileCheck.h"

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path folder = [] {
        engine::Log::SetEchoToStderr(false);
        engine::MainThread::BindToCurrentThread();
        return fuzzfolder::Private("state-file");
    }();
    std::string broken = statefilecheck::Check(std::string_view(reinterpret_cast<const char*>(data), size), folder);
    if (!broken.empty()) {
        std::fprintf(stderr, "state file check failed: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
