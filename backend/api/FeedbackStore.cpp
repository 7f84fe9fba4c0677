/*
 * Keeps one submission as a JSON text plus its accepted files, grouped by kind and sender. Keep
 * picks a free stem from the time, writes the files through WriteFile and the text last, and
 * answers the text's path. The first failure ends the call.
 */
#include "backend/api/FeedbackStore.h"

#include "backend/game/UserRecord.h"

#include <fstream>
#include <system_error>

namespace backend {

namespace {

// Writes under a ".part" name and renames at the end, so the final name does not appear while the
// bytes are still being written.
engine::Result<void> WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    const std::filesystem::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the test, so that an error in writing buffered bytes shows in the
        // stream's state.
        out.flush();
        if (!out)
            return engine::Fail("cannot write " + temporary.string());
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
        return engine::Fail("cannot rename " + temporary.string() + ": " + error.message());
    return engine::Ok();
}

} // namespace

FeedbackStore::FeedbackStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

engine::Result<std::filesystem::path> FeedbackStore::Keep(std::string_view kind, std::string_view uid,
                                                          int64_t unixMillis, const engine::Json& text,
                                                          const std::map<std::string, std::string>& files,
                                                          const std::map<std::string, std::string>& extensions)
{
    if (folder_.empty())
        return engine::Fail("no folder for feedback is set");
    // A uid that is not a plain id falls back to the shared folder, so its characters do not
    // become part of the path.
    const std::string owner = record::IsPlainId(uid) ? std::string(uid) : std::string("anonymous");
    const std::filesystem::path dir = folder_ / std::string(kind) / owner;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
        return engine::Fail("cannot make " + dir.string() + ": " + error.message());
    // Two submissions in millisecond 5000 become 5000.json and 5000-1.json.
    std::string stem = std::to_string(unixMillis);
    for (int n = 1; std::filesystem::exists(dir / (stem + ".json")); ++n)
        stem = std::to_string(unixMillis) + "-" + std::to_string(n);
    // The files first: a text whose file is missing would point at nothing.
    for (const auto& [name, bytes] : files) {
        // A part not listed is skipped without an error; with "logs" mapped to ".zip", the part
        // "logs" becomes 5000.logs.zip.
        auto extension = extensions.find(name);
        if (extension == extensions.end())
            continue;
        if (auto written = WriteFile(dir / (stem + "." + name + extension->second), bytes); !written)
            return engine::Fail(written.error());
    }
    const std::filesystem::path textPath = dir / (stem + ".json");
    if (auto written = WriteFile(textPath, engine::Dump(text)); !written)
        return engine::Fail(written.error());
    return textPath;
}

} // namespace backend
