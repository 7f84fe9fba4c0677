/*
 * Gives engine tests a clean App before and after each test, a way to advance it by whole frames,
 * and a component that journals its lifecycle. Log messages above or below Info level gather in a
 * list that a test can inspect for unexpected trouble.
 */
#pragma once

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enginetest {

// A fresh engine per test, stepped by hand at 60 frames a second.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Log::SetEchoToStderr(false);
        engine::App::Reset();
        logSub = engine::Log::AddListener([this](const std::string& m, const std::string&, engine::LogLevel l) {
            if (l != engine::LogLevel::Info)
                problems.push_back(m);
        });
    }
    void TearDown() override { engine::App::Reset(); }

    // Steps synchronously, so all work of the n frames is done on return. Zero or less does
    // nothing.
    void Frames(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            engine::App::Step(1.0 / 60.0);
    }

    std::vector<std::string> problems;
    // Declared after problems and so destroyed first, while the list its listener writes to still
    // exists.
    engine::Subscription logSub;
};

// Records every lifecycle call as "Hook:objectName" into a shared journal.
class Recorder : public engine::Component {
public:
    // Keeps a reference, so the journal must outlive the component, including its OnDestroy call.
    explicit Recorder(std::vector<std::string>& journal) : journal_(journal) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { journal_.push_back(std::string(hook) + ":" + gameObject().name); }
    std::vector<std::string>& journal_;
};

} // namespace enginetest
