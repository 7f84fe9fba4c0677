/*
 * These tests cover the scene helpers, the device helpers for sharing, clipboard, web pages and
 * the device identifier, and the count of a rectangle's corners on screen. The fixture installs a
 * LocalDevice as the device service and keeps a pointer to it, so a test calls Utils and then
 * reads back what the device recorded. Scene loads requested in a test take effect in the
 * App::Step() that follows.
 */
#include "FoundationFixture.h"

#include "game/foundation/DeploymentSettings.h"
#include "game/foundation/RendererExtensions.h"
#include "game/foundation/UtilsDevice.h"
#include "game/foundation/UtilsScenes.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "services/Services.h"
#include "services/device/LocalDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace quillora;
using namespace foundationtest;

namespace {

class UtilsScenesDeviceTest : public FoundationTest {
protected:
    void SetUp() override
    {
        FoundationTest::SetUp();
        // Stores its data under the test's own root folder.
        device = std::make_shared<services::device::LocalDevice>(Root() / "device");
        services::Services::SetDevice(device);
    }
    std::shared_ptr<services::device::LocalDevice> device;
};

TEST_F(UtilsScenesDeviceTest, SceneHelpersLoadAndReloadByName)
{
    int builds = 0;
    engine::SceneManager::Register("MainMenu", [&](engine::Scene& s) {
        ++builds;
        s.CreateRoot("Menu");
    });
    Utils::LoadScene("MainMenu");
    engine::App::Step(1.0 / 60.0);
    EXPECT_EQ(Utils::GetCurrentSceneName(), "MainMenu");
    Utils::ReloadCurrentScene();
    engine::App::Step(1.0 / 60.0);
    EXPECT_EQ(Utils::GetCurrentSceneName(), "MainMenu");
    // Reloading the scene that is already active builds it again instead of being skipped.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(engine::SceneManager::LoadCount(), 2u);
}

TEST_F(UtilsScenesDeviceTest, SharingUsesTheAppNameAndTheInviteLink)
{
    const DeploymentSettings::Values settings;
    Utils::ShareMessageOnSocialApps("Look at my drawing");
    Utils::ShareInviteLink();
    ASSERT_TRUE(engine::Files::WriteAllText("art.png", "png").ok());
    const std::filesystem::path art = engine::Files::Resolve("art.png");
    Utils::ShareFile(std::nullopt, "my art", art);
    Utils::ShareFile("Title", "with a title", art);

    // Shares are listed in the order of the calls above: message, invite, file without a title,
    // file with one.
    const auto& shares = device->Shares();
    ASSERT_EQ(shares.size(), 4u);
    EXPECT_EQ(shares[0].title, "Quillora");
    EXPECT_EQ(shares[0].text, "Look at my drawing");
    EXPECT_FALSE(shares[0].file.has_value());
    EXPECT_EQ(shares[1].title, "Quillora");
    EXPECT_EQ(shares[1].text, "Hey! Come and play Quillora with me. Tap on " + settings.AppInviteUrl + " to install.");
    // With no title given, the app name is used; a title that is given, as in the last share, is
    // kept.
    EXPECT_EQ(shares[2].title, "Quillora");
    EXPECT_EQ(shares[2].file, art);
    EXPECT_EQ(shares[3].title, "Title");
}

TEST_F(UtilsScenesDeviceTest, ClipboardAndOutsidePages)
{
    const DeploymentSettings::Values settings;
    Utils::CopyTextToClipboard("uid: 42");
    EXPECT_EQ(device->ClipboardText(), "uid: 42");
    Utils::OpenStorePage();
    Utils::OpenRateUsPage();
    Utils::OpenPrivacyPolicy();
    // The store page and the rating page are the same store address, so it appears twice.
    EXPECT_EQ(device->OpenedUrls(), (std::vector<std::string>{"market://details?id=" + settings.AndroidPackageName,
                                                              "market://details?id=" + settings.AndroidPackageName,
                                                              settings.PrivacyPolicyUrl}));
}

TEST_F(UtilsScenesDeviceTest, TheDeviceIdentifierIsAskedOncePerRun)
{
    const std::string id = Utils::GetDeviceIdentifier();
    EXPECT_EQ(id, device->UniqueId());
    EXPECT_EQ(id.size(), 32u);

    // Another device in place mid-run does not change the identifier of this run.
    services::Services::SetDevice(std::make_shared<services::device::LocalDevice>());
    EXPECT_EQ(Utils::GetDeviceIdentifier(), id);

    // Only dropping the cached value makes the helper ask the device now in place, which has
    // another identifier.
    Utils::ResetCachedDeviceIdentifier();  // a new run
    EXPECT_NE(Utils::GetDeviceIdentifier(), id);
}

TEST_F(UtilsScenesDeviceTest, CornersOnScreenCountTowardsVisibility)
{
    // The corner counts below depend on this size.
    engine::Screen::SetSize(1080, 1920);
    engine::SceneManager::Register("Cells", [](engine::Scene& s) { s.CreateRoot("Cell"); });
    engine::SceneManager::LoadScene("Cells");
    engine::App::Step(1.0 / 60.0);
    engine::RectTransform& rect = engine::GameObject::Find("Cell")->transform();
    // With anchors and pivot at the bottom left, anchoredPosition is the rectangle's bottom-left
    // corner in screen pixels, as the table expects.
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.pivot = {0, 0};
    rect.sizeDelta = {100, 100};

    struct Case {
        engine::Vec2 at;  // bottom-left corner, screen pixels
        int corners;
    };
    // Corners lie at the given point and 100 further along each axis. At (-50, 10) the left pair
    // is off screen, leaving 2. At (980, 1820) the far corners fall exactly on x = 1080 or y =
    // 1920, and those edges count as outside, leaving 1.
    const Case cases[] = {
        {{10, 10}, 4}, {{-50, 10}, 2}, {{-50, -50}, 1}, {{1000, 1000}, 2}, {{980, 1820}, 1}, {{2000, 10}, 0},
    };
    for (const Case& c : cases) {
        rect.anchoredPosition = c.at;
        EXPECT_EQ(RendererExtensions::CountCornersVisibleFrom(rect), c.corners) << c.at.x << "," << c.at.y;
        // One corner is enough to be visible, while fully visible needs four. A rectangle that
        // touches the right or top edge is therefore not fully visible.
        EXPECT_EQ(RendererExtensions::IsVisibleFrom(rect), c.corners > 0);
        EXPECT_EQ(RendererExtensions::IsFullyVisibleFrom(rect), c.corners == 4);
    }
}

} // namespace
