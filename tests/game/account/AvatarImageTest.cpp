/*
 * Runs SetAvatarImage against a local test server and checks the sprite on the target image, the
 * entry in Globals::UserAvatars, the requests that went out and the log. Placeholder sprites and
 * served pictures differ in width and colour, so one short text from Shown tells which of them an
 * image got. A download needs frames to finish, so the tests call first, run frames, then look.
 * Holding a reply on the server lets a test choose the order in which pictures arrive.
 */
#include "UserFixture.h"

#include "engine/gfx/Picture.h"
#include "engine/ui/Image.h"

#include <memory>
#include <optional>
#include <string>

using namespace quillora;
using accounttest::UserTest;

namespace {

// The tag goes into the red channel, where Shown reads it back: Solid(8, 105) shows as "builtin
// 105".
engine::Sprite Solid(int side, uint8_t tag)
{
    return engine::Sprite::FromTexture(std::make_shared<engine::Texture>(side, side, engine::Color32{tag, 0, 0}));
}

std::string Png(int width, int height)
{
    auto bytes =
        engine::Picture::EncodePng(engine::Picture(width, height, 4, {10, 20, 30, 255}), engine::Channels::RGBA);
    // A failed encoding gives an empty body, so the tests that expect a picture width would then
    // fail.
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// What an image shows: "builtin <tag>" for the placeholders registered below, "picture <width>" for a
// downloaded one, "nothing" for none.
std::string Shown(const std::optional<engine::Sprite>& sprite)
{
    if (!sprite || !sprite->texture)
        return "nothing";
    // Width alone separates the two kinds. Placeholders are 8 px wide, so a picture put on the
    // server must have another width.
    if (sprite->rect.width == 8)
        return "builtin " + std::to_string(sprite->texture->Row(0)[0].r);
    return "picture " + std::to_string(sprite->rect.width);
}

// Built-in avatars 0, 5 and 200; pictures a (40 px), b (50 px) and a facebook photo (60 px) on the server.
class AvatarImageTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the rest of this
        // one has to be skipped by hand.
        if (HasFatalFailure())
            return;
        auto& library = engine::SpriteLibrary::Shared();
        library.Register("Avatars/0", Solid(8, 100));
        library.Register("Avatars/5", Solid(8, 105));
        library.Register("Avatars/200", Solid(8, 200));
        server.On("/pics/a.png", testsupport::Reply{200, Png(40, 40), "image/png", {}});
        server.On("/pics/b.png", testsupport::Reply{200, Png(50, 50), "image/png", {}});
        server.On("/facebook/42/picture", testsupport::Reply{200, Png(60, 60), "image/png", {}});
        LoadLogin();
    }

    // Each image sits on a game object of its own, so a test can destroy one without touching the
    // others.
    engine::Ref<engine::Image> NewImage()
    {
        return &engine::GameObject::Create("Avatar").AddComponent<engine::Image>();
    }
    // Compares the path without its query, so the size parameters added to a request don't matter
    // here.
    size_t Downloads(const std::string& path)
    {
        size_t count = 0;
        for (auto& r : server.Requests())
            if (r.path == path)
                ++count;
        return count;
    }
    static std::string Cached(const std::string& uid)
    {
        // Looks up with find, since operator[] would add an entry and spoil the checks for an
        // empty cache.
        auto it = Globals::UserAvatars.find(uid);
        return it == Globals::UserAvatars.end() ? "none" : Shown(it->second);
    }
};

