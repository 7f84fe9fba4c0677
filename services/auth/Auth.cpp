/*
 * Posts the auth events to the main thread, state before token, so listeners run after the caller
 * has returned.
 */
#include "services/auth/Auth.h"

#include "engine/core/MainThread.h"

namespace services::auth {

void Auth::RaiseLater(engine::Owner owner, bool state, bool token)
{
    engine::MainThread::Post(
        [this, state, token] {
            if (state)
                StateChanged.Raise();
            if (token)
                IdTokenChanged.Raise();
        },
        std::move(owner));
}

} // namespace services::auth
