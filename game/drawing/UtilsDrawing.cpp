/*
 * Builds the local paths of drawing files and reads a drawing document back from disk. The path
 * functions differ only in the extension they give to DrawingFilePath, so the document and the
 * picture of the same ids share one base name. GetDrawingDataFromFile checks that the file exists,
 * then its size, then reads and parses it, and keeps a missing file apart from a failed read.
 */
#include "game/drawing/UtilsDrawing.h"

#include "game/drawing/DrawingDocumentLimits.h"
#include "game/drawing/DrawingDocumentReader.h"
#include "game/foundation/UtilsLog.h"

#include "engine/io/Files.h"

#include <system_error>

namespace quillora::Utils {

namespace {

engine::Result<std::string> DrawingFilePath(std::string_view roomId, std::optional<std::string_view> drawingId,
                                            std::string_view extension)
{
    std::string name = "drawing_";
    name += roomId;
    // Room "r1" with drawing "d2" gives "drawing_r1_d2". With an empty drawing id it gives
    // "drawing_r1_", which differs from the "drawing_r1" of no id.
    if (drawingId) {
        name += '_';
        name += *drawingId;
    }
    // Tests the joined name before it becomes part of a path. The extension is added afterwards,
    // as it is a fixed text from this file and not an id.
    if (!engine::Files::IsSafeName(name))
        return engine::Fail("Unsafe drawing file name for room id '" + std::string(roomId) + "'" +
                            (drawingId ? " and drawing id '" + std::string(*drawingId) + "'" : std::string()));
    name += extension;
    return (engine::Files::PersistentDataPath() / name).string();
}

} // namespace

engine::Result<std::string> GetDrawingFileBasePath(std::string_view roomId, std::optional<std::string_view> drawingId)
{
    return DrawingFilePath(roomId, drawingId, "");
}

engine::Result<std::string> GetDrawingJsonFilePath(std::string_view roomId, std::optional<std::string_view> drawingId)
{
    return DrawingFilePath(roomId, drawingId, ".json");
}

engine::Result<std::string> GetDrawingImageFilePath(std::string_view roomId, std::optional<std::string_view> drawingId)
{
    return DrawingFilePath(roomId, drawingId, ".png");
}

DrawingDataResult ParseJsonDrawingData(engine::JsonView document) { return DrawingDocumentReader::Read(document); }

DrawingDataResult ParseJsonDrawingDataText(std::string_view document)
{
    return DrawingDocumentReader::ReadText(document);
}

DrawingDataResult GetDrawingDataFromFile(const std::filesystem::path& path)
{
    const std::string shown = path.string();
    LogDev("Getting drawing data from filePath: " + shown);
    if (!engine::Files::Exists(path)) {
        LogDev("drating data file does not exist: " + shown);
        return DrawingDataResult::NoDrawing();
    }

    // Every error return below goes through here, so the logged message and the returned one are
    // the same and both name the path.
    auto fail = [&](const std::string& reason) {
        std::string message = "Cannot read drawing data from " + shown + ": " + reason;
        LogError(message);
        return DrawingDataResult(engine::Fail(message));
    };
    std::error_code ec;
    auto size = std::filesystem::file_size(engine::Files::Resolve(path), ec);
    // Checked before reading, so that an oversized file is not loaded into memory. When the size
    // cannot be found out, ec is set and the read below decides.
    if (!ec && size > DrawingDocumentLimits::MaxDocumentBytes)
        return fail("larger than " + std::to_string(DrawingDocumentLimits::MaxDocumentBytes) + " bytes");
    auto text = engine::Files::ReadAllText(path);
    if (!text)
        return fail(text.error());
    DrawingDataResult drawing = DrawingDocumentReader::ReadText(*text);
    if (drawing.IsError())
        return fail(drawing.error());
    return drawing;
}

} // namespace quillora::Utils
