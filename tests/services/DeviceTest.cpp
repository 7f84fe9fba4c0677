#include "engine/core/Screen.h"
#include "services/device/LocalDevice.h"
#include "services/device/LocalGallery.h"
#include "tests/services/StandInFixture.h"

#include <fstream>

using namespace services::device;
using engine::AsyncStatus;
using servicetest::Watch;

namespace {

using DeviceTest = servicetest::StandInTest;

TEST_F(DeviceTest, TheDeviceIdIsMadeOnceAndKeptInItsOwnFile)
{
    // The device is a temporary, gone after this line, so the equal id below must come from the
    // file and not from memory.
    std::string id = LocalDevice(folder).UniqueId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    std::filesystem::remove(folder / "prefs.json");  // cleared preferences leave it alone
    EXPECT_EQ(LocalDevice(folder).UniqueId(), id);
    // Another folder has no stored id yet, so a new one is made there.
    EXPECT_NE(LocalDevice(folder / "other").UniqueId(), id);
    EXPECT_TRUE(std::filesystem::exists(folder / "device.json"));
}

TEST_F(DeviceTest, SharesClipboardUrlsAndVibrationsAreRecordedAndLogged)
{
    LocalDevice device;
    auto image = folder / "drawing.png";
    // The file has to exist before the share, since a share whose file is missing keeps its text
    // but loses the file.
    std::ofstream(image) << "png";
    device.Share("My drawing", "Look at this", image);
    device.Share("Gone", "Missing file", folder / "missing.png");
    device.Share("Text", "Only text", std::nullopt);
    ASSERT_EQ(device.Shares().size(), 3u);
    EXPECT_EQ(device.Shares()[0].file, image);
    EXPECT_EQ(device.Shares()[1].file, std::nullopt);  // left out
    EXPECT_EQ(device.Shares()[1].text, "Missing file");
    EXPECT_TRUE(Logged("missing.png does not exist"));

    device.SetClipboardText("ROOM42");
    EXPECT_EQ(device.ClipboardText(), "ROOM42");
    device.OpenUrl("mailto:support@example.org");
    device.OpenUrl("https://example.org/store");
    device.Vibrate();
    device.Vibrate();
    EXPECT_EQ(device.OpenedUrls(),
              (std::vector<std::string>{"mailto:support@example.org", "https://example.org/store"}));
    EXPECT_EQ(device.Vibrations(), 2);
    EXPECT_EQ(device.ClipboardWrites(), (std::vector<std::string>{"ROOM42"}));
    for (auto part : {"Look at this", "ROOM42", "mailto:support@example.org", "vibrate"})
        EXPECT_TRUE(Logged(part)) << part;
}

TEST_F(DeviceTest, TheSafeAreaIsTheWholeScreenUnlessSet)
{
    LocalDevice device;
    EXPECT_EQ(device.SafeArea(), (engine::RectInt{0, 0, engine::Screen::Width(), engine::Screen::Height()}));
    device.SetSafeArea({0, 90, 1080, 1750});
    EXPECT_EQ(device.SafeArea(), (engine::RectInt{0, 90, 1080, 1750}));
    // The value set on the device is also what the engine's own screen query returns.
    EXPECT_EQ(engine::Screen::SafeArea(), device.SafeArea());
}

TEST_F(DeviceTest, TheGalleryAnswersTheScriptedFileOrCancelled)
{
    LocalGallery gallery;
    // Nothing is scripted yet, which the gallery treats as the user backing out.
    auto none = Watch(gallery.PickImage("image/*", "Pick a photo", {}));
    EXPECT_FALSE(none->done);
    Frame();
    EXPECT_EQ(none->status, AsyncStatus::Cancelled);
    // The script is set before the call it should answer; the pick above has already finished as
    // cancelled.
    gallery.ScriptPick(folder / "photo.jpg");
    auto picked = Watch(gallery.PickImage("image/*", "Pick a photo", {}));
    Frame();
    EXPECT_EQ(picked->status, AsyncStatus::Completed);
    EXPECT_EQ(picked->value, folder / "photo.jpg");
    EXPECT_EQ(gallery.Calls().front(), "PickImage(image/*, Pick a photo)");
}

} // namespace
