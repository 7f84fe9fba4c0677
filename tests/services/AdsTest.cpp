/*
 * Fixes the behaviour of the local ads service frame by frame: full-screen ads, banners, consent
 * and the log of calls. Nothing is answered inside a call; results and events arrive on later
 * frames, which a test runs with Frame(). Watch() follows an asynchronous result and Journal notes
 * each event with its frame, so both order and timing can be compared with a frame number taken
 * just before the call. AdsScript changes the outcome, and has to be set before the load or show
 * it is meant for.
 */
#include "services/ads/LocalAds.h"
#include "services/ads/LocalBannerAd.h"
#include "tests/services/StandInFixture.h"

using namespace services::ads;
using engine::AsyncStatus;
using servicetest::Watch;

namespace {

class AdsTest : public servicetest::StandInTest {
protected:
    // Every event of an ad as "Event@frame".
    struct Journal {
        std::vector<std::string> lines;
        std::vector<engine::Subscription> subs;
        void Note(const std::string& what)
        {
            // An Opened event in frame 12 becomes "Opened@12", so one comparison of lists covers
            // the order and the timing.
            lines.push_back(what + "@" + std::to_string(engine::Time::frameCount()));
        }
        // The callbacks capture this, so a journal must stay where it was built while its
        // subscriptions are live.
        explicit Journal(FullScreenAd& ad)
        {
            subs.push_back(ad.Opened.Add([this] { Note("Opened"); }));
            subs.push_back(ad.Closed.Add([this] { Note("Closed"); }));
            subs.push_back(ad.FailedToShow.Add([this](const std::string& e) { Note("FailedToShow(" + e + ")"); }));
        }
        explicit Journal(BannerAd& ad)
        {
            subs.push_back(ad.Loaded.Add([this] { Note("Loaded"); }));
            subs.push_back(ad.LoadFailed.Add([this](const std::string& e) { Note("LoadFailed(" + e + ")"); }));
            subs.push_back(ad.Paid.Add([this](int64_t v, const std::string& c) {
                Note("Paid(" + std::to_string(v) + " " + c + ")");
            }));
            subs.push_back(ad.Impression.Add([this] { Note("Impression"); }));
            subs.push_back(ad.Clicked.Add([this] { Note("Clicked"); }));
            subs.push_back(ad.Opened.Add([this] { Note("Opened"); }));
            subs.push_back(ad.Closed.Add([this] { Note("Closed"); }));
        }
    };
    static std::string At(const std::string& what, uint64_t frame) { return what + "@" + std::to_string(frame); }
    uint64_t Now() const { return engine::Time::frameCount(); }

    void Loaded(FullScreenAd& ad)
    {
        // With the default script a load answers after one frame, so a single Frame() is enough. A
        // script with a larger loadFrames must not be set before this helper is used.
        auto loaded = Watch(ad.Load("unit", {}));
        Frame();
        ASSERT_EQ(loaded->status, AsyncStatus::Completed) << loaded->error;
        ASSERT_TRUE(ad.CanShow());
    }
};

TEST_F(AdsTest, ShowWithoutALoadFailsOnTheNextFrame)
{
    LocalAds ads;
    for (auto format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        auto ad = ads.CreateFullScreenAd(format);
        Journal journal(*ad);
        uint64_t f = Now();
        ad->Show();
        // Even a show that is bound to fail raises nothing during the call itself; the event comes
        // one frame later.
        EXPECT_TRUE(journal.lines.empty());
        // Two frames more than needed, so that a repeated or late event would show up in the list.
        Frame(3);
        EXPECT_EQ(journal.lines, (std::vector<std::string>{At("FailedToShow(Ad not ready)", f + 1)}));
    }
}

TEST_F(AdsTest, ARewardedAdOpensThenRewardsThenClosesAndIsUsedUp)
{
    LocalAds ads;
    ads.Script().reward = {"coins", 5};
    auto ad = ads.CreateFullScreenAd(AdFormat::Rewarded);
    Loaded(*ad);
    Journal journal(*ad);
    uint64_t f = Now();
    // The reward comes through a callback and not an event, so it is noted by hand to take its
    // place in the same ordered list.
    ad->Show([&](const Reward& r) {
        journal.Note("Reward(" + r.type + " " + std::to_string(static_cast<int>(r.amount)) + ")");
    });
    // The ad is used up as soon as Show() is called, before it has even opened.
    EXPECT_FALSE(ad->CanShow());
    Frame(4);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{At("Opened", f + 1), At("Reward(coins 5)", f + 2), At("Closed", f + 2)}));
    ad->Show();
    Frame();
    // Four frames have passed since f and the failure takes one more, hence f + 5.
    EXPECT_EQ(journal.lines.back(), At("FailedToShow(Ad not ready)", f + 5));
}

