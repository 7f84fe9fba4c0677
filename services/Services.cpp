/*
 * Keeps one process-wide registry with a slot per service and hands out references to what the
 * slots hold. The getters go through Get, which installs the whole default set when the slot asked
 * for is empty, while a setter replaces a single slot. InstallDefaults empties the registry and
 * fills each slot with a local implementation; InstallRemote runs it first and then replaces the
 * HTTP client, auth, messaging and the database. The database instance is kept by db::Database,
 * outside the registry, so Reset does not touch it.
 */
#include "services/Services.h"

#include "engine/core/Log.h"
#include "engine/core/Subscription.h"
#include "services/ads/LocalAds.h"
#include "services/analytics/LocalAnalytics.h"
#include "services/auth/Credential.h"
#include "services/auth/LocalAuth.h"
#include "services/auth/RemoteAuth.h"
#include "services/crash/LocalCrash.h"
#include "services/db/MemoryDatabase.h"
#include "services/db/RemoteDatabase.h"
#include "services/device/LocalAccessTokenLogin.h"
#include "services/device/LocalCropper.h"
#include "services/device/LocalDevice.h"
#include "services/device/LocalGallery.h"
#include "services/device/LocalIdTokenSignIn.h"
#include "services/device/LocalPermissions.h"
#include "services/http/Client.h"
#include "services/links/LocalLinks.h"
#include "services/messaging/LocalMessaging.h"
#include "services/messaging/RemoteMessaging.h"
#include "services/notifications/LocalNotifications.h"
#include "services/voice/LocalVoice.h"

