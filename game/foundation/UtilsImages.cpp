/*
 * Supplies sprites for avatars, avatar borders and drawing frames from the sprite library, from
 * image files or from the web. Library pictures are found by a path built from an id. Downloads
 * are decoded here and handed to a callback, with the default avatar in place of a failed one.
 * GetAvatarUrlWithParams prepares a picture's address by adding the wanted size and, where needed,
 * an access token.
 */
#include "game/foundation/UtilsImages.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/Picture.h"
#include "engine/gfx/SpriteLibrary.h"
#include "engine/io/Files.h"
#include "engine/json/JsonView.h"
#include "game/foundation/Constants.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/Globals.h"
#include "services/http/Client.h"

#include <memory>

namespace quillora::Utils {

namespace {

constexpr std::string_view kSizeParams = "width=320&height=320";
// A download no larger than this on both sides is the placeholder of a failed download.
constexpr int kPlaceholderSide = 20;

std::optional<engine::Sprite> Named(const std::string& name)
{
    // The library returns a pointer, null for an unknown name; callers get their own copy of the
    // sprite, or nothing.
    if (engine::Sprite* sprite = engine::SpriteLibrary::Shared().Get(name))
        return *sprite;
    return std::nullopt;
}

std::optional<engine::Sprite> SpriteFromImage(const engine::Picture& image)
{
    // The texture gets shared ownership, since a local one would end with this call.
    return engine::Sprite::FromTexture(std::make_shared<engine::Texture>(image.ToTexture()));
}

// The address up to its query or fragment: what may be logged of a download address.
std::string_view WithoutQuery(std::string_view url) { return url.substr(0, url.find_first_of("?#")); }

} // namespace

std::optional<engine::Sprite> GetSpriteFromResource(std::string_view id)
{
    const std::string name = "Avatars/" + std::string(id);
    // Asked first so that a missing picture can be logged and replaced; the result is still empty
    // if "Avatars/0" is missing as well.
    if (engine::SpriteLibrary::Shared().Has(name))
        return Named(name);
    Utils::LogError("resource " + std::string(id) + " does not exist");
    return Named("Avatars/0");
}

std::optional<engine::Sprite> GetPlayerAvatarSprite(int playerIndex)
{
    const auto& players = Globals::RoomDetails.PlayersInfo;
    // The list must be known to exist before its size is read, and a negative index is turned away
    // before the cast to an unsigned type.
    if (!players || playerIndex < 0 || static_cast<size_t>(playerIndex) >= players->size()) {
        Utils::LogError("GetPlayerAvatarSprite: no player at index " + std::to_string(playerIndex));
        return std::nullopt;
    }
    const Player& player = (*players)[static_cast<size_t>(playerIndex)];
    if (player.AvatarUrl.starts_with("http")) {
        // Nothing is downloaded here: a web avatar shows only once UserAvatars holds it under the
        // player's uid, and until then the default is used.
        auto cached = Globals::UserAvatars.find(player.Uid);
        if (cached != Globals::UserAvatars.end())
            return cached->second;
        return GetSpriteFromResource(Constants::GamePlay::DefaultAvatarUrl);
    }
    return GetSpriteFromResource(player.AvatarUrl);
}

std::optional<engine::Sprite> GetSpriteFromFile(const std::filesystem::path& filePath)
{
    // A missing file is an ordinary, unlogged answer, unlike one that cannot be read or decoded.
    if (!engine::Files::Exists(filePath))
        return std::nullopt;
    auto bytes = engine::Files::ReadAllBytes(filePath);
    // A read error is carried over into the picture's result, so the one test below covers both
    // failures.
    auto image = bytes ? engine::Picture::Decode(*bytes) : engine::Result<engine::Picture>(engine::Fail(bytes.error()));
    if (!image) {
        engine::Log::Error("Failed to load sprite image from file: " + filePath.string());
        return std::nullopt;
    }
    return SpriteFromImage(*image);
}

// The url and callback are taken by value so that they last across the wait; the client is only a
// reference and must stay alive until the reply comes.
engine::Routine GetSpriteFromUrl(services::http::Client& client, std::string url,
                                 std::function<void(std::optional<engine::Sprite>)> callback)
{
    // Remembered before the wait, to tell afterwards whether a scene was loaded meanwhile.
    const uint64_t loadsBefore = engine::SceneManager::LoadCount();
    services::http::Request request;
    // Copied, not moved, because the failure log below still needs the url.
    request.url = url;
    const services::http::Response response = co_await client.Send(std::move(request));

    // The callback may refer to objects of the scene that was left, so it is not called at all;
    // callers must not count on an answer.
    if (engine::SceneManager::LoadCount() != loadsBefore) {
        Utils::LogDev("Scene changed before avatar image was loaded. Ignoring");
        co_return;
    }
    if (response.kind != services::http::ResultKind::Success) {
        // The query can hold the access token added by GetAvatarUrlWithParams, so it is kept out
        // of the log.
        Utils::LogError("Failed to set avatar from url: " + std::string(WithoutQuery(url)) +
                             ", Error: " + response.error);
        callback(GetSpriteFromResource(Constants::GamePlay::DefaultAvatarUrl));
        co_return;
    }
    const engine::Bytes bytes(response.body.begin(), response.body.end());
    auto image = engine::Picture::Decode(bytes);
    // One side over the limit is enough: 21 by 8 is accepted, 20 by 20 is not. A picture that
    // cannot be decoded also ends in the default avatar.
    if (image && (image->width > kPlaceholderSide || image->height > kPlaceholderSide))
        callback(SpriteFromImage(*image));
    else
        callback(GetSpriteFromResource(Constants::GamePlay::DefaultAvatarUrl));
}

std::string GetAvatarUrlWithParams(std::string_view url)
{
    std::string out(url);
    const bool hasQuery = url.find('?') != std::string_view::npos;
    const bool hasSize = url.find("width=") != std::string_view::npos;
    if (url.find("facebook") == std::string_view::npos) {
        // "a.png" becomes "a.png?width=320&height=320", and "a.png?v=2" gets the same pair after
        // "&". An address that already names a width stays unchanged.
        if (!hasSize)
            out += (hasQuery ? "&" : "?") + std::string(kSizeParams);
        return out;
    }
    std::string suffix;
    const engine::JsonView metadata(Globals::Metadata);
    const std::optional<std::string> token = metadata["users"]["facebookToken"].OptText();
    // The text "null" counts as no token. The suffix can start with "&" because both returns below
    // already have a "?" before it.
    if (token && *token != "null")
        suffix = "&access_token=" + *token;
    if (hasQuery) {
        if (!hasSize)
            out += "&" + std::string(kSizeParams);
        return out + suffix;
    }
    return out + "?" + std::string(kSizeParams) + suffix;
}

// Id 3 looks up "Vip/Avatars/3"; an unknown id gives nothing, without the log line or default
// picture of GetSpriteFromResource.
std::optional<engine::Sprite> GetAvatarBorder(int id) { return Named("Vip/Avatars/" + std::to_string(id)); }

std::optional<engine::Sprite> GetDrawingFrame(int id) { return Named("Vip/Frames/" + std::to_string(id)); }

} // namespace quillora::Utils