TEST_F(AdsTest, TheScriptShapesWhatAShowPlays)
{
    struct Case {
        const char* name;
        AdFormat format;
        std::function<void(AdsScript&)> script;
        std::vector<std::string> expected;  // relative frames in brackets: "Opened@1"
    };
    // The ad opens one frame after Show() and closes viewingFrames later: the default gives 1 + 1
    // = 2, and a value of 3 gives 1 + 3 = 4. A reward falls in the same frame as the closing, just
    // before it.
    std::vector<Case> cases = {
        {"interstitial never rewards", AdFormat::Interstitial, [](AdsScript&) {},
         {"Opened@1", "Closed@2"}},
        {"rewarded that does not pay", AdFormat::Rewarded, [](AdsScript& s) { s.rewardedPays = false; },
         {"Opened@1", "Closed@2"}},
        {"longer viewing", AdFormat::Rewarded, [](AdsScript& s) { s.viewingFrames = 3; },
         {"Opened@1", "Reward@4", "Closed@4"}},
        {"failed show", AdFormat::Rewarded, [](AdsScript& s) { s.failNextShow = "Internal error"; },
         {"FailedToShow(Internal error)@1"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalAds ads;
        auto ad = ads.CreateFullScreenAd(c.format);
        Loaded(*ad);
        // Set after the load, so the script can only affect the show.
        c.script(ads.Script());
        Journal journal(*ad);
        uint64_t f = Now();
        ad->Show([&](const Reward&) { journal.Note("Reward"); });
        Frame(5);
        std::vector<std::string> expected;
        for (auto& e : c.expected) {
            // Turns a relative frame into a real one: with f at 10, "Reward@4" is split at the @
            // and becomes "Reward@14".
            auto at = e.rfind('@');
            expected.push_back(At(e.substr(0, at), f + std::stoi(e.substr(at + 1))));
        }
        EXPECT_EQ(journal.lines, expected);
        // Holds for the failed show too: it uses up the loaded ad just like one that played.
        EXPECT_FALSE(ad->CanShow());
    }
}

TEST_F(AdsTest, LoadsAnswerAfterTheScriptedFramesWithSuccessOrTheScriptedError)
{
    struct Case {
        const char* name;
        std::function<void(AdsScript&)> script;
        int frames;
        const char* error;  // empty: loads
    };
    std::vector<Case> cases = {
        {"default", [](AdsScript&) {}, 1, ""},
        {"slow network", [](AdsScript& s) { s.loadFrames = 3; }, 3, ""},
        {"no ads available", [](AdsScript& s) { s.available = false; }, 1, "No fill"},
        {"scripted failure", [](AdsScript& s) { s.failNextLoad = "Network error"; }, 1, "Network error"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalAds ads;
        c.script(ads.Script());
        auto ad = ads.CreateFullScreenAd(AdFormat::Interstitial);
        uint64_t f = Now();
        auto loaded = Watch(ad->Load("unit-1", {}));
        // Runs one frame past the expected answer; the recorded frame then tells whether it came
        // exactly on time.
        Frame(c.frames + 1);
        ASSERT_TRUE(loaded->done);
        EXPECT_EQ(loaded->frame, f + c.frames);
        // *c.error is the first character of the text, which is zero for an empty string, so an
        // empty error means a completed load.
        EXPECT_EQ(loaded->status, *c.error ? AsyncStatus::Faulted : AsyncStatus::Completed);
        EXPECT_EQ(loaded->error, c.error);
        EXPECT_EQ(ad->CanShow(), !*c.error);
    }
    LocalAds ads;
    // A scripted failure counts for one load only: the second load of the same ad completes
    // without the script being touched.
    ads.Script().failNextLoad = "once";
    auto ad = ads.CreateFullScreenAd(AdFormat::Rewarded);
    auto first = Watch(ad->Load("u", {}));
    Frame();
    auto second = Watch(ad->Load("u", {}));
    Frame();
    EXPECT_EQ(first->status, AsyncStatus::Faulted);
    EXPECT_EQ(second->status, AsyncStatus::Completed);
}

TEST_F(AdsTest, DestroyDropsWhatTheAdStillHadToDeliver)
{
    LocalAds ads;
    auto ad = ads.CreateFullScreenAd(AdFormat::Rewarded);
    Loaded(*ad);
    Journal journal(*ad);
    bool rewarded = false;
    ad->Show([&](const Reward&) { rewarded = true; });
    // Opened has now been delivered, while the reward and the closing are due in the next frame.
    // Destroying the ad in between must drop both.
    Frame();
    ad->Destroy();
    Frame(3);
    EXPECT_EQ(journal.lines.size(), 1u);  // Opened only
    EXPECT_FALSE(rewarded);
    auto pending = Watch(ads.CreateFullScreenAd(AdFormat::Interstitial)->Load("u", {}));  // ad freed at once
    Frame(2);
    // The load is neither completed nor faulted, so code waiting on a destroyed ad gets no answer
    // at all.
    EXPECT_FALSE(pending->done);
}

TEST_F(AdsTest, ABannerLoadsShowsItsImpressionOnceAndReportsClicks)
{
    LocalAds ads;
    auto banner = ads.CreateBanner("banner-unit", {320, 50}, BannerPosition::Bottom);
    Journal journal(*banner);
    // A banner counts as visible from its creation, before anything is loaded. That is why loading
    // it brings the impression without a call to Show().
    EXPECT_TRUE(banner->IsVisible());
    uint64_t f = Now();
    banner->Load();
    Frame();
    // Hiding and showing a loaded banner again must not count, or be paid for, as a second
    // impression.
    banner->Hide();
    banner->Show();
    Frame();
    EXPECT_TRUE(banner->IsLoaded());
    // Click() is called through the local class, as it plays the part of the user's tap.
    static_cast<LocalBannerAd&>(*banner).Click();
    Frame(3);
    // The click is made at f + 2, so Clicked and Opened follow at f + 3 and Closed one frame after
    // them.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{At("Loaded", f + 1), At("Impression", f + 1),
                                                       At("Paid(1000 USD)", f + 1), At("Clicked", f + 3),
                                                       At("Opened", f + 3), At("Closed", f + 4)}));

    auto hidden = ads.CreateBanner("banner-unit", {320, 50}, BannerPosition::Bottom);
    Journal later(*hidden);
    hidden->Hide();
    hidden->Load();
    Frame(2);
    EXPECT_EQ(later.lines.size(), 1u);  // loaded, but nobody saw it
    hidden->Show();
    Frame();
    // Showing the banner for the first time adds the impression and its payment to the one Loaded
    // line, which makes three.
    EXPECT_EQ(later.lines.size(), 3u);

    ads.Script().available = false;
    auto failing = ads.CreateBanner("banner-unit", {320, 50}, BannerPosition::Top);
    Journal failed(*failing);
    failing->Load();
    Frame();
    // Only one frame has run since Load(), so the current frame is the one in which the failure
    // arrived.
    EXPECT_EQ(failed.lines, (std::vector<std::string>{At("LoadFailed(No fill)", Now())}));
}

