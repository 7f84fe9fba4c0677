// Replays every file of the drawing document fuzzer's corpus, so that an input found once stays covered. A file's
// name says what it must give as a document: "valid_" a drawing, "none_" no drawing and no error, "error_" an
// error; "stroke_" files are stroke texts that must read as one stroke. Every file, whatever its name (inputs the
// fuzzer found keep theirs), must pass the fuzzer's own checks.

#include "DrawingTestSupport.h"

#include "fuzz/DrawingDocumentCheck.h"
#include "game/drawing/DrawingDocumentLimits.h"
#include "game/drawing/StrokeReader.h"
#include "game/drawing/UtilsDrawing.h"

#include "engine/io/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

using namespace quillora;

namespace {

namespace fs = std::filesystem;

fs::path CorpusDir() { return fs::path(QUILLORA_SOURCE_DIR) / "fuzz" / "corpus" / "drawing_document"; }

std::vector<std::string> CorpusFiles()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(CorpusDir(), ec))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

class DrawingDocumentCorpusTest : public ::testing::TestWithParam<std::string> {};

TEST(DrawingDocumentCorpus, HoldsSeedsOfEveryKind)
{
    std::vector<std::string> names = CorpusFiles();
    for (const char* prefix : {"valid_", "none_", "error_", "stroke_"})
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& n) { return StartsWith(n, prefix); }))
            << "no " << prefix << " file in " << CorpusDir();
}

TEST_P(DrawingDocumentCorpusTest, ReadsAsItsNameSaysAndPassesTheFuzzerChecks)
{
    const std::string& name = GetParam();
    auto bytes = engine::Files::ReadAllBytes(CorpusDir() / name);  // as the fuzzer sees it, byte order mark included
    ASSERT_TRUE(bytes) << bytes.error();
    std::string text(bytes->begin(), bytes->end());

    EXPECT_EQ(drawingcheck::Check(text), "");

    DrawingDataResult drawing = Utils::ParseJsonDrawingDataText(text);
    if (StartsWith(name, "valid_")) {
        EXPECT_TRUE(drawing) << testing::PrintToString(drawing);
    } else if (StartsWith(name, "none_")) {
        EXPECT_FALSE(drawing.HasDrawing());
        EXPECT_FALSE(drawing.IsError()) << drawing.error();
    } else if (StartsWith(name, "error_")) {
        EXPECT_TRUE(drawing.IsError()) << testing::PrintToString(drawing);
    } else if (StartsWith(name, "stroke_")) {
        auto line = StrokeReader::ReadText(text, DrawingDocumentLimits::MaxPoints);
        EXPECT_TRUE(line) << line.error();
    }
}

std::string TestName(const testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (char c : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, DrawingDocumentCorpusTest, testing::ValuesIn(CorpusFiles()), TestName);

} // namespace
