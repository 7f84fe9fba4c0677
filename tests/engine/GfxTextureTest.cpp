/*
 * Checks pixel storage and the ways images and text are found on disk. Textures are tested alone
 * for bounds, row order and version counting, then through conversion to a picture and back. The
 * fixture gives each disk test its own temporary folder, into which it writes real files for the
 * sprite library and the text reader to look up. The assets root is shared by the whole process,
 * so the test that changes it also puts it back.
 */
#include "engine/gfx/Assets.h"
#include "engine/gfx/Picture.h"
#include "engine/gfx/SpriteLibrary.h"
#include "engine/gfx/Texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// A throwaway assets folder.
class GfxAssets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test name is part of the folder name, so tests that run at the same time don't share
        // files.
        root = std::filesystem::temp_directory_path() /
               ("gfx_assets_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left if it ended before TearDown.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Avatars");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // The parent folder must exist already, since opening a stream doesn't create one. Binary mode
    // keeps newline bytes in a PNG from being translated on platforms that do so.
    void Write(const std::filesystem::path& relative, const Bytes& bytes)
    {
        std::ofstream out(root / relative, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path root;
};

} // namespace

TEST(GfxTexture, PixelAccessIsBoundsCheckedAndRowsRunBottomUp)
{
    Texture t(3, 2);
    EXPECT_EQ(t.Pixels().size(), 6u);
    EXPECT_EQ(t.GetPixel(0, 0), Color32(0, 0, 0, 0));
    t.SetPixel(2, 1, Color32(1, 2, 3, 4));
    EXPECT_EQ(t.GetPixel(2, 1), Color32(1, 2, 3, 4));
    EXPECT_EQ(t.Pixels()[1 * 3 + 2], Color32(1, 2, 3, 4));  // row 1 is the second row from the bottom

    // The pairs lie just outside each edge, plus one far away. The first one spells out std::pair
    // so that the element type of the list can be deduced.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {100000, 100000}}) {
        t.SetPixel(x, y, Color32(9, 9, 9, 9));
        EXPECT_EQ(t.GetPixel(x, y), Color32(0, 0, 0, 0));
    }
    // Finds writes that landed on a wrong pixel: without a check on x, (3, 0) would become index
    // 3, which is the start of row 1.
    for (const auto& p : t.Pixels())
        EXPECT_NE(p, Color32(9, 9, 9, 9));

    t.Fill(Color32(5, 6, 7, 8));
    for (const auto& p : t.Pixels())
        EXPECT_EQ(p, Color32(5, 6, 7, 8));
}

TEST(GfxTexture, ApplyAndReinitializeBumpTheVersion)
{
    Texture t(2, 2, Color32(255, 0, 0, 255));
    const auto v0 = t.Version();
    t.SetPixel(0, 0, Color32(0, 0, 0, 255));
    // Writing pixels alone leaves the version as it was; Apply is what announces the change.
    EXPECT_EQ(t.Version(), v0);
    t.Apply();
    EXPECT_EQ(t.Version(), v0 + 1);

    t.Reinitialize(4, 1);
    EXPECT_EQ(t.width(), 4);
    EXPECT_EQ(t.height(), 1);
    // A new size must raise the version without a call to Apply. The exact step is left open.
    EXPECT_GT(t.Version(), v0 + 1);
    for (const auto& p : t.Pixels())
        EXPECT_EQ(p, Color32(0, 0, 0, 0));
    // A negative width is taken as zero, which leaves no pixels.
    t.Resize(-3, 5);
    EXPECT_EQ(t.width(), 0);
    EXPECT_TRUE(t.Pixels().empty());
}

TEST(GfxTexture, ImageConversionKeepsPixels)
{
    Texture t(2, 2);
    // One pixel off the diagonal is enough to catch a wrong orientation: flipped rows would move
    // it to (0, 0), and swapped axes to (1, 0).
    t.SetPixel(0, 1, Color32(10, 20, 30, 40));
    const Picture image = Picture::FromTexture(t);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.GetPixel(0, 1), Color32(10, 20, 30, 40));
    const Texture back = image.ToTexture();
    EXPECT_TRUE(std::equal(back.Pixels().begin(), back.Pixels().end(), t.Pixels().begin()));
}

