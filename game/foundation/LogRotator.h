#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace quillora {

// Starts a new log file once a day. It must sit on an object that survives scene loads, or the day restarts with
// every load.
class LogRotator : public engine::Component {
public:
    // Seconds between two rotations, despite the name: 86400 is one day.
    float waitTimeHours = 86400;

    void Start() override;

private:
    engine::Routine RotateForever();
};

} // namespace quillora
