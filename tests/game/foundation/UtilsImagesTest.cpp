/*
 * These tests cover how avatars and other pictures are found: built-in sprites, files, the avatar
 * cache and downloads. Small single-colour sprites carry a tag in their red channel, and TagOf()
 * reads it back to tell which picture a helper chose. The download tests run a real HTTP client
 * against a local fake server, with Frame() first waiting for transfers and then stepping the
 * engine. Results arrive through a callback that appends to a list, so both their number and their
 * order can be checked.
 */
#include "FoundationFixture.h"

#include "game/foundation/Globals.h"
#include "game/foundation/UtilsImages.h"

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/Picture.h"
#include "engine/gfx/SpriteLibrary.h"
#include "engine/io/Files.h"
#include "engine/json/Json.h"
#include "services/http/Client.h"
#include "tests/support/FakeRestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace quillora;
using namespace foundationtest;
using testsupport::FakeRestServer;
using testsupport::Reply;

namespace {

// Has no behaviour of its own; the download tests need a component on which to start the routine.
class Host : public engine::Component {};

// A picture of the given size whose first pixel tells pictures apart.
engine::Sprite Solid(int width, int height, uint8_t tag)
{
    return engine::Sprite::FromTexture(std::make_shared<engine::Texture>(width, height, engine::Color32{tag, 0, 0}));
}

// Gives 0 when there is no sprite or no texture, so the tags used for real pictures must not be 0.
uint8_t TagOf(const std::optional<engine::Sprite>& sprite)
{
    return sprite && sprite->texture ? sprite->texture->Row(0)[0].r : 0;
}

// Returns real PNG bytes held in a string, ready to be written to a file or sent as a reply body.
// The string is empty if encoding fails.
std::string Png(int width, int height)
{
    auto bytes = engine::Picture::EncodePng(engine::Picture(width, height, 4, {10, 20, 30, 255}),
                                            engine::Channels::RGBA);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Built-in avatars 0, 5 and 200 are placeholders told apart by their tag.
class UtilsImagesTest : public FoundationTest {
protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        auto& library = engine::SpriteLibrary::Shared();
        // Two of these serve as fallbacks: avatar 0 for a built-in name that does not exist, and
        // avatar 200 for a web picture that is not available.
        library.Register("Avatars/0", Solid(8, 8, 100));
        library.Register("Avatars/5", Solid(8, 8, 105));
        library.Register("Avatars/200", Solid(8, 8, 200));
        library.Register("Vip/Avatars/3", Solid(8, 8, 33));
        library.Register("Vip/Frames/4", Solid(8, 8, 44));
        StartLog();
        // Drops lines written during set-up, so a test can count the ones it causes itself.
        engineLines.clear();
    }
};

TEST_F(UtilsImagesTest, AvatarAddressesGetSizeParametersAndTheFacebookToken)
{
    struct Case {
        const char* name;
        const char* metadata;  // nullptr: no metadata document yet
        const char* url;
        const char* result;
    };
    const char* token = R"({"users": {"facebookToken": "TOKEN1"}})";
    // The size is added first and the token last, each joined by "?" if the address has no query
    // yet and by "&" otherwise. An address that already has a width keeps it: "?width=50" only
    // gains the token. Only the Facebook addresses get a token, and a JSON null, the text "null"
    // and missing metadata all count as having none.
    const Case cases[] = {
        {"plain", nullptr, "https://pics.test/a.png", "https://pics.test/a.png?width=320&height=320"},
        {"has a size", nullptr, "https://pics.test/a.png?width=100", "https://pics.test/a.png?width=100"},
        {"storage address with a query", nullptr, "https://storage.test/o/a.png?alt=media&token=abc",
         "https://storage.test/o/a.png?alt=media&token=abc&width=320&height=320"},
        {"facebook, no query", token, "https://graph.facebook.com/42/picture",
         "https://graph.facebook.com/42/picture?width=320&height=320&access_token=TOKEN1"},
        {"facebook, a query", token, "https://graph.facebook.com/42/picture?type=large",
         "https://graph.facebook.com/42/picture?type=large&width=320&height=320&access_token=TOKEN1"},
        {"facebook, a size", token, "https://graph.facebook.com/42/picture?width=50",
         "https://graph.facebook.com/42/picture?width=50&access_token=TOKEN1"},
        {"facebook, token text null", R"({"users": {"facebookToken": "null"}})", "https://graph.facebook.com/42/p",
         "https://graph.facebook.com/42/p?width=320&height=320"},
        {"facebook, token JSON null", R"({"users": {"facebookToken": null}})", "https://graph.facebook.com/42/p",
         "https://graph.facebook.com/42/p?width=320&height=320"},
        {"facebook, no metadata", nullptr, "https://graph.facebook.com/42/p",
         "https://graph.facebook.com/42/p?width=320&height=320"},
    };
    for (const Case& c : cases) {
        // Clears the previous case's document, so its token cannot leak into a case without
        // metadata.
        Globals::Metadata.reset();
        if (c.metadata)
            Globals::Metadata = std::make_shared<const engine::Json>(*engine::ParseJson(c.metadata));
        EXPECT_EQ(Utils::GetAvatarUrlWithParams(c.url), c.result) << c.name;
    }
}

TEST_F(UtilsImagesTest, BuiltInAvatarsFallBackToAvatarZero)
{
    EXPECT_EQ(TagOf(Utils::GetSpriteFromResource("5")), 105);
    // Must be checked before the lookup of "77", which writes this very message.
    EXPECT_FALSE(AppLogHas("does not exist"));
    EXPECT_EQ(TagOf(Utils::GetSpriteFromResource("77")), 100);
    EXPECT_TRUE(AppLogHas(": ERROR: resource 77 does not exist"));
    EXPECT_EQ(TagOf(Utils::GetAvatarBorder(3)), 33);
    EXPECT_EQ(TagOf(Utils::GetDrawingFrame(4)), 44);
    // Frames have no fallback, unlike the built-in avatars above: an unknown number gives no
    // sprite.
    EXPECT_FALSE(Utils::GetDrawingFrame(9).has_value());
}

TEST_F(UtilsImagesTest, PlayerAvatarsComeFromTheCacheOrTheBuiltInSet)
{
    // One player for each path: a built-in avatar number, a web address with a cached picture, and
    // a web address without one.
    Globals::RoomDetails.PlayersInfo = std::vector<Player>{
        {"u0", "Me", "5"},
        {"u1", "Cached", "https://pics.test/u1.png"},
        {"u2", "Not cached", "http://pics.test/u2.png"},
    };
    // The cache is keyed by the player's uid, not by the address.
    Globals::UserAvatars["u1"] = Solid(64, 64, 71);
    EXPECT_EQ(TagOf(Utils::GetPlayerAvatarSprite(0)), 105);
    EXPECT_EQ(TagOf(Utils::GetPlayerAvatarSprite(1)), 71);
    EXPECT_EQ(TagOf(Utils::GetPlayerAvatarSprite(2)), 200);
    // An index past the end or below zero gives no sprite rather than a default avatar.
    EXPECT_FALSE(Utils::GetPlayerAvatarSprite(3).has_value());
    EXPECT_FALSE(Utils::GetPlayerAvatarSprite(-1).has_value());
}

TEST_F(UtilsImagesTest, PicturesFromFiles)
{
    // Width and height differ so that a mix-up of the two would be noticed.
    ASSERT_TRUE(engine::Files::WriteAllText("photo.png", Png(30, 25)).ok());
    ASSERT_TRUE(engine::Files::WriteAllText("broken.png", "not a picture").ok());

    auto photo = Utils::GetSpriteFromFile("photo.png");
    ASSERT_TRUE(photo.has_value());
    EXPECT_EQ(photo->rect.width, 30);
    EXPECT_EQ(photo->rect.height, 25);
    EXPECT_EQ(photo->pivot.x, 0.5f);
    EXPECT_EQ(photo->pivot.y, 0.5f);

    // A missing file is silent, while a file that cannot be decoded writes one engine line. The
    // silent case has to come first for the empty check to hold.
    EXPECT_FALSE(Utils::GetSpriteFromFile("missing.png").has_value());
    EXPECT_TRUE(engineLines.empty());

    EXPECT_FALSE(Utils::GetSpriteFromFile("broken.png").has_value());
    ASSERT_EQ(engineLines.size(), 1u);
    EXPECT_EQ(engineLines[0], "Failed to load sprite image from file: broken.png");
}

// Downloads through real HTTP from a loopback server, on a host that lives across scene loads.
class SpriteFromUrlTest : public UtilsImagesTest {
protected:
    void SetUp() override
    {
        UtilsImagesTest::SetUp();
        engine::SceneManager::Register("First", [this](engine::Scene& s) {
            auto& root = s.CreateRoot("Host");
            host = &root.AddComponent<Host>();
            engine::DontDestroyOnLoad(root);
        });
        engine::SceneManager::Register("Second", [](engine::Scene& s) { s.CreateRoot("Other"); });
        engine::SceneManager::LoadScene("First");
        // The scene is built during this step, which is what sets host. Fetch() relies on that.
        Frame();
        attached = client.AttachToFrameLoop();
    }
    void TearDown() override
    {
        // Detaches the client from the frame loop before the base fixture is torn down.
        attached.Reset();
        UtilsImagesTest::TearDown();
    }

