#pragma once

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Future.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "services/common/IdSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace servicetest {

// A fresh engine per test on the manual clock, stepped by hand at 60 frames a second, a private data folder, and
// every log line captured.
class StandInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Log::SetEchoToStderr(false);
        engine::App::Reset();
        engine::Clock::UseManual();
        services::common::IdSource::Seed(20240601);
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (auto& c : name)
            if (c == '/')
                c = '_';
        folder = std::filesystem::temp_directory_path() / "service-stand-in-tests" / name;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        logSub = engine::Log::AddListener(
            [this](const std::string& m, const std::string&, engine::LogLevel) { logLines.push_back(m); });
    }

    void TearDown() override
    {
        engine::App::Reset();
        engine::Clock::UseReal();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // One frame of 1/60 s on both clocks.
    void Frame(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            engine::Clock::Advance(1.0 / 60.0);
            engine::App::Step(1.0 / 60.0);
        }
    }

    // Wall time passing between frames (the app in the background, a long wait).
    void PassSeconds(double seconds) { engine::Clock::Advance(seconds); }

    bool Logged(const std::string& part) const
    {
        for (auto& line : logLines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::filesystem::path folder;
    std::vector<std::string> logLines;
    engine::Subscription logSub;
};

// How an asynchronous call ended and in which frame; `done` stays false while nothing arrived.
template<class T>
struct Seen {
    bool done = false;
    engine::AsyncStatus status = engine::AsyncStatus::Pending;
    engine::FutureValue<T> value{};
    std::string error;
    uint64_t frame = 0;
};

template<class T>
std::shared_ptr<Seen<T>> Watch(const engine::Future<T>& future)
{
    auto seen = std::make_shared<Seen<T>>();
    future.Then([seen](const engine::Future<T>& f) {
        seen->done = true;
        seen->status = f.Status();
        seen->value = f.GetValue();
        seen->error = f.Error();
        seen->frame = engine::Time::frameCount();
    });
    return seen;
}

// Counts raises of an event (kept subscribed while the counter lives).
struct Counter {
    int count = 0;
    engine::Subscription sub;
    template<class E>
    explicit Counter(E& event) : sub(event.Add([this](auto&&...) { ++count; }))
    {
    }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;
};

} // namespace servicetest