TEST_F(AdsTest, ConsentAsksWithAFormOnlyWhereRequired)
{
    struct Case {
        bool required;
        ConsentStatus afterUpdate;
        int forms;
    };
    // Where no form is required the update alone allows ad requests. Where one is, they stay
    // barred until the form has been shown.
    for (auto c : {Case{false, ConsentStatus::NotRequired, 0}, Case{true, ConsentStatus::Required, 1}}) {
        SCOPED_TRACE(c.required);
        LocalAds ads;
        ads.LocalConsentInfo().SetFormRequired(c.required);
        auto& consent = ads.Consent();
        // The form depends on the result of an update, so asking for it first is an error, even
        // where no form would be needed.
        auto tooEarly = Watch(consent.LoadAndShowFormIfRequired({}));
        Frame();
        EXPECT_EQ(tooEarly->status, AsyncStatus::Faulted);
        auto updated = Watch(consent.Update({true}, {}));
        // The call alone changes nothing; the status moves only when the update completes in the
        // next frame.
        EXPECT_EQ(consent.Status(), ConsentStatus::Unknown);
        Frame();
        EXPECT_EQ(updated->status, AsyncStatus::Completed);
        EXPECT_EQ(consent.Status(), c.afterUpdate);
        EXPECT_EQ(consent.CanRequestAds(), !c.required);
        // Completes in both rows, and in the one that needs no form it does so without showing
        // any.
        auto form = Watch(consent.LoadAndShowFormIfRequired({}));
        Frame();
        EXPECT_EQ(form->status, AsyncStatus::Completed);
        EXPECT_TRUE(consent.CanRequestAds());
        EXPECT_EQ(ads.LocalConsentInfo().FormsShown(), c.forms);
        auto again = Watch(consent.LoadAndShowFormIfRequired({}));  // given once, not asked again
        Frame();
        EXPECT_EQ(ads.LocalConsentInfo().FormsShown(), c.forms);
        EXPECT_TRUE(ads.LocalConsentInfo().LastParams().tagUnderAgeOfConsent);
    }
    LocalAds ads;
    ads.LocalConsentInfo().FailNextUpdate("Offline");
    auto failed = Watch(ads.Consent().Update({}, {}));
    Frame();
    EXPECT_EQ(failed->error, "Offline");
    // A failed update leaves the status as it was, so it does not pass for "not required".
    EXPECT_EQ(ads.Consent().Status(), ConsentStatus::Unknown);
}

