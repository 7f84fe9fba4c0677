/*
 * Saves preferences on pause and quit. The subscriptions are function statics, so they outlive
 * Install, and a repeated call returns early while they are active.
 */
#include "engine/io/PrefsAutoSave.h"

#include "engine/core/App.h"
#include "engine/io/Prefs.h"

namespace engine {

namespace {

// Save logs its own failures.
void SaveNow() { (void)Prefs::Save(); }

} // namespace

void PrefsAutoSave::Install()
{
    static Subscription onPause, onQuit;
    if (onPause.IsActive())
        return;
    onPause = App::PauseChanged().Add([](bool paused) {
        if (paused)
            SaveNow();
    });
    onQuit = App::Quitting().Add([] { SaveNow(); });
}

} // namespace engine
