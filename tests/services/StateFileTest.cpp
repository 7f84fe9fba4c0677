// What a stand-in does when its state file is not what it saved: a FIFO, a link to an endless device, text that is
// not JSON or JSON of the wrong shape. Each starts as on a first run, at once (nothing blocks or fills the memory),
// and says so in the log where the file could not be read.

#include "services/auth/LocalAuth.h"
#include "services/device/LocalDevice.h"
#include "services/messaging/LocalMessaging.h"
#include "services/notifications/LocalNotifications.h"
#include "tests/services/StandInFixture.h"

#include "engine/io/Files.h"

#include <sys/stat.h>

#include <functional>

namespace {

namespace fs = std::filesystem;

class StateFileTest : public servicetest::StandInTest {
protected:
    struct Broken {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool logged;  // the file could not be read or parsed, and the log says so
    };

    std::vector<Broken> Cases() const
    {
        auto write = [](std::string text) {
            return [text](const fs::path& p) { ASSERT_TRUE(engine::Files::WriteAllText(p, text)); };
        };
        return {
            {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true},
            {"a link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, true},
            {"text that is not JSON", write("{\"token\": \"abc"), true},
            {"JSON that is not an object", write("[\"abc\"]"), true},
            {"values of the wrong kind",
             write(R"({"token":{"nested":true},"deviceId":["0123456789abcdef0123456789abcdef"],)"
                   R"("users":{"uid":"u1"},"currentUid":{"uid":"u1"},"scheduled":[7]})"),
             false},
        };
    }

    void Fresh()
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
        logLines.clear();
    }
};

TEST_F(StateFileTest, MessagingMakesANewTokenOfItsOwn)
{
    for (const Broken& c : Cases()) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.make(folder / "messaging.json");
        services::messaging::LocalMessaging messaging(folder);
        EXPECT_EQ(messaging.CurrentToken().find_first_of("{}[]\""), std::string::npos) << messaging.CurrentToken();
        EXPECT_FALSE(messaging.CurrentToken().empty());
        EXPECT_EQ(Logged("state file"), c.logged);
        EXPECT_EQ(services::messaging::LocalMessaging(folder).CurrentToken(), messaging.CurrentToken())
            << "the new token is saved over what was there";
    }
}

TEST_F(StateFileTest, TheOtherStandInsStartAsOnAFirstRun)
{
    for (const Broken& c : Cases()) {
        SCOPED_TRACE(c.name);
        for (const char* file : {"auth.json", "device.json", "notifications.json"}) {
            SCOPED_TRACE(file);
            Fresh();
            c.make(folder / file);
            services::auth::LocalAuth auth(folder);
            EXPECT_FALSE(auth.CurrentUser());
            services::device::LocalDevice device(folder);
            EXPECT_EQ(device.UniqueId().size(), 32u);
            EXPECT_EQ(device.UniqueId().find_first_not_of("0123456789abcdef"), std::string::npos);
            services::notifications::LocalNotifications notifications(folder);
            EXPECT_TRUE(notifications.Scheduled().empty());
            EXPECT_EQ(Logged("state file"), c.logged);
        }
    }
}

} // namespace
