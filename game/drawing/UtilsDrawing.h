#pragma once

#include "game/drawing/DrawingDataResult.h"

#include "engine/core/Result.h"
#include "engine/json/JsonView.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillora::Utils {

// Local drawing files in the persistent data folder: "drawing_" + room id, + "_" + drawing id when one is given
// (an empty id still adds the underscore). The ids come from the server and from other players, so a name that
// could leave the folder (a separator, "..", a control character) is refused with an error rather than built.
engine::Result<std::string> GetDrawingFileBasePath(std::string_view roomId,
                                                   std::optional<std::string_view> drawingId = std::nullopt);
// Base path + ".json": the drawing document.
engine::Result<std::string> GetDrawingJsonFilePath(std::string_view roomId,
                                                   std::optional<std::string_view> drawingId = std::nullopt);
// Base path + ".png": the picture of the drawing.
engine::Result<std::string> GetDrawingImageFilePath(std::string_view roomId,
                                                    std::optional<std::string_view> drawingId = std::nullopt);

// The drawing of a document tree; no drawing when it holds no stroke, an error when it is malformed (see
// DrawingDocumentReader).
DrawingDataResult ParseJsonDrawingData(engine::JsonView document);
// The same for a document as text, without building a tree of every stroke.
DrawingDataResult ParseJsonDrawingDataText(std::string_view document);

// Reads a drawing document file. No file at the path is no drawing; a file that cannot be read or is malformed
// is an error, logged here, so that a caller only has to fall back.
DrawingDataResult GetDrawingDataFromFile(const std::filesystem::path& path);

} // namespace quillora::Utils
