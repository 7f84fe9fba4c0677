#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace services {

namespace auth { class Auth; }
namespace http { class Client; }
namespace messaging { class Messaging; }
namespace links { class Links; }
namespace crash { class Crash; }
namespace analytics { class Analytics; }
namespace voice { class Voice; }
namespace ads { class Ads; }
namespace notifications { class Notifications; }
namespace device {
class Device;
class Permissions;
class Gallery;
class Cropper;
class IdTokenSignIn;
class AccessTokenLogin;
} // namespace device

// Where the game takes its service instances from; it never constructs one itself. InstallDefaults puts the
// stand-ins in place (the app at start-up, the test harness per test); tests swap single instances with the
// setters. Asking for a service that was never installed installs the defaults first (logged), so a forgotten
// set-up shows in the log rather than as a crash.
class Services {
public:
    // The HTTP client, polled by the frame loop while installed.
    static http::Client& Http();
    static auth::Auth& Auth();
    static messaging::Messaging& Messaging();
    static links::Links& Links();
    static crash::Crash& Crash();
    static analytics::Analytics& Analytics();
    static voice::Voice& Voice();
    static ads::Ads& Ads();
    static notifications::Notifications& Notifications();
    static device::Device& Device();
    static device::Permissions& Permissions();
    static device::Gallery& Gallery();
    static device::Cropper& Cropper();
    static device::IdTokenSignIn& GoogleSignIn();
    static device::IdTokenSignIn& AppleSignIn();
    static device::AccessTokenLogin& FacebookLogin();

    static void SetHttp(std::shared_ptr<http::Client> instance);
    static void SetAuth(std::shared_ptr<auth::Auth> instance);
    static void SetMessaging(std::shared_ptr<messaging::Messaging> instance);
    static void SetLinks(std::shared_ptr<links::Links> instance);
    static void SetCrash(std::shared_ptr<crash::Crash> instance);
    static void SetAnalytics(std::shared_ptr<analytics::Analytics> instance);
    static void SetVoice(std::shared_ptr<voice::Voice> instance);
    static void SetAds(std::shared_ptr<ads::Ads> instance);
    static void SetNotifications(std::shared_ptr<notifications::Notifications> instance);
    static void SetDevice(std::shared_ptr<device::Device> instance);
    static void SetPermissions(std::shared_ptr<device::Permissions> instance);
    static void SetGallery(std::shared_ptr<device::Gallery> instance);
    static void SetCropper(std::shared_ptr<device::Cropper> instance);
    static void SetGoogleSignIn(std::shared_ptr<device::IdTokenSignIn> instance);
    static void SetAppleSignIn(std::shared_ptr<device::IdTokenSignIn> instance);
    static void SetFacebookLogin(std::shared_ptr<device::AccessTokenLogin> instance);

    // Fresh stand-ins for every service; those that persist keep their files in dataFolder. The realtime
    // database gets a fresh in-memory tree (db::Database::GetInstance answers with it).
    static void InstallDefaults(const std::filesystem::path& dataFolder);

    // Where a backend serves the services that reach one.
    struct RemoteAddresses {
        std::string db;    // "http://host:port/db"
        std::string auth;  // "http://host:port/auth"
        std::string push;  // "http://host:port" (its paths start with "/push")
    };
    // The defaults, with the realtime database, auth and push messaging of that backend in place of their
    // stand-ins (sessions and tokens kept in dataFolder).
    static void InstallRemote(const std::filesystem::path& dataFolder, const RemoteAddresses& addresses);
    // Drops every instance (tests).
    static void Reset();
    static const std::filesystem::path& DataFolder();
};

} // namespace services
