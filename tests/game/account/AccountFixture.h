/*
 * Runs account start-up against an in-process database and gives tests a hand on each side of it.
 * A test first publishes a document and a version through Core, or writes a cache file, then calls
 * LoadBackendScene, lets the app run and compares Published, the cache file and the log with what
 * it expects. Globals, the metadata records and the logger are static, so ResetState runs both
 * before and after each test. Meta needs a loaded scene, and Db, Core and LoadBackendScene need
 * the app made in SetUp.
 */
#pragma once

#include "game/account/AdRewardMetadata.h"
#include "game/account/AdsMetadata.h"
#include "game/account/BannerAdConfigMetadata.h"
#include "game/account/FirebaseManager.h"
#include "game/account/Metadata.h"
#include "game/account/PartyMetadata.h"
#include "game/account/ReportMetadata.h"
#include "game/account/TurnsMetadata.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/Logger.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/Assets.h"
#include "engine/io/Files.h"
#include "engine/json/Json.h"
#include "services/db/Client.h"
#include "services/db/Core.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace accounttest {

// A headless app with fresh run-time state and typed records, the game's log file open, and a helper that loads a
// scene holding the start-up components (FirebaseManager and Metadata on one object) the way the Init scene does.
class AccountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears what an earlier test left in the statics before the app is built on top of them.
        ResetState();
        app = std::make_unique<testsupport::TestApp>();
        quillora::Logger::Init();
    }

    void TearDown() override
    {
        // Teardown mirrors SetUp: the log goes first, then the app, and last the statics, which
        // the app could still change until it is gone.
        quillora::Logger::Reset();
        app.reset();
        ResetState();
    }

public:
    static void ResetState()
    {
        quillora::Logger::Reset();
        quillora::Globals::Reset();
        // Tests switch the environment through this static, so it goes back to prod along with the
        // records.
        quillora::Constants::Environment::CurrentEnv = quillora::Constants::Environment::ProdEnv;
        quillora::TurnsMetadata::Reset();
        quillora::AdsMetadata::Reset();
        quillora::BannerAdConfigMetadata::Reset();
        quillora::AdRewardMetadata::Reset();
        quillora::PartyMetadata::Reset();
        quillora::ReportMetadata::Reset();
    }

    // The cast is to a reference, so it throws std::bad_cast if the app runs on another kind of
    // database client.
    services::db::Client& Db() { return dynamic_cast<services::db::Client&>(app->Db()); }
    services::db::Core& Core() { return Db().GetCore(); }

    // Loads `scene` with the start-up components; a check replaces the dependency check before Start runs.
    void LoadBackendScene(const std::string& scene = quillora::Constants::SceneName::Init,
                          std::function<engine::Future<quillora::FirebaseManager::DependencyStatus>(engine::Owner)>
                              check = {})
    {
        // The lambda holds its own copy of the check, because the scene manager keeps the builder
        // after this call returns.
        engine::SceneManager::Register(scene, [check](engine::Scene& s) {
            auto& backend = s.CreateRoot("InitHandler");
            auto& firebase = backend.AddComponent<quillora::FirebaseManager>();
            // An empty std::function tests false, which leaves the component's own dependency
            // check in place.
            if (check)
                firebase.checkDependencies = check;
            backend.AddComponent<quillora::Metadata>();
        });
        app->LoadScene(scene);
    }

    // Dereferences the instance unchecked, so a scene with the Metadata component must have been
    // loaded before.
    static quillora::Metadata& Meta() { return *quillora::Metadata::Instance(); }

    // The shipped metadata document.
    static engine::Json AssetDocument()
    {
        auto text = engine::Assets::ReadText("backend/metadata.json");
        // ADD_FAILURE is used because ASSERT macros do not compile in a function that returns a
        // value. The empty object lets the caller go on after the failure is recorded.
        if (!text) {
            ADD_FAILURE() << "assets/backend/metadata.json is missing";
            return engine::Json::object();
        }
        auto parsed = engine::ParseJson(*text);
        if (!parsed) {
            ADD_FAILURE() << "assets/backend/metadata.json does not parse: " << parsed.error();
            return engine::Json::object();
        }
        return *parsed;
    }

    // The server publishes a document under a version (the version node is left alone).
    void PutDocument(std::string_view version, const engine::Json& document)
    {
        ASSERT_TRUE(Core().AdminSet("/metadata/" + std::string(version), document).ok());
    }
    // Takes any JSON value, so a test can also publish a version of the wrong type.
    void SetVersion(const engine::Json& version) { ASSERT_TRUE(Core().AdminSet("/metadata/version", version).ok()); }

    static std::string CacheFile(std::string_view version)
    {
        return quillora::Metadata::GetMetadataFilePath(version);
    }
    // nullopt means the file could not be read; an empty file gives an empty string.
    static std::optional<std::string> CacheFileText(std::string_view version)
    {
        auto text = engine::Files::ReadAllText(CacheFile(version));
        return text ? std::optional<std::string>(*text) : std::nullopt;
    }
    static void WriteCacheFile(std::string_view version, std::string_view text)
    {
        ASSERT_TRUE(engine::Files::WriteAllText(CacheFile(version), text).ok());
    }

    // The published document as compact text, "none" before the first load.
    static std::string Published()
    {
        return quillora::Globals::Metadata ? engine::Dump(*quillora::Globals::Metadata) : std::string("none");
    }

    // Reads the file afresh on each call, and an unreadable log counts as empty.
    std::string AppLog() const
    {
        auto text = engine::Files::ReadAllText(quillora::Logger::LogFilePath());
        return text ? *text : std::string();
    }
    bool AppLogHas(std::string_view part) const { return AppLog().find(part) != std::string::npos; }

    std::unique_ptr<testsupport::TestApp> app;
};

} // namespace accounttest
