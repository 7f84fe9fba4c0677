#pragma once

#include "engine/core/Routine.h"
#include "engine/gfx/Sprite.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace services::http {
class Client;
}

namespace quillora::Utils {

// Avatar and picture helpers. Built-in pictures come from engine::SpriteLibrary::Shared(); none stands for a
// picture that is not there.

// The built-in avatar "Avatars/<id>"; when there is none, logged, and "Avatars/0" instead.
std::optional<engine::Sprite> GetSpriteFromResource(std::string_view id);
// The avatar of a multiplayer seat: for a picture address (starting "http") the downloaded picture cached in
// Globals::UserAvatars under the player's uid, or the default built-in avatar while none is cached; otherwise
// the built-in avatar of that id. None for a seat the room does not have (logged).
std::optional<engine::Sprite> GetPlayerAvatarSprite(int playerIndex);
// A picture made from a PNG or JPEG file, full size, pivot at the centre. None when the file is missing, or,
// logged, when it cannot be decoded. A relative path is taken under the persistent data folder.
std::optional<engine::Sprite> GetSpriteFromFile(const std::filesystem::path& filePath);
// Downloads a picture, to be started as a routine. When the scene has changed meanwhile it logs that and never
// calls back. Otherwise it calls back with the picture when it is wider or higher than 20 pixels, and with the
// default built-in avatar "200" for a smaller or undecodable picture (what a failed download yields) and for a
// failed download (logged, with the address cut before its query, which may carry an access token). The
// client must outlive the routine.
engine::Routine GetSpriteFromUrl(services::http::Client& client, std::string url,
                                 std::function<void(std::optional<engine::Sprite>)> callback);
// The address to download a social account's avatar from, with size parameters and, for facebook pictures,
// the access token of the metadata (users.facebookToken). Parameters join an existing query with "&".
std::string GetAvatarUrlWithParams(std::string_view url);
// The VIP avatar border "Vip/Avatars/<id>" and drawing frame "Vip/Frames/<id>".
std::optional<engine::Sprite> GetAvatarBorder(int id);
std::optional<engine::Sprite> GetDrawingFrame(int id);

} // namespace quillora::Utils