namespace services {

namespace {

// A null pointer marks a service that is not installed.
struct Registry {
    std::filesystem::path dataFolder;
    std::shared_ptr<http::Client> http;
    engine::Subscription httpPolling;
    std::shared_ptr<auth::Auth> auth;
    std::shared_ptr<messaging::Messaging> messaging;
    std::shared_ptr<links::Links> links;
    std::shared_ptr<crash::Crash> crash;
    std::shared_ptr<analytics::Analytics> analytics;
    std::shared_ptr<voice::Voice> voice;
    std::shared_ptr<ads::Ads> ads;
    std::shared_ptr<notifications::Notifications> notifications;
    std::shared_ptr<device::Device> device;
    std::shared_ptr<device::Permissions> permissions;
    std::shared_ptr<device::Gallery> gallery;
    std::shared_ptr<device::Cropper> cropper;
    std::shared_ptr<device::IdTokenSignIn> googleSignIn;
    std::shared_ptr<device::IdTokenSignIn> appleSignIn;
    std::shared_ptr<device::AccessTokenLogin> facebookLogin;
};

Registry& R()
{
    static Registry registry;
    return registry;
}

// A getter's slot, filled with the defaults when nothing was ever installed.
template<class T>
T& Get(std::shared_ptr<T> Registry::*slot, const char* name)
{
    auto& r = R();
    // Only this one slot is tested, yet InstallDefaults replaces all of them. For example, after
    // SetAuth(x) and SetLinks(nullptr), a call to Links() installs the defaults, and x is no
    // longer the auth service.
    if (!(r.*slot)) {
        // A copy, because InstallDefaults takes the path by reference and resets the registry
        // before reading it; a reference to r.dataFolder would be empty by then.
        auto folder = r.dataFolder;
        if (folder.empty())
            folder = std::filesystem::temp_directory_path() / "service-stand-ins";
        engine::Log::Error(std::string("Services: ") + name +
                           " asked for before any was installed; installing the stand-ins in " + folder.string());
        Services::InstallDefaults(folder);
    }
    // InstallDefaults fills every slot, so the pointer is set here. The caller gets no ownership:
    // a later setter, install or Reset can end the object behind the reference.
    return *(r.*slot);
}

} // namespace

http::Client& Services::Http() { return Get(&Registry::http, "http"); }
auth::Auth& Services::Auth() { return Get(&Registry::auth, "auth"); }
messaging::Messaging& Services::Messaging() { return Get(&Registry::messaging, "messaging"); }
links::Links& Services::Links() { return Get(&Registry::links, "links"); }
crash::Crash& Services::Crash() { return Get(&Registry::crash, "crash"); }
analytics::Analytics& Services::Analytics() { return Get(&Registry::analytics, "analytics"); }
voice::Voice& Services::Voice() { return Get(&Registry::voice, "voice"); }
ads::Ads& Services::Ads() { return Get(&Registry::ads, "ads"); }
notifications::Notifications& Services::Notifications() { return Get(&Registry::notifications, "notifications"); }
device::Device& Services::Device() { return Get(&Registry::device, "device"); }
device::Permissions& Services::Permissions() { return Get(&Registry::permissions, "permissions"); }
device::Gallery& Services::Gallery() { return Get(&Registry::gallery, "gallery"); }
device::Cropper& Services::Cropper() { return Get(&Registry::cropper, "cropper"); }
device::IdTokenSignIn& Services::GoogleSignIn() { return Get(&Registry::googleSignIn, "google sign-in"); }
device::IdTokenSignIn& Services::AppleSignIn() { return Get(&Registry::appleSignIn, "apple sign-in"); }
device::AccessTokenLogin& Services::FacebookLogin() { return Get(&Registry::facebookLogin, "facebook login"); }

void Services::SetHttp(std::shared_ptr<http::Client> instance)
{
    auto& r = R();
    // The old client's polling ends before the registry lets go of that client. A null instance
    // leaves the slot empty and nothing polled, and the next Http() call installs the defaults.
    r.httpPolling.Reset();
    r.http = std::move(instance);
    if (r.http)
        r.httpPolling = r.http->AttachToFrameLoop();
}
// Like the other plain setters below, this only swaps the pointer: no other service is told, and a
// reference taken from the getter earlier does not follow the change.
void Services::SetAuth(std::shared_ptr<auth::Auth> instance) { R().auth = std::move(instance); }
void Services::SetMessaging(std::shared_ptr<messaging::Messaging> instance) { R().messaging = std::move(instance); }
void Services::SetLinks(std::shared_ptr<links::Links> instance) { R().links = std::move(instance); }
void Services::SetCrash(std::shared_ptr<crash::Crash> instance) { R().crash = std::move(instance); }
void Services::SetAnalytics(std::shared_ptr<analytics::Analytics> instance) { R().analytics = std::move(instance); }
void Services::SetVoice(std::shared_ptr<voice::Voice> instance) { R().voice = std::move(instance); }
void Services::SetAds(std::shared_ptr<ads::Ads> instance) { R().ads = std::move(instance); }
void Services::SetNotifications(std::shared_ptr<notifications::Notifications> instance)
{
    R().notifications = std::move(instance);
}
void Services::SetDevice(std::shared_ptr<device::Device> instance) { R().device = std::move(instance); }
void Services::SetPermissions(std::shared_ptr<device::Permissions> instance)
{
    R().permissions = std::move(instance);
}
void Services::SetGallery(std::shared_ptr<device::Gallery> instance) { R().gallery = std::move(instance); }
void Services::SetCropper(std::shared_ptr<device::Cropper> instance) { R().cropper = std::move(instance); }
void Services::SetGoogleSignIn(std::shared_ptr<device::IdTokenSignIn> instance)
{
    R().googleSignIn = std::move(instance);
}
void Services::SetAppleSignIn(std::shared_ptr<device::IdTokenSignIn> instance)
{
    R().appleSignIn = std::move(instance);
}
void Services::SetFacebookLogin(std::shared_ptr<device::AccessTokenLogin> instance)
{
    R().facebookLogin = std::move(instance);
}

void Services::InstallDefaults(const std::filesystem::path& dataFolder)
{
    // Starts from an empty registry, so instances set by hand before this are dropped. dataFolder
    // must not refer to the registry's own path, as DataFolder() returns it, because this call
    // clears that path.
    Reset();
    auto& r = R();
    r.dataFolder = dataFolder;
    // Goes through the setter rather than the slot so that the client is also attached to the
    // frame loop.
    SetHttp(std::make_shared<http::Client>());
    db::Database::SetInstance(db::MemoryDatabase::Create());
    r.auth = std::make_shared<auth::LocalAuth>(dataFolder);
    r.messaging = std::make_shared<messaging::LocalMessaging>(dataFolder);
    r.links = std::make_shared<links::LocalLinks>();
    r.crash = std::make_shared<crash::LocalCrash>();
    r.analytics = std::make_shared<analytics::LocalAnalytics>();
    r.voice = std::make_shared<voice::LocalVoice>();
    r.ads = std::make_shared<ads::LocalAds>();
    auto notifications = std::make_shared<notifications::LocalNotifications>(dataFolder);
    // A tapped notification's extras land on whatever launch request is current when it is tapped.
    notifications->SetTapHandOff(
        [](const notifications::NotificationIntent&, const notifications::LocalNotifications::Extras& extras) {
            // Links is looked up at the tap, so an instance swapped in after this install is the
            // one used. Without a current launch request the extras are dropped.
            if (auto* request = Services::Links().CurrentLaunchRequest())
                for (auto& [key, value] : extras)
                    request->PutExtra(key, value);
        });
    r.notifications = std::move(notifications);
    r.device = std::make_shared<device::LocalDevice>(dataFolder);
    r.permissions = std::make_shared<device::LocalPermissions>(dataFolder);
    r.gallery = std::make_shared<device::LocalGallery>();
    r.cropper = std::make_shared<device::LocalCropper>();
    r.googleSignIn = std::make_shared<device::LocalIdTokenSignIn>(auth::Providers::Google);
    r.appleSignIn = std::make_shared<device::LocalIdTokenSignIn>(auth::Providers::Apple);
    r.facebookLogin = std::make_shared<device::LocalAccessTokenLogin>(auth::Providers::Facebook);
}

void Services::InstallRemote(const std::filesystem::path& dataFolder, const RemoteAddresses& addresses)
{
    // Has to run first because it resets the registry; it also fills the services that get no
    // remote version below.
    InstallDefaults(dataFolder);
    auto& r = R();
    auto client = std::make_shared<http::Client>();
    // Replaces the client that InstallDefaults just attached, so auth, messaging, the database and
    // Http() all start from this one.
    SetHttp(client);
    r.auth = std::make_shared<auth::RemoteAuth>(*client, addresses.auth, dataFolder);
    r.messaging = std::make_shared<messaging::RemoteMessaging>(*client, addresses.push, dataFolder);
    // The database asks whoever is the auth service when it asks, and sends no token while nobody is signed in.
    db::Database::SetInstance(db::RemoteDatabase::Create(addresses.db, client, [](bool forceRefresh) {
        auto& auth = Services::Auth();
        // Being signed out gives a completed future with an empty string, not a failure;
        // forceRefresh matters only when there is a user.
        if (!auth.CurrentUser())
            return engine::Future<std::string>::Completed(std::string());
        return auth.GetIdToken(forceRefresh, {});
    }));
}

void Services::Reset()
{
    // Must come before the assignment, which replaces http ahead of httpPolling: the old client
    // could otherwise go while its polling was still subscribed.
    R().httpPolling.Reset();
    R() = Registry{};
}

// Refers to the registry's own path, so the value changes with the next install and is empty after
// Reset.
const std::filesystem::path& Services::DataFolder() { return R().dataFolder; }

} // namespace services