    void Frame()
    {
        // Waits up to 5 s of real time for transfers to end before the step, so the number of
        // frames a test needs does not depend on network speed.
        ASSERT_TRUE(client.WaitForTransfers(5.0));
        engine::Clock::Advance(1.0 / 60.0);
        engine::App::Step(1.0 / 60.0);
    }

    // Starts the download and runs frames until it has been delivered.
    void Fetch(const std::string& url)
    {
        host->StartRoutine(Utils::GetSpriteFromUrl(client, url, [this](std::optional<engine::Sprite> sprite) {
            results.push_back(std::move(sprite));
        }));
        for (int i = 0; i < 3; ++i)
            Frame();
    }

    // Members are destroyed in reverse order, so the subscription goes before the client and the
    // client before the server.
    FakeRestServer server;
    services::http::Client client;
    engine::Subscription attached;
    engine::Ref<Host> host;
    std::vector<std::optional<engine::Sprite>> results;
};

TEST_F(SpriteFromUrlTest, PicturesLargerThanThePlaceholderAreKept)
{
    server.On("/big.png", Reply{200, Png(64, 48), "image/png", {}});
    // One side over 20 pixels is enough: 21 x 4 is kept although it is only 4 high.
    server.On("/wide.png", Reply{200, Png(21, 4), "image/png", {}});
    Fetch(server.Url("/big.png"));
    Fetch(server.Url("/wide.png"));
    ASSERT_EQ(results.size(), 2u);
    ASSERT_TRUE(results[0].has_value());
    EXPECT_EQ(results[0]->rect.width, 64);
    EXPECT_EQ(results[0]->rect.height, 48);
    EXPECT_EQ(results[0]->pivot.x, 0.5f);
    ASSERT_TRUE(results[1].has_value());
    EXPECT_EQ(results[1]->rect.width, 21);
}

TEST_F(SpriteFromUrlTest, PlaceholdersAndUndecodableRepliesGiveTheDefaultAvatar)
{
    // 20 x 20 is the limit case and still counts as a placeholder, although the picture itself
    // decodes.
    server.On("/tiny.png", Reply{200, Png(20, 20), "image/png", {}});
    server.On("/text", Reply{200, "<html>gone</html>", "text/html", {}});
    Fetch(server.Url("/tiny.png"));
    Fetch(server.Url("/text"));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(TagOf(results[0]), 200);
    EXPECT_EQ(TagOf(results[1]), 200);
    // Both downloads succeeded as transfers, so the message for failed ones must not appear.
    EXPECT_FALSE(AppLogHas("Failed to set avatar"));
}

TEST_F(SpriteFromUrlTest, AFailedDownloadIsLoggedWithoutItsQuery)
{
    // Nothing is registered for this path, so the download fails. The callback still runs once,
    // with the default avatar.
    Fetch(server.Url("/picture?type=large&access_token=SECRET-TOKEN"));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(TagOf(results[0]), 200);
    EXPECT_TRUE(AppLogHas(": ERROR: Failed to set avatar from url: " + server.Url("/picture") + ", Error: "));
    EXPECT_FALSE(AppLogHas("SECRET-TOKEN"));
    // The token must stay out of the engine's own lines too, not just the app log.
    for (const std::string& line : engineLines)
        EXPECT_EQ(line.find("SECRET-TOKEN"), std::string::npos) << line;
}

TEST_F(SpriteFromUrlTest, AReplyAfterASceneChangeIsDropped)
{
    server.On("/big.png", Reply{200, Png(64, 64), "image/png", {}});
    // Set before the request starts, so the reply cannot get in ahead of the scene change.
    server.Hold("/big.png");
    host->StartRoutine(Utils::GetSpriteFromUrl(client, server.Url("/big.png"), [this](std::optional<engine::Sprite> s) {
        results.push_back(std::move(s));
    }));
    engine::SceneManager::LoadScene("Second");
    // The predicate lets the wait end while the only open transfer is the one the server holds
    // back.
    ASSERT_TRUE(client.WaitForTransfers(5.0, [this](const auto& urls) { return server.HoldsAll(urls); }));
    // Steps by hand because Frame() insists that transfers finish, and this one cannot until it is
    // released.
    engine::Clock::Advance(1.0 / 60.0);
    engine::App::Step(1.0 / 60.0);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "Second");
    server.Release("/big.png");
    for (int i = 0; i < 3; ++i)
        Frame();
    // The callback is not called at all, not even with the default avatar.
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(AppLogHas(": INFO: Scene changed before avatar image was loaded. Ignoring"));
    ASSERT_TRUE(host);  // the host lived on: only the scene change stopped the call back
}

} // namespace
