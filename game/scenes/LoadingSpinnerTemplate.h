#pragma once

#include "engine/core/GameObject.h"

namespace quillora::scenes {

// The loading spinner "LoadingSpinner": a dimmed full-screen cover that takes every press while a server call
// runs, with the spinner icon "SpinnerIcon" turning in the middle. Built shown; the shell hides it.
engine::GameObject& BuildLoadingSpinner(engine::GameObject& parent);

} // namespace quillora::scenes
