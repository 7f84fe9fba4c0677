// libFuzzer harness for the drawing document reader: every input is taken as a whole document and as one stroke
// text, and must neither crash nor break the rules of DrawingDocumentCheck.h.
//
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUILLORA_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target drawing_document_fuzzer
//   build/fuzz/fuzz/drawing_document_fuzzer -max_total_time=60 -max_len=8388608 /tmp/found fuzz/corpus/drawing_document

#include "fuzz/DrawingDocumentCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string broken = drawingcheck::Check(text);
    if (!broken.empty()) {
        std::fprintf(stderr, "drawing document check failed: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
