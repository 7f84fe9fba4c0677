/*
 * Packs a folder's files into a zip archive and reads an archive back into memory, both through
 * libzip. Packing collects and sorts the paths, reads each file whole, then hands the buffers to
 * libzip, which writes the archive on close. Errors travel as results up to CreateFromFolder,
 * which then clears the target path. Both entry points resolve their paths first, and the helpers
 * work with the resolved ones.
 */
#include "engine/io/Zip.h"

#include "engine/io/Files.h"

#include <zip.h>

#include <algorithm>
#include <string_view>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string LibzipMessage(int code)
{
    // The text belongs to the error object, so it is copied into a string before zip_error_fini
    // releases it.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string message = zip_error_strerror(&error);
    zip_error_fini(&error);
    return message;
}

std::string LibzipMessage(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

// Filled in two steps: CollectFiles sets name and path and leaves data empty, then
// CreateFromFolder reads the file into data.
struct PendingEntry {
    std::string name;
    fs::path path;
    Bytes data;
};

// A log file of a long day may outgrow the ceiling of the files the app keeps; the archive is built in memory all
// the same, so this only stops what no log grows to.
constexpr uint64_t kMaxEntryBytes = 1u << 30;

// An archive with no entries: libzip writes nothing at all for one, but callers expect a file.
const uint8_t kEmptyArchive[22] = {'P', 'K', 5, 6};

Result<std::vector<PendingEntry>> CollectFiles(const fs::path& folder, const fs::path& zipPath)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return Fail("Cannot zip '" + folder.string() + "': not a folder");
    // weakly_canonical also works when the archive does not exist yet. On an error it gives an
    // empty path, which turns off the skip below.
    fs::path self = fs::weakly_canonical(zipPath, ec);

    std::vector<PendingEntry> entries;
    fs::recursive_directory_iterator it(folder, ec);
    // The error code overloads keep a failing walk from throwing; an error ends the loop and fails
    // the whole collection after it.
    for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        std::error_code sameError;
        if (!self.empty() && fs::weakly_canonical(it->path(), sameError) == self)
            continue;
        // With the folder /d/logs, the file /d/logs/a/b.txt gets the name a/b.txt.
        entries.push_back({it->path().lexically_relative(folder).generic_string(), it->path(), {}});
    }
    if (ec)
        return Fail("Cannot zip '" + folder.string() + "': " + ec.message());
    // Directory order is unspecified; sorting gives the same entry order for the same names.
    std::sort(entries.begin(), entries.end(),
              [](const PendingEntry& a, const PendingEntry& b) { return a.name < b.name; });
    return entries;
}

// The caller must keep the entries alive and unchanged for the whole call, as libzip holds
// pointers into their data. Once the archive is open, each failure takes the message first and
// then discards the archive, which drops the pending changes.
Result<void> WriteArchive(const fs::path& zipPath, const std::vector<PendingEntry>& entries)
{
    int code = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return Fail("Cannot create '" + zipPath.string() + "': " + LibzipMessage(code));

    for (const PendingEntry& entry : entries) {
        // The buffers stay alive until zip_close, which is when libzip reads them.
        zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        zip_int64_t index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            std::string message = LibzipMessage(archive);
            // A successful zip_file_add takes over the source; after a failure it is still ours to
            // free.
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            return Fail("Cannot add '" + entry.name + "' to '" + zipPath.string() + "': " + message);
        }
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0) {
            std::string message = LibzipMessage(archive);
            zip_discard(archive);
            return Fail("Cannot compress '" + entry.name + "': " + message);
        }
    }
    // A failed zip_close does not free the archive, so it still has to be discarded.
    if (zip_close(archive) != 0) {
        std::string message = LibzipMessage(archive);
        zip_discard(archive);
        return Fail("Cannot write '" + zipPath.string() + "': " + message);
    }
    return Ok();
}

} // namespace

Result<void> Zip::CreateFromFolder(const fs::path& folderPath, const fs::path& zipPathIn)
{
    fs::path folder = Files::Resolve(folderPath);
    fs::path zipPath = Files::Resolve(zipPathIn);

    // The steps run in a lambda so that each early return, even one before anything was written,
    // passes through the cleanup below.
    Result<void> result = [&]() -> Result<void> {
        auto entries = CollectFiles(folder, zipPath);
        if (!entries.ok())
            return Fail(entries.error());
        for (PendingEntry& entry : *entries) {
            auto data = Files::ReadAllBytes(entry.path, kMaxEntryBytes);
            if (!data.ok())
                return Fail("Cannot zip '" + folder.string() + "': " + data.error());
            entry.data = std::move(*data);
        }
        if (entries->empty())
            return Files::WriteAtomic(zipPath, std::span<const uint8_t>(kEmptyArchive));
        return WriteArchive(zipPath, *entries);
    }();

    std::error_code ec;
    // Files::Delete would also remove an empty folder, so only a regular file at the path is
    // deleted.
    if (!result.ok() && fs::is_regular_file(zipPath, ec)) {
        // Nothing half-made, nor an older archive that could pass for this one, stays behind.
        (void)Files::Delete(zipPath);
    }
    return result;
}

Result<std::vector<std::pair<std::string, Bytes>>> Zip::ReadAll(const fs::path& zipPathIn)
{
    fs::path zipPath = Files::Resolve(zipPathIn);
    int code = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY, &code);
    if (!archive)
        return Fail("Cannot open '" + zipPath.string() + "': " + LibzipMessage(code));

    std::vector<std::pair<std::string, Bytes>> out;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0) {
            std::string message = LibzipMessage(archive);
            zip_discard(archive);
            return Fail("Cannot read '" + zipPath.string() + "': " + message);
        }
        std::string_view name(stat.name);
        if (!name.empty() && name.back() == '/')
            continue;  // a folder entry
        zip_file_t* file = zip_fopen_index(archive, index, 0);
        if (!file) {
            std::string message = LibzipMessage(archive);
            zip_discard(archive);
            return Fail("Cannot read '" + std::string(name) + "' from '" + zipPath.string() + "': " + message);
        }
        Bytes data(stat.size);
        // An empty entry skips the read. For others a short count is an error: 10 bytes announced
        // and 7 delivered fails the whole call.
        zip_int64_t got = stat.size > 0 ? zip_fread(file, data.data(), stat.size) : 0;
        zip_fclose(file);
        if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
            zip_discard(archive);
            return Fail("Cannot read '" + std::string(name) + "' from '" + zipPath.string() + "'");
        }
        out.emplace_back(stat.name, std::move(data));
    }
    zip_discard(archive);
    return out;
}

} // namespace engine
