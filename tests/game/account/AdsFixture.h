#pragma once

#include "tests/game/foundation/RestFixture.h"

#include "game/account/AdRewardMetadata.h"
#include "game/account/AdsManager.h"
#include "game/account/AdsMetadata.h"
#include "game/account/BannerAdConfigMetadata.h"
#include "game/account/CommonCloudApis.h"
#include "game/account/TurnsManager.h"
#include "game/account/TurnsMetadata.h"
#include "game/account/UserDetails.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/scenes/AppShellRoot.h"
#include "game/scenes/SceneShellTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/json/Json.h"
#include "engine/ui/Canvas.h"
#include "services/Services.h"
#include "services/ads/LocalAds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace accounttest {

// The ads of a run against a loopback REST server: the app-shell root with AdsManager (made by "Boot"), a scene
// "Shelled" with the scene shell (spinner, got-reward and not-enough-coins popups, ad break) and an open turns
// popup, the ads stand-in, the signed-in guest "uid-7", and the party hook recorded in `calls` (no solo screens: the solo continuations are logged). Every ad
// request of the server answers success.
class AdsTest : public foundationtest::RestTest {
protected:
    void SetUp() override
    {
        RestTest::SetUp();
        if (HasFatalFailure())
            return;
        quillora::AdsMetadata::Reset();
        quillora::AdRewardMetadata::Reset();
        quillora::BannerAdConfigMetadata::Reset();
        quillora::TurnsMetadata::Reset();
        quillora::AdsManager::ResetFlows();
        auto& flows = quillora::AdsManager::Flows;
        flows.ResumePartyActionAfterAd = [this] { calls.push_back("ResumePartyActionAfterAd"); };
        for (const char* endpoint : {"adWatched", "interstitialAdWatched", "buyTurn", "updateContentRating",
                                     "updateDeviceId"})
            server.On(std::string("/api/user/uid-7/") + endpoint, testsupport::Reply{200, kOk, "application/json", {}});

        engine::SceneManager::Register("Boot", [](engine::Scene& scene) {
            quillora::scenes::BuildAppShellRoot(scene);
            auto& account = scene.CreateRoot("Account");
            account.AddComponent<quillora::UserDetails>();
            account.AddComponent<quillora::CommonCloudApis>();
        });
        engine::SceneManager::Register("Shelled", [](engine::Scene& scene) {
            engine::GameObject& canvas = scene.CreateRoot("Canvas");
            canvas.AddComponent<engine::Canvas>();
            canvas.transform().SetStretch();
            quillora::scenes::BuildSceneShell(canvas);
            scene.CreateRoot("PopupNotEnoughTurns").AddComponent<quillora::TurnsManager>();
        });
        app->LoadScene("Boot");
        app->LoadScene("Shelled");
    }

    void TearDown() override
    {
        quillora::AdsManager::ResetFlows();
        RestTest::TearDown();
    }

    static constexpr const char* kOk = R"({"success":0,"data":{}})";

    static quillora::AdsManager& Manager() { return *quillora::AdsManager::Instance(); }
    static services::ads::LocalAds& Ads() { return dynamic_cast<services::ads::LocalAds&>(services::Services::Ads()); }
    // How many stand-in calls start with the prefix ("rewarded.Load", "interstitial.Show", "banner.Hide").
    static int CountCalls(std::string_view prefix)
    {
        const auto& all = Ads().Calls();
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [&](const std::string& call) { return call.starts_with(prefix); }));
    }

    // Init, then the frames until the rewarded ad (and, when enabled, the interstitial) is loaded.
    void StartAds()
    {
        Manager().Init();
        app->RunUntil([] { return quillora::AdsManager::Instance()->IsRewardedAdAvailable(); }, 2, "a rewarded ad");
        if (quillora::AdsMetadata::IsInterstitialAdsEnabled)
            app->RunUntil([] { return quillora::AdsManager::Instance()->IsInterstitialAdAvailable(); }, 2,
                          "an interstitial");
    }

    // A rewarded ad from show to its close handling (the reward 0.1 s and the close 0.5 s after their events).
    void WatchRewardedAd()
    {
        Manager().ShowRewardedAd();
        app->Advance(1);
        Settle();
    }

    static engine::Json Body(const testsupport::RecordedRequest& request) { return engine::Json::parse(request.body); }
    static bool Shown(const std::string& name)
    {
        engine::GameObject* object = engine::GameObject::Find(name);
        return object && object->ActiveInHierarchy();
    }
    std::string ToastShown() const { return app->TextOf("TextToast"); }

    std::vector<std::string> calls;
};

} // namespace accounttest
