/*
 * Checks where drawings live on disk and what reading them gives. Paths are built from a room id
 * and an optional drawing id under the persistent data folder, and GetDrawingDataFromFile turns a
 * file there into the same three outcomes as a document text. The data folder is global state, so
 * the fixture points it at a temporary folder before each test and clears it afterwards.
 */
#include "DrawingTestSupport.h"

#include "game/drawing/UtilsDrawing.h"
#include "game/foundation/Logger.h"

#include "tests/support/TempFolder.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace quillora;
using drawingtest::Canvas;
using drawingtest::Document;

namespace {

namespace fs = std::filesystem;

// A temp persistent data folder, and a log that has not started (its lines are held in memory).
class DrawingFilesTest : public ::testing::Test {
protected:
    // The data path has to be set before a test asks for any path, since the path functions build
    // on it.
    void SetUp() override
    {
        engine::Log::SetEchoToStderr(false);
        Logger::Reset();
        engine::Files::SetPersistentDataPath(root);
    }

    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the global path is cleared
        // while the folder object still exists.
        engine::Files::SetPersistentDataPath({});
        Logger::Reset();
    }

    void Write(const fs::path& path, const std::string& text)
    {
        // A failed ASSERT leaves just this helper; the failure is recorded, but the calling test
        // carries on with its next line.
        ASSERT_TRUE(engine::Files::WriteAllText(path, text).ok());
    }

    testsupport::TempFolder folder{"quillora-drawing"};
    // Has to stay below folder: members are initialised in the order they are declared, and this
    // one calls into folder.
    const fs::path& root = folder.path();
};

// An absent drawing id and an empty one are different inputs. baseName is the expected file name
// without an extension.
struct PathCase {
    const char* name;
    std::string roomId;
    std::optional<std::string> drawingId;
    const char* baseName;
};

TEST_F(DrawingFilesTest, PathsAreTheDrawingNamesInTheDataFolder)
{
    const std::vector<PathCase> cases = {
        {"no drawing id", "abc", std::nullopt, "drawing_abc"},
        {"a drawing id", "abc", "d1", "drawing_abc_d1"},
        {"an empty drawing id still adds the underscore", "abc", "", "drawing_abc_"},
        {"ids as the database makes them", "-NqZ3x_Yk9", "-Nr0Ab-12", "drawing_-NqZ3x_Yk9_-Nr0Ab-12"},
        {"dots that go nowhere", "v1.2", "a.b", "drawing_v1.2_a.b"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The view refers to the string held in the case, which outlives the calls below.
        std::optional<std::string_view> drawingId;
        if (c.drawingId)
            drawingId = *c.drawingId;
        auto base = Utils::GetDrawingFileBasePath(c.roomId, drawingId);
        auto json = Utils::GetDrawingJsonFilePath(c.roomId, drawingId);
        auto image = Utils::GetDrawingImageFilePath(c.roomId, drawingId);
        ASSERT_TRUE(base && json && image) << base.error() << json.error() << image.error();
        EXPECT_EQ(*base, (root / c.baseName).string());
        // The extension is appended and does not replace anything after a dot: "drawing_v1.2_a.b"
        // becomes "drawing_v1.2_a.b.json", not "drawing_v1.2_a.json".
        EXPECT_EQ(*json, (root / c.baseName).string() + ".json");
        EXPECT_EQ(*image, (root / c.baseName).string() + ".png");
    }
}

TEST_F(DrawingFilesTest, IdsThatCouldLeaveTheDataFolderAreRefused)
{
    // Both ids are checked, so a good room id does not let a bad drawing id through. Backslashes
    // are refused on every platform, as are control characters. The string with an embedded zero
    // is given its length, because otherwise it would end at the zero and be a plain "x".
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"../x", std::nullopt},
        {"..", std::nullopt},
        {"a/b", std::nullopt},
        {"a\\b", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"x\ny", std::nullopt},
        {std::string("x\0y", 3), std::nullopt},
        {"x\x7f", std::nullopt},
        {"abc", "../../etc/passwd"},
        {"abc", "d/1"},
        {"abc", ".."},
        {"abc", "..\\up"},
        {"abc", "\t"},
    };
    for (const auto& [roomId, drawingId] : cases) {
        SCOPED_TRACE(roomId + " / " + drawingId.value_or("(none)"));
        std::optional<std::string_view> id;
        if (drawingId)
            id = *drawingId;
        // Each of the three functions must refuse by itself, as a caller may use any one of them.
        EXPECT_FALSE(Utils::GetDrawingFileBasePath(roomId, id).ok());
        EXPECT_FALSE(Utils::GetDrawingJsonFilePath(roomId, id).ok());
        EXPECT_FALSE(Utils::GetDrawingImageFilePath(roomId, id).ok());
    }
}

