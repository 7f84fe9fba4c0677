#include "tests/game/account/StartupFixture.h"

#include "game/account/Metadata.h"
#include "game/foundation/UtilsImages.h"

#include "engine/gfx/SpriteLibrary.h"
#include "engine/ui/Image.h"

#include <map>
#include <string>
#include <vector>

namespace accounttest {

using quillora::Globals;

namespace {

const std::filesystem::path kShippedAssets = QUILLORA_ASSETS_DIR;

// The pixels of a sprite's picture, to tell pictures apart; empty for none.
std::string PixelsOf(const engine::Sprite* sprite)
{
    if (!sprite || !sprite->texture)
        return {};
    auto pixels = sprite->texture->Pixels();
    return std::string(reinterpret_cast<const char*>(pixels.data()), pixels.size_bytes());
}

// The picture of the built-in avatar id itself; none when it has no file of its own.
const engine::Texture* OwnPicture(const std::string& id)
{
    engine::Sprite* sprite = engine::SpriteLibrary::Shared().Get("Avatars/" + id);
    return sprite ? sprite->texture.get() : nullptr;
}

} // namespace

// The game's own sprite library on the shipped assets folder, and a server whose metadata document carries the
// shipped avatar collections.
class BuiltInAvatarsTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        savedSpriteRoot_ = engine::SpriteLibrary::Shared().AssetsRoot();
        engine::SpriteLibrary::Shared().SetAssetsRoot(kShippedAssets);
        auto text = engine::Files::ReadAllText(kShippedAssets / "backend" / "metadata.json");
        ASSERT_TRUE(text) << "the shipped metadata document is missing";
        auto parsed = engine::ParseJson(*text);
        ASSERT_TRUE(parsed) << parsed.error();
        shippedCollections = (*parsed)["avatars"];
        ASSERT_FALSE(shippedCollections.empty());
        metadata["avatars"] = shippedCollections;
        SeedServer();
    }

    void TearDown() override
    {
        StartupTest::TearDown();
        engine::SpriteLibrary::Shared().SetAssetsRoot(savedSpriteRoot_);
    }

    Json shippedCollections;

private:
    std::filesystem::path savedSpriteRoot_;
};

TEST_F(BuiltInAvatarsTest, EveryAvatarThePlayerCanShowHasAPictureOfItsOwn)
{
    StartApp();
    ASSERT_TRUE(RunUntilScene(Scene::Login));
    app->Advance(1);
    quillora::LoginHandler* login = quillora::LoginHandler::Instance();
    ASSERT_TRUE(login);

    // The collections the game knows once the document is in: the free one and every shipped one.
    ASSERT_TRUE(quillora::Metadata::Instance());
    const auto& collections = quillora::Metadata::Instance()->AvatarsData;
    EXPECT_EQ(collections.size(), shippedCollections.size() + 1);
    std::map<std::string, std::string> shown;  // id -> where it is offered
    for (const auto& [tier, collection] : collections) {
        EXPECT_FALSE(collection.Ids.empty()) << "collection " << tier;
        for (int id : collection.Ids)
            shown[std::to_string(id)] = "collection " + tier;
    }
    for (int id : login->avatarsToShow)
        shown.try_emplace(std::to_string(id), "the sign-in screen");
    shown.try_emplace(quillora::Constants::GamePlay::DefaultAvatarUrl, "the default");
    shown.try_emplace("0", "the fallback");

    // Each has a picture no other id shares, so none is the fallback in disguise.
    std::map<std::string, std::string> pictureOwners;  // pixels -> id
    for (const auto& [id, where] : shown) {
        SCOPED_TRACE("avatar " + id + " of " + where);
        std::optional<engine::Sprite> sprite = quillora::Utils::GetSpriteFromResource(id);
        ASSERT_TRUE(sprite && sprite->texture);
        EXPECT_TRUE(OwnPicture(id));
        EXPECT_EQ(sprite->texture.get(), OwnPicture(id));
        const auto [owner, isNew] = pictureOwners.emplace(PixelsOf(&*sprite), id);
        EXPECT_TRUE(isNew) << "the same picture as avatar " << owner->second;
    }
    EXPECT_FALSE(AppLogHas("ERROR: resource "));

    // The eight choices show their own pictures.
    ASSERT_EQ(login->BtnAvatars.size(), login->avatarsToShow.size());
    for (size_t i = 0; i < login->BtnAvatars.size(); ++i) {
        const std::string id = std::to_string(login->avatarsToShow[i]);
        ASSERT_TRUE(login->BtnAvatars[i]);
        auto* image = login->BtnAvatars[i]->GetComponent<engine::Image>();
        ASSERT_TRUE(image && image->sprite) << "choice " << i + 1;
        EXPECT_EQ(image->sprite->texture.get(), OwnPicture(id)) << "choice " << i + 1;
    }

    // The bot and empty-seat pictures ship too, and reach the whole game.
    for (const auto* picture : {&Globals::SpriteAvatarBot, &Globals::SpriteAvatarBg}) {
        ASSERT_TRUE(picture->has_value() && (*picture)->texture);
        EXPECT_EQ(pictureOwners.count(PixelsOf(&**picture)), 0u);
    }
    EXPECT_NE(PixelsOf(&*Globals::SpriteAvatarBot), PixelsOf(&*Globals::SpriteAvatarBg));
}

} // namespace accounttest
