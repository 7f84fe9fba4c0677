/*
 * Finds and reads files below a root folder. A relative path is checked and joined to the root by
 * Resolve, then read whole by ReadFile; text is the same bytes copied into a string with no
 * decoding. The root is shared by the whole process, so changing it affects later lookups only.
 */
#include "engine/gfx/Assets.h"

#include <fstream>
#include <iterator>

#ifndef QUILLORA_ASSETS_DIR
#define QUILLORA_ASSETS_DIR "assets"
#endif

namespace engine {

namespace {

// A function-local static is built on first use, so the root is ready even for calls made during
// static initialisation.
std::filesystem::path& RootStorage()
{
    static std::filesystem::path root = QUILLORA_ASSETS_DIR;
    return root;
}

} // namespace

std::filesystem::path Assets::Root() { return RootStorage(); }

void Assets::SetRoot(std::filesystem::path root) { RootStorage() = std::move(root); }

std::optional<std::filesystem::path> Assets::Resolve(std::string_view relativePath)
{
    return Resolve(Root(), relativePath);
}

std::optional<std::filesystem::path> Assets::Resolve(const std::filesystem::path& root, std::string_view relativePath)
{
    if (relativePath.empty())
        return std::nullopt;
    std::filesystem::path relative{std::string(relativePath)};
    // Joining an absolute path with operator/ would discard the root altogether.
    if (relative.is_absolute() || relative.has_root_name())
        return std::nullopt;
    // Compares whole components: "a..b" passes, while "a/../b" is refused even though it would
    // stay inside the root.
    for (const auto& part : relative)
        if (part == "..")
            return std::nullopt;
    return root / relative;
}

std::optional<std::string> Assets::ReadText(std::string_view relativePath)
{
    auto bytes = ReadBytes(relativePath);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<Bytes> Assets::ReadBytes(std::string_view relativePath)
{
    auto path = Resolve(relativePath);
    if (!path)
        return std::nullopt;
    return ReadFile(*path);
}

std::optional<Bytes> Assets::ReadFile(const std::filesystem::path& path)
{
    std::error_code ec;
    // The error_code overload reports failure as false instead of throwing. The test also turns
    // away directories, which some platforms let a stream open.
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

} // namespace engine