TEST_F(DrawingFilesTest, AMissingFileIsNoDrawingAndNoError)
{
    // Nothing was written in this test's fresh folder, so the file cannot exist.
    DrawingDataResult drawing = Utils::GetDrawingDataFromFile(root / "drawing_none.json");
    EXPECT_FALSE(drawing.HasDrawing());
    EXPECT_FALSE(drawing.IsError()) << drawing.error();
}

TEST_F(DrawingFilesTest, AFileIsReadAsADrawingDocument)
{
    // Writes to the path that the path function returns, so the naming and the reading are tested
    // together.
    std::string path = Utils::GetDrawingJsonFilePath("room1", "art1").value();
    Write(path, Document({R"({"points":[[1,2],[3,4]],"type":"pencil","thickness":"0.074","color":"#00ff00"})"},
                         {Canvas("#0000ff", "#0000FF")}));
    DrawingDataResult drawing = Utils::GetDrawingDataFromFile(path);
    ASSERT_TRUE(drawing) << testing::PrintToString(drawing);
    EXPECT_EQ(drawing->TotalLines, 1);
    // Stroke and canvas have different colours, so mixing them up would show.
    EXPECT_EQ(drawing->CanvasColorCode, "#0000ff");
    EXPECT_EQ(drawing->Lines[0].ColorCode, "#00ff00");

    // A path relative to the data folder reaches the same file.
    EXPECT_TRUE(Utils::GetDrawingDataFromFile("drawing_room1_art1.json"));
}

TEST_F(DrawingFilesTest, AFileWithAByteOrderMarkIsRead)
{
    // The three bytes are the UTF-8 byte order mark, placed before the opening bracket.
    Write(root / "drawing_bom.json", "\xEF\xBB\xBF" + Document({"{}"}));
    EXPECT_TRUE(Utils::GetDrawingDataFromFile(root / "drawing_bom.json"));
}

TEST_F(DrawingFilesTest, AFileWithoutStrokesIsNoDrawing)
{
    Write(root / "drawing_blank.json", Document({}, {Canvas("#ffffff", "#FFFFFF")}));
    DrawingDataResult drawing = Utils::GetDrawingDataFromFile(root / "drawing_blank.json");
    // The same outcome as for a missing file: these two flags do not tell a caller which it was.
    EXPECT_FALSE(drawing.HasDrawing());
    EXPECT_FALSE(drawing.IsError()) << drawing.error();
}

TEST_F(DrawingFilesTest, ACorruptFileIsAnError)
{
    std::string good = Document({R"({"points":[[1,2]]})"}, {Canvas("#ffffff", "#FFFFFF")});
    // An empty file is an error, unlike a missing one. Half of a good document never closes its
    // array, so it cannot pass as a shorter drawing.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty file", ""},
        {"not JSON", "<html>Not found</html>"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"a stroke text that is not JSON", Document({"{\"points\":"})},
        {"an object", R"({"drawing":[]})"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Each case writes to the same path, so it is read before the next one replaces it.
        Write(root / "drawing_bad.json", text);
        DrawingDataResult drawing = Utils::GetDrawingDataFromFile(root / "drawing_bad.json");
        EXPECT_FALSE(drawing.HasDrawing());
        EXPECT_TRUE(drawing.IsError());
    }
}

TEST_F(DrawingFilesTest, AFolderAtThePathIsAnError)
{
    // Something exists at the path but cannot be read as a file, which must not be taken for a
    // missing drawing.
    fs::create_directories(root / "drawing_folder.json");
    DrawingDataResult drawing = Utils::GetDrawingDataFromFile(root / "drawing_folder.json");
    EXPECT_FALSE(drawing.HasDrawing());
    EXPECT_TRUE(drawing.IsError());
}

} // namespace
