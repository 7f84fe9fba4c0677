#pragma once

#include "game/foundation/Constants.h"
#include "game/foundation/DeploymentSettings.h"
#include "game/foundation/Globals.h"
#include "game/foundation/Logger.h"
#include "game/foundation/UtilsDevice.h"

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TimeZone.h"
#include "engine/gfx/Assets.h"
#include "engine/gfx/SpriteLibrary.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "services/Services.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace foundationtest {

// 2026-03-05T22:30:00Z, a Thursday. In the fixture's zone (UTC+05:30) it is already Friday 04:00.
inline constexpr int64_t kNowMillis = 1772749800000;
inline constexpr int kZoneMinutes = 5 * 60 + 30;

// A fresh engine and run-time state per test: a temp data folder with empty preferences, the manual clock at
// kNowMillis in a fixed zone, a seeded random source, the default deployment settings and environment, the
// service stand-ins, and a log that has not started.
class FoundationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Log::SetEchoToStderr(false);
        engine::App::Reset();
        folder_ = std::make_unique<testsupport::TempFolder>("quillora-foundation");
        engine::Files::SetPersistentDataPath(folder_->path());
        engine::Prefs::Load();
        savedZone_ = engine::Clock::Zone();
        engine::Clock::UseManual(kNowMillis);
        engine::Clock::SetZone(engine::TimeZone::Fixed(kZoneMinutes));
        engine::Random::Seed(7);
        savedAssets_ = engine::Assets::Root();
        quillora::DeploymentSettings::Reload();
        quillora::Constants::Environment::CurrentEnv = quillora::Constants::Environment::ProdEnv;
        quillora::Globals::Reset();
        quillora::Logger::Reset();
        quillora::Utils::ResetCachedDeviceIdentifier();
        services::Services::InstallDefaults(folder_->path() / "services");
        engineSub_ = engine::Log::AddListener(
            [this](const std::string& message, const std::string&, engine::LogLevel) { engineLines.push_back(message); });
    }

    void TearDown() override
    {
        engineSub_.Reset();
        services::Services::Reset();
        quillora::Logger::Reset();
        quillora::Globals::Reset();
        quillora::Constants::Environment::CurrentEnv = quillora::Constants::Environment::ProdEnv;
        engine::Assets::SetRoot(savedAssets_);
        quillora::DeploymentSettings::Reload();
        engine::SpriteLibrary::Shared().Clear();
        engine::App::Reset();
        engine::Clock::SetZone(savedZone_);
        engine::Clock::UseReal();
        engine::Files::SetPersistentDataPath(folder_->path());
        engine::Prefs::Load();
        engine::Files::SetPersistentDataPath({});
        folder_.reset();
    }

    const std::filesystem::path& Root() const { return folder_->path(); }

    // Starts the app's log file, so that the game's log lines can be read back with AppLog().
    void StartLog() { quillora::Logger::Init(); }
    std::string AppLog() const
    {
        auto text = engine::Files::ReadAllText(quillora::Logger::LogFilePath());
        return text.ok() ? *text : std::string("<no log file>");
    }
    bool AppLogHas(const std::string& part) const { return AppLog().find(part) != std::string::npos; }

    // Restarts the process as far as saved preferences go: what was not flushed is lost.
    static void RestartPrefs() { engine::Prefs::Load(); }

    std::vector<std::string> engineLines;

private:
    std::unique_ptr<testsupport::TempFolder> folder_;
    engine::TimeZone savedZone_ = engine::TimeZone::System();
    std::filesystem::path savedAssets_;
    engine::Subscription engineSub_;
};

} // namespace foundationtest