TEST_F(GfxAssets, SpriteLibraryHasExactlyRegisteredNamesAndExistingFiles)
{
    Picture image(3, 2, 4, Color32(0, 0, 255, 255));
    // Marks the top left corner. PNG stores its rows from the top down while pixels here run
    // bottom-up, so a missed flip would bring this pixel back at (0, 0).
    image.SetPixel(0, 1, Color32(255, 0, 0, 255));
    Write("Avatars/7.png", Picture::EncodePng(image, Channels::RGBA).value());
    Write("Avatars/broken.png", Bytes{1, 2, 3, 4});

    // Sprite names are paths below the root without the extension, so "Avatars/7" finds
    // Avatars/7.png.
    SpriteLibrary library(root);
    EXPECT_TRUE(library.Has("Avatars/7"));
    EXPECT_FALSE(library.Has("Avatars/8"));
    EXPECT_FALSE(library.Has("Avatars"));  // a folder is not a sprite
    EXPECT_FALSE(library.Has("../outside"));
    EXPECT_EQ(library.Get("Avatars/8"), nullptr);

    Sprite* sprite = library.Get("Avatars/7");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(library.Get("Avatars/7"), sprite);  // decoded once
    EXPECT_EQ(sprite->rect, (RectInt{0, 0, 3, 2}));
    EXPECT_EQ(sprite->pivot, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->texture->GetPixel(0, 1), Color32(255, 0, 0, 255));

    // The file exists, so Has says so; it just does not decode.
    EXPECT_TRUE(library.Has("Avatars/broken"));
    EXPECT_EQ(library.Get("Avatars/broken"), nullptr);

    Sprite placeholder = Sprite::FromTexture(std::make_shared<Texture>(1, 1, Color32(1, 1, 1, 255)));
    library.Register("Vip/Frames/2", placeholder);
    EXPECT_TRUE(library.Has("Vip/Frames/2"));
    Sprite* registered = library.Get("Vip/Frames/2");
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->texture, placeholder.texture);

    // A registered sprite hides the file, and re-registering keeps the pointer.
    library.Register("Avatars/7", placeholder);
    EXPECT_EQ(library.Get("Avatars/7")->texture, placeholder.texture);
    Sprite* before = library.Get("Vip/Frames/2");
    library.Register("Vip/Frames/2", Sprite::FromTexture(std::make_shared<Texture>(5, 5)));
    EXPECT_EQ(library.Get("Vip/Frames/2"), before);
    // The sprite was replaced in place, so a pointer taken earlier sees the new size.
    EXPECT_EQ(before->rect.width, 5);

    // Drops the registrations but not the files, so "Avatars/7" is found on disk again.
    library.Clear();
    EXPECT_FALSE(library.Has("Vip/Frames/2"));
    EXPECT_TRUE(library.Has("Avatars/7"));
}

TEST_F(GfxAssets, AssetsReadTextStaysInsideTheRoot)
{
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is read.
        std::ofstream(root / "seed.json") << "{\"a\":1}";
    }
    // The checks up to the restore are EXPECTs, which carry on after a failure, so the old root is
    // put back even then.
    const auto previous = Assets::Root();
    Assets::SetRoot(root);
    EXPECT_EQ(Assets::ReadText("seed.json"), std::optional<std::string>("{\"a\":1}"));
    EXPECT_EQ(Assets::ReadText("missing.json"), std::nullopt);
    EXPECT_EQ(Assets::ReadText("Avatars"), std::nullopt);
    EXPECT_EQ(Assets::ReadText("../seed.json"), std::nullopt);
    EXPECT_EQ(Assets::ReadText((root / "seed.json").string()), std::nullopt);  // absolute paths are refused
    EXPECT_EQ(Assets::ReadText(""), std::nullopt);
    Assets::SetRoot(previous);
}
