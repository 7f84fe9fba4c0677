#include "services/ads/LocalAds.h"
#include "services/auth/LocalAuth.h"
#include "services/device/LocalAccessTokenLogin.h"
#include "services/device/LocalCropper.h"
#include "services/device/LocalGallery.h"
#include "services/device/LocalIdTokenSignIn.h"
#include "services/device/LocalPermissions.h"
#include "services/messaging/LocalMessaging.h"
#include "services/notifications/LocalNotifications.h"
#include "services/voice/LocalVoice.h"
#include "tests/services/StandInFixture.h"

using namespace services;

namespace {

// One of each stand-in that answers asynchronously.
struct StandIns {
    auth::LocalAuth auth;
    messaging::LocalMessaging messaging;
    voice::LocalVoice voice;
    ads::LocalAds ads;
    // Built from ads, so it has to stay below it: members are initialised in the order of
    // declaration and destroyed in reverse, which lets the ad go before its maker.
    std::unique_ptr<ads::FullScreenAd> rewarded = ads.CreateFullScreenAd(ads::AdFormat::Rewarded);
    notifications::LocalNotifications notifications;
    device::LocalPermissions permissions;
    device::LocalGallery gallery;
    device::LocalCropper cropper;
    // A member and not a temporary, so the source picture is still there while a crop is under
    // way.
    engine::Texture picture{4, 3};
    device::LocalIdTokenSignIn google{auth::Providers::Google};
    device::LocalAccessTokenLogin facebook{auth::Providers::Facebook};
};

template<class T>
std::shared_ptr<bool> Arrived(const engine::Future<T>& future)
{
    auto flag = std::make_shared<bool>(false);
    future.Then([flag](const engine::Future<T>&) { *flag = true; });
    return flag;
}

struct Call {
    const char* name;
    int frames;  // when the answer is due
    std::function<std::shared_ptr<bool>(StandIns&, engine::Owner)> start;
};

std::vector<Call> Calls()
{
    using engine::Owner;
    // Some rows end in an error, such as google.SignIn without Configure and facebook.LogIn
    // without Init, and have to keep to their frame all the same. permissions.Request takes 2
    // because the dialog takes the focus on the first frame and answers on the second.
    return {
        {"auth.SignInAnonymously", 1, [](StandIns& s, Owner o) { return Arrived(s.auth.SignInAnonymously(o)); }},
        {"auth.GetIdToken", 1, [](StandIns& s, Owner o) { return Arrived(s.auth.GetIdToken(true, o)); }},
        {"auth.LinkWithCredential", 1,
         [](StandIns& s, Owner o) { return Arrived(s.auth.LinkWithCredential(auth::Credential{}, o)); }},
        {"auth.DeleteUser", 1, [](StandIns& s, Owner o) { return Arrived(s.auth.DeleteUser(o)); }},
        {"messaging.GetToken", 1, [](StandIns& s, Owner o) { return Arrived(s.messaging.GetToken(o)); }},
        {"messaging.DeleteToken", 1, [](StandIns& s, Owner o) { return Arrived(s.messaging.DeleteToken(o)); }},
        {"messaging.OnTokenReceived", 1,
         [](StandIns& s, Owner o) {
             // The flag keeps the subscription alive, so the welcome has somebody to reach.
             struct Holder {
                 bool arrived = false;
                 engine::Subscription sub;
             };
             auto holder = std::make_shared<Holder>();
             bool* arrived = &holder->arrived;
             // The callback gets a plain pointer. With the shared holder inside it, the holder
             // could keep itself alive through its own subscription.
             holder->sub = s.messaging.OnTokenReceived(o, [arrived](const std::string&) { *arrived = true; });
             // The aliasing form of shared_ptr: it points at the bool but owns the whole Holder,
             // so the subscription lasts as long as the caller keeps the flag.
             return std::shared_ptr<bool>(holder, arrived);
         }},
        {"voice.BeginLogin", 1,
         [](StandIns& s, Owner o) {
             // Without this the login would fault with "Voice is not initialized", which also
             // takes one frame.
             s.voice.Initialize(0);
             return Arrived(s.voice.GetLoginSession({"i", "u", "d", "n"}).BeginLogin("sip:x", "t", o));
         }},
        {"ads.Initialize", 1, [](StandIns& s, Owner o) { return Arrived(s.ads.Initialize(o)); }},
        {"ads.Load", 1, [](StandIns& s, Owner o) { return Arrived(s.rewarded->Load("unit", o)); }},
        {"ads.OpenInspector", 1, [](StandIns& s, Owner o) { return Arrived(s.ads.OpenInspector(o)); }},
        {"ads.Consent.Update", 1, [](StandIns& s, Owner o) { return Arrived(s.ads.Consent().Update({}, o)); }},
        {"notifications.RequestPermission", 2,
         [](StandIns& s, Owner o) { return Arrived(s.notifications.RequestPermission(o)); }},
        {"permissions.Request", 2,
         [](StandIns& s, Owner o) {
             // One setter serves all three callbacks, so granted, denied and don't ask again all
             // count as an answer.
             auto flag = std::make_shared<bool>(false);
             auto set = [flag](const std::string&) { *flag = true; };
             s.permissions.Request("p", o, {set, set, set});
             return flag;
         }},
        {"gallery.PickImage", 1, [](StandIns& s, Owner o) { return Arrived(s.gallery.PickImage("image/*", "t", o)); }},
        {"cropper.Crop", 1, [](StandIns& s, Owner o) { return Arrived(s.cropper.Crop(s.picture, {2, 2}, o)); }},
        {"google.SignIn", 1, [](StandIns& s, Owner o) { return Arrived(s.google.SignIn(o)); }},
        {"facebook.Init", 1, [](StandIns& s, Owner o) { return Arrived(s.facebook.Init(o)); }},
        {"facebook.LogIn", 1, [](StandIns& s, Owner o) { return Arrived(s.facebook.LogIn({}, o)); }},
    };
}

using StandInDeliveryTest = servicetest::StandInTest;

TEST_F(StandInDeliveryTest, NothingArrivesInsideTheCallAndEverythingOnItsFrame)
{
    for (auto& call : Calls()) {
        SCOPED_TRACE(call.name);
        StandIns s;
        Frame();  // start-up deliveries out of the way
        auto arrived = call.start(s, {});
        EXPECT_FALSE(*arrived);
        // Runs for the frames before the due one. With frames = 2 it steps once and expects
        // nothing, and the Frame below brings the answer; with frames = 1 it is skipped.
        for (int i = 1; i < call.frames; ++i) {
            Frame();
            EXPECT_FALSE(*arrived) << "early, frame " << i;
        }
        Frame();
        EXPECT_TRUE(*arrived);
    }
}

TEST_F(StandInDeliveryTest, AnOwnerGoneBeforeTheAnswerGetsNothing)
{
    for (auto& call : Calls()) {
        SCOPED_TRACE(call.name);
        StandIns s;
        Frame();
        engine::Lifetime owner;
        auto arrived = call.start(s, owner);
        if (call.frames > 1)
            Frame(call.frames - 1);  // dies on the last frame before its answer
        owner.Kill();
        // Runs three frames past the latest due frame, so an answer that is merely late is caught
        // too.
        Frame(call.frames + 3);
        EXPECT_FALSE(*arrived);
    }
}

TEST_F(StandInDeliveryTest, AnswersDueAfterTheStandInIsGoneAreDropped)
{
    for (auto& call : Calls()) {
        SCOPED_TRACE(call.name);
        std::shared_ptr<bool> arrived;
        {
            StandIns s;
            Frame();
            arrived = call.start(s, {});
        }
        Frame(call.frames + 3);
        EXPECT_FALSE(*arrived);
    }
}

} // namespace
