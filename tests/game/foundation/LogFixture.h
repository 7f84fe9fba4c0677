#pragma once

#include "game/foundation/Logger.h"

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Subscription.h"
#include "engine/core/TimeZone.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace foundationtest {

// 2026-01-01T13:05:07.089Z: a Thursday, with milliseconds that need their leading zero.
inline constexpr int64_t kLogStartMillis = 1767272707089;

// A fresh engine, a temp data folder with empty preferences, a manual clock standing at kLogStartMillis in a zone
// fourteen hours behind UTC (so a local reading would show another day), and a logger that has not started.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Log::SetEchoToStderr(false);
        engine::App::Reset();
        savedZone_ = engine::Clock::Zone();
        engine::Clock::UseManual(kLogStartMillis);
        engine::Clock::SetZone(engine::TimeZone::Fixed(-14 * 60));
        std::string pattern = (std::filesystem::temp_directory_path() / "quillora-logs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        engine::Files::SetPersistentDataPath(root);
        engine::Prefs::Load();
        quillora::Logger::Reset();
        engineLines.clear();
        engineSub = engine::Log::AddListener(
            [this](const std::string& message, const std::string&, engine::LogLevel) { engineLines.push_back(message); });
    }

    void TearDown() override
    {
        engineSub.Reset();
        quillora::Logger::Reset();
        engine::App::Reset();
        engine::Files::SetPersistentDataPath({});
        engine::Prefs::Load();
        engine::Clock::SetZone(savedZone_);
        engine::Clock::UseReal();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // The frame loop as the app drives it: both clocks move, then one frame runs.
    void Run(double seconds, double step = 1.0 / 60.0)
    {
        for (double done = 0; done + step / 2 < seconds; done += step) {
            engine::Clock::Advance(step);
            engine::App::Step(step);
        }
    }

    std::filesystem::path LogFile(int index) const { return root / "Logs" / (std::to_string(index) + ".log"); }

    std::string Text(int index) const
    {
        auto text = engine::Files::ReadAllText(LogFile(index));
        return text.ok() ? *text : std::string("<missing>");
    }

    std::vector<std::string> Lines(int index) const
    {
        std::vector<std::string> lines;
        std::string text = Text(index);
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        if (start < text.size())
            lines.push_back(text.substr(start) + "<no line end>");
        return lines;
    }

    bool Contains(int index, const std::string& part) const { return Text(index).find(part) != std::string::npos; }

    void MakeFile(int index, const std::string& text = "old\n") const
    {
        std::filesystem::create_directories(root / "Logs");
        ASSERT_TRUE(engine::Files::WriteAllText(LogFile(index), text).ok());
    }

    std::filesystem::path root;
    std::vector<std::string> engineLines;  // everything the engine logged, as a listener beside the capture sees it
    engine::Subscription engineSub;

private:
    engine::TimeZone savedZone_ = engine::TimeZone::System();
};

} // namespace foundationtest
