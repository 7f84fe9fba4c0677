/*
 * Gives a drawing test a clean start and end: the process-wide logger, globals and free colours
 * are reset before the app is built and again after it is destroyed, so one test's settings do not
 * reach the next. The log is opened once the app exists and reset before the app goes. Helpers
 * publish metadata and read the log back.
 */
#pragma once

#include "game/drawing/UtilsColors.h"
#include "game/foundation/Globals.h"
#include "game/foundation/Logger.h"

#include "engine/io/Files.h"
#include "engine/json/Json.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace drawingtest {

// A headless app with fresh run-time state, no free colours read yet, and the game's log file open.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetState();
        app = std::make_unique<testsupport::TestApp>(Options());
        quillora::Logger::Init();
    }

    void TearDown() override
    {
        quillora::Logger::Reset();
        app.reset();
        ResetState();
    }

    virtual testsupport::TestApp::Options Options() const { return {}; }

    static void ResetState()
    {
        quillora::Logger::Reset();
        quillora::Globals::Reset();
        quillora::Utils::freeColors.reset();
    }

    // Publishes a metadata document, as a load does.
    static void SetMetadata(std::string_view json)
    {
        auto parsed = engine::ParseJson(json);
        // A failed assertion leaves this helper only; the calling test goes on with the metadata
        // it had.
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        quillora::Globals::Metadata = std::make_shared<const engine::Json>(*parsed);
    }

    std::string AppLog() const
    {
        auto text = engine::Files::ReadAllText(quillora::Logger::LogFilePath());
        // A log that cannot be read counts as empty text.
        return text ? *text : std::string();
    }
    bool AppLogHas(std::string_view part) const { return AppLog().find(part) != std::string::npos; }

    std::unique_ptr<testsupport::TestApp> app;
};

} // namespace drawingtest
