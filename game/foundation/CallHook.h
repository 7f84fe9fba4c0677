#pragma once

#include "game/foundation/UtilsLog.h"

#include <string>
#include <string_view>
#include <utility>

namespace quillora {

// Runs a hook through which a component reaches code that joins the game later (a mode's screens, the ads), or
// logs "<caller>: nothing handles <what>" when nothing is plugged in yet, so the component runs on its own.
template<class Fn, class... Args>
void CallHook(const Fn& hook, std::string_view caller, std::string_view what, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
    else
        Utils::LogError(std::string(caller) + ": nothing handles " + std::string(what));
}

} // namespace quillora
