#pragma once

namespace engine {

// Saved preferences reach the disk on an explicit Save, when the app is paused and when it quits; this ties
// the last two to the app's events.
class PrefsAutoSave {
public:
    static void Install();
};

} // namespace engine
