/*
 * Waits before each rotation in an endless routine, so starting the component does not rotate at
 * once.
 */
#include "game/foundation/LogRotator.h"

#include "game/foundation/Logger.h"

namespace quillora {

void LogRotator::Start() { StartRoutine(RotateForever()); }

engine::Routine LogRotator::RotateForever()
{
    for (;;) {
        co_await engine::WaitForSeconds(waitTimeHours);
        Logger::Rotate();
    }
}

} // namespace quillora