TEST_F(AdsTest, ConfigurationMutingInspectorAndShowsAreRecorded)
{
    LocalAds ads;
    auto init = Watch(ads.Initialize({}));
    Frame();
    ASSERT_EQ(init->status, AsyncStatus::Completed);
    // Looks only at the first entry of the result, which must therefore not be empty.
    EXPECT_TRUE(init->value.begin()->second.ready);
    RequestConfiguration config;
    config.tagForChildDirectedTreatment = Tag::True;
    config.maxAdContentRating = MaxAdContentRating::G;
    ads.SetRequestConfiguration(config);
    ads.SetApplicationMuted(true);
    auto inspector = Watch(ads.OpenInspector({}));
    Frame();
    EXPECT_EQ(inspector->status, AsyncStatus::Completed);
    // Set after the first inspector call has completed, so that one succeeds and only the next one
    // fails.
    ads.Script().failInspector = "Inspector unavailable";
    auto failedInspector = Watch(ads.OpenInspector({}));
    Frame();
    EXPECT_EQ(failedInspector->error, "Inspector unavailable");
    auto ad = ads.CreateFullScreenAd(AdFormat::Interstitial);
    auto loaded = Watch(ad->Load("inter-1", {}));
    Frame();
    ad->Show();
    Frame(3);
    EXPECT_EQ(ads.Configuration().tagForChildDirectedTreatment, Tag::True);
    EXPECT_EQ(ads.Configuration().maxAdContentRating, MaxAdContentRating::G);
    EXPECT_TRUE(ads.IsMuted());
    // Calls are logged in the order they were made and whatever their outcome, so the failed
    // inspector appears as well. A tag that was never set is logged as Unspecified, and Show
    // carries the unit id that was given to Load.
    std::vector<std::string> expected = {"Initialize",
                                         "SetRequestConfiguration(childDirected=True, underAge=Unspecified, rating=G)",
                                         "SetApplicationMuted(true)",
                                         "OpenInspector",
                                         "OpenInspector",
                                         "interstitial.Load(inter-1)",
                                         "interstitial.Show(inter-1)"};
    EXPECT_EQ(ads.Calls(), expected);
}

} // namespace
