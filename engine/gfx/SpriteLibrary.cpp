/*
 * Finds sprites by name, decoding PNG files on demand and keeping the results. Get asks the
 * registered sprites first, then those loaded from files, then the names known not to decode, and
 * only then reads the disk. Has checks for a file without decoding it, so it can be true where Get
 * returns null.
 */
#include "engine/gfx/SpriteLibrary.h"

#include "engine/core/Log.h"
#include "engine/gfx/Assets.h"
#include "engine/gfx/Picture.h"

namespace engine {

SpriteLibrary& SpriteLibrary::Shared()
{
    static SpriteLibrary library;
    return library;
}

SpriteLibrary::SpriteLibrary() : SpriteLibrary(Assets::Root()) {}

SpriteLibrary::SpriteLibrary(std::filesystem::path assetsRoot) : root_(std::move(assetsRoot)) {}

void SpriteLibrary::SetAssetsRoot(std::filesystem::path assetsRoot)
{
    // Both caches describe files under the old root, so they go with it.
    root_ = std::move(assetsRoot);
    loaded_.clear();
    failed_.clear();
}

void SpriteLibrary::Register(const std::string& name, Sprite sprite)
{
    // Assigning into the existing Sprite keeps its address, so pointers handed out earlier see the
    // new picture.
    auto& slot = registered_[name];
    if (slot)
        *slot = std::move(sprite);
    else
        slot = std::make_unique<Sprite>(std::move(sprite));
}

bool SpriteLibrary::Has(std::string_view name) const
{
    if (registered_.count(std::string(name)))
        return true;
    auto file = FileFor(name);
    // The error_code overload turns a failed lookup into false instead of an exception.
    std::error_code ec;
    return file && std::filesystem::is_regular_file(*file, ec);
}

Sprite* SpriteLibrary::Get(std::string_view name)
{
    std::string key(name);
    if (auto it = registered_.find(key); it != registered_.end())
        return it->second.get();
    if (auto it = loaded_.find(key); it != loaded_.end())
        return it->second.get();
    if (failed_.count(key))
        return nullptr;

    auto file = FileFor(name);
    if (!file)
        return nullptr;
    auto bytes = Assets::ReadFile(*file);
    if (!bytes)
        return nullptr;  // no such file: not an error, callers branch on Has
    auto image = Picture::Decode(*bytes);
    if (!image) {
        Log::Warning("SpriteLibrary: cannot decode " + file->string() + ": " + image.error());
        // Only decode failures are remembered; a missing file is looked for again on the next Get.
        failed_.insert(key);
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(image->ToTexture());
    auto& slot = loaded_[key];
    slot = std::make_unique<Sprite>(Sprite::FromTexture(std::move(texture)));
    return slot.get();
}

void SpriteLibrary::Clear()
{
    registered_.clear();
    loaded_.clear();
    failed_.clear();
}

std::optional<std::filesystem::path> SpriteLibrary::FileFor(std::string_view name) const
{
    return Assets::Resolve(root_, std::string(name) + ".png");
}

} // namespace engine
