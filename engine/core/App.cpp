/*
 * Advances the engine one frame at a time by calling its static subsystems in a fixed order. Focus
 * and pause changes wait in a shared queue until Step hands them out, to components first and to
 * event subscribers after them. Shutdown announces the quit before it tears anything down, while
 * Reset returns to the starting state without that announcement.
 */
#include "engine/core/App.h"

#include "engine/core/FrameHooks.h"
#include "engine/core/Invoker.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/MainThread.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

#include <vector>

namespace engine {

namespace {

struct AppEvent {
    enum Kind { Focus, Pause } kind;
    bool value;
};

struct State {
    std::vector<AppEvent> queued;
    Event<bool> focus;
    Event<bool> pause;
    Event<> quitting;
};

// Created on first use, so it is ready even for a caller that runs during static initialisation.
State& S()
{
    static State s;
    return s;
}

} // namespace

void App::QueueFocus(bool focused) { S().queued.push_back({AppEvent::Focus, focused}); }
void App::QueuePause(bool paused) { S().queued.push_back({AppEvent::Pause, paused}); }
Event<bool>& App::FocusChanged() { return S().focus; }
Event<bool>& App::PauseChanged() { return S().pause; }
Event<>& App::Quitting() { return S().quitting; }

void App::Step(double delta)
{
    Time::BeginFrame(delta);

    FrameHooks::Run(FramePhase::Platform);
    // The queue is emptied before delivery, so an event queued by a handler waits for the next
    // frame and cannot disturb this loop.
    auto events = std::move(S().queued);
    // A moved-from vector has unspecified contents; clear makes it surely empty.
    S().queued.clear();
    for (auto& e : events) {
        if (e.kind == AppEvent::Focus) {
            Lifecycle::BroadcastFocus(e.value);
            S().focus.Raise(e.value);
        } else {
            Lifecycle::BroadcastPause(e.value);
            S().pause.Raise(e.value);
        }
    }

    MainThread::Drain();
    FrameHooks::Run(FramePhase::Posts);
    FrameHooks::Run(FramePhase::Network);
    Lifecycle::RunStarts();
    FrameHooks::Run(FramePhase::Ui);
    Lifecycle::RunUpdates();
    Invoker::RunPhase();
    RoutineScheduler::RunPhase();
    FrameHooks::Run(FramePhase::Tweens);
    Lifecycle::RunLateUpdates();
    FrameHooks::Run(FramePhase::Render);

    RoutineScheduler::RunEndOfFrame();
    Lifecycle::ProcessDestroyQueue();
    SceneManager::ProcessPendingLoad();
    FrameHooks::Run(FramePhase::EndOfFrame);
}

void App::Shutdown()
{
    // Must come before the scene reset, while there are still components to tell.
    Lifecycle::BroadcastQuit();
    S().quitting.Raise();
    SceneManager::Reset();
    RoutineScheduler::Reset();
    Invoker::Reset();
}

void App::Reset()
{
    SceneManager::Reset();
    RoutineScheduler::Reset();
    Invoker::Reset();
    MainThread::Clear();
    S().queued.clear();
    quitRequested_ = false;
    Time::Reset();
    Screen::Reset();
    FrameHooks::Run(FramePhase::Reset);
    version_ = QUILLORA_APP_VERSION;
    deviceBuild_ = true;
}

} // namespace engine
