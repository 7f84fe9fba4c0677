#pragma once

#include "engine/gfx/Sprite.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace engine {

// Sprites by name: "Avatars/3" is the PNG file Avatars/3.png under the assets folder, decoded on first Get,
// or a sprite registered under that name (generated placeholders, downloaded pictures). A registered sprite
// hides a file of the same name. Pointers returned by Get stay valid until Clear or SetAssetsRoot; registering
// again under a name replaces the sprite in place.
class SpriteLibrary {
public:
    // The library the game reads, rooted at the assets folder.
    static SpriteLibrary& Shared();

    SpriteLibrary();
    explicit SpriteLibrary(std::filesystem::path assetsRoot);

    // Forgets the sprites loaded from files (registered ones stay).
    void SetAssetsRoot(std::filesystem::path assetsRoot);
    const std::filesystem::path& AssetsRoot() const { return root_; }

    void Register(const std::string& name, Sprite sprite);

    // True exactly for registered names and names whose PNG file exists.
    bool Has(std::string_view name) const;
    // Nullptr for unknown names and for files that do not decode (logged once).
    Sprite* Get(std::string_view name);

    // Forgets everything (tests start from an empty library).
    void Clear();

private:
    std::optional<std::filesystem::path> FileFor(std::string_view name) const;

    std::filesystem::path root_;
    std::unordered_map<std::string, std::unique_ptr<Sprite>> registered_;
    std::unordered_map<std::string, std::unique_ptr<Sprite>> loaded_;
    std::unordered_set<std::string> failed_;
};

} // namespace engine