TEST_F(AvatarImageTest, BuiltInNumbersShowAtOnceAndAnEmptyReferenceIsTheDefault)
{
    struct Case {
        std::optional<std::string> uid;
        std::optional<std::string> url;
        const char* shown;
        const char* logged;  // nullptr: no error line
    };
    // A number with no sprite, such as 77, falls back to avatar 0 (tag 100), while an empty or
    // absent address gives avatar 200.
    const Case cases[] = {
        {"u1", "5", "builtin 105", nullptr},
        {"u1", "77", "builtin 100", ": ERROR: resource 77 does not exist"},
        {"u1", "", "builtin 200", ": ERROR: SetAvatarImge: url is null or empty"},
        {std::nullopt, std::nullopt, "builtin 200", ": ERROR: SetAvatarImge: url is null or empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.value_or("no url"));
        auto image = NewImage();
        // The log grows across the cases and the last two expect the same message, so the count
        // before the call proves that this call wrote its own line.
        const size_t errorsBefore = LogCount(": ERROR: ");
        Apis().SetAvatarImage(c.uid, c.url, image);
        EXPECT_EQ(Shown(image->sprite), c.shown) << "shown in the same frame";
        EXPECT_EQ(LogCount(": ERROR: ") - errorsBefore, c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_TRUE(LogHas(c.logged));
        }
    }
    // Frames run before the checks so that a download started by mistake would have time to show
    // up.
    app->RunFrames(2);
    EXPECT_TRUE(Globals::UserAvatars.empty());
    EXPECT_TRUE(server.Requests().empty());

    Apis().SetAvatarImage("u1", "5", nullptr);
    EXPECT_TRUE(LogHas(": ERROR: SetAvatarImge: image is null"));
}

TEST_F(AvatarImageTest, AnAddressIsDownloadedOncePerUidAndCached)
{
    auto first = NewImage();
    Apis().SetAvatarImage("u1", server.Url("/pics/a.png"), first);
    EXPECT_EQ(Cached("u1"), "none") << "nothing is cached before the download ends";
    app->RunFrames(3);
    EXPECT_EQ(Shown(first->sprite), "picture 40");
    EXPECT_EQ(Cached("u1"), "picture 40");
    auto sent = server.Requests();
    // Must stop the test when it fails, because the next line reads the first element.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/pics/a.png?width=320&height=320") << "sized";

    // The uid decides, not the address: a changed picture address still shows the first picture.
    auto second = NewImage();
    Apis().SetAvatarImage("u1", server.Url("/pics/b.png"), second);
    EXPECT_EQ(Shown(second->sprite), "picture 40") << "at once, from the cache";
    app->RunFrames(3);
    // Still one request in total, so the address of b was never fetched for u1.
    EXPECT_EQ(server.Requests().size(), 1u);

    // Another uid is another entry.
    auto third = NewImage();
    Apis().SetAvatarImage("u2", server.Url("/pics/b.png"), third);
    app->RunFrames(3);
    EXPECT_EQ(Shown(third->sprite), "picture 50");
    EXPECT_EQ(Cached("u2"), "picture 50");
}

TEST_F(AvatarImageTest, WithoutAUidEveryCallDownloadsAndNothingIsCached)
{
    auto image = NewImage();
    Apis().SetAvatarImage(std::nullopt, server.Url("/pics/a.png"), image);
    app->RunFrames(3);
    EXPECT_EQ(Shown(image->sprite), "picture 40");
    Apis().SetAvatarImage(std::nullopt, server.Url("/pics/a.png"), NewImage());
    // The text "null" counts as no uid, just like an absent one. With the first call that makes
    // three downloads of the same address.
    Apis().SetAvatarImage("null", server.Url("/pics/a.png"), NewImage());
    app->RunFrames(3);
    EXPECT_EQ(Downloads("/pics/a.png"), 3u);
    EXPECT_TRUE(Globals::UserAvatars.empty());
}

TEST_F(AvatarImageTest, TwoDownloadsForOneUidShowTheirOwnPicturesAndTheFirstToArriveStaysCached)
{
    // Holding a lets b, which is asked for second, arrive first.
    server.Hold("/pics/a.png");
    auto early = NewImage();
    auto late = NewImage();
    Apis().SetAvatarImage("u1", server.Url("/pics/a.png"), early);
    Apis().SetAvatarImage("u1", server.Url("/pics/b.png"), late);
    app->RunFrames(3);
    EXPECT_EQ(Shown(late->sprite), "picture 50");
    EXPECT_EQ(Cached("u1"), "picture 50");

    server.Release("/pics/a.png");
    app->RunFrames(3);
    // The late picture still goes to the image that asked for it, although the cache keeps b.
    EXPECT_EQ(Shown(early->sprite), "picture 40");
    EXPECT_EQ(Cached("u1"), "picture 50") << "a later download never replaces the cached picture";
}

TEST_F(AvatarImageTest, AFailedDownloadShowsAndCachesTheDefaultAvatar)
{
    auto image = NewImage();
    // Nothing listens on this port, so the connection itself fails and no HTTP status comes back.
    const std::string refused = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/pics/gone.png";
    Apis().SetAvatarImage("u1", refused, image);
    app->RunFrames(3);
    EXPECT_EQ(Shown(image->sprite), "builtin 200");
    EXPECT_EQ(Cached("u1"), "builtin 200");
    // The expected text stops at "Error: " because the reason after it is not fixed here.
    EXPECT_TRUE(LogHas(": ERROR: Failed to set avatar from url: " + refused + ", Error: "));
}

TEST_F(AvatarImageTest, AnImageGoneBeforeItsPictureArrivesIsLeftAlone)
{
    server.Hold("/pics/a.png");
    auto image = NewImage();
    Apis().SetAvatarImage("u1", server.Url("/pics/a.png"), image);
    // The order matters: one frame with the request pending, then the destruction, then a frame
    // for it to take effect. Only when the reference reads as null is the reply released.
    app->RunFrames(1);
    engine::Destroy(image->gameObject());
    app->RunFrames(1);
    ASSERT_FALSE(image);
    server.Release("/pics/a.png");
    app->RunFrames(3);
    // The picture is cached for u1 even though no image is left to show it.
    EXPECT_EQ(Cached("u1"), "picture 40");
}

TEST_F(AvatarImageTest, AnAddressCarryingAnAccessTokenIsNeverLogged)
{
    const std::string secret = "FB-ACCESS-5e4d3c2b1a";
    // The token comes from the metadata document and is expected back as the access_token
    // parameter of the picture request.
    SetMetadata(R"({"users": {"facebookToken": ")" + secret + R"("}})");
    auto shown = NewImage();
    Apis().SetAvatarImage("u1", server.Url("/facebook/42/picture"), shown);
    const std::string refused = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/facebook/7/picture";
    auto failed = NewImage();
    Apis().SetAvatarImage("u2", refused + "?type=large", failed);
    app->RunFrames(3);

    EXPECT_EQ(Shown(shown->sprite), "picture 60");
    auto sent = server.Requests();
    // Only the first address points at this server; the one for u2 goes to the unused port.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/facebook/42/picture?width=320&height=320&access_token=" + secret);
    EXPECT_EQ(Shown(failed->sprite), "builtin 200");
    // The failed address was passed with "?type=large", but the logged one ends before the query.
    EXPECT_TRUE(LogHas(": ERROR: Failed to set avatar from url: " + refused + ", Error: ")) << AppLog();

    // Both the application log and the engine's log lines are searched, since either could carry
    // the full address.
    EXPECT_EQ(AppLog().find(secret), std::string::npos) << AppLog();
    for (const std::string& line : app->LogLines())
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

} // namespace
