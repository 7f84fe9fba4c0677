#pragma once

#include "engine/core/Scene.h"

namespace quillora::scenes {

// The sign-in screen: LoginHandler with the options, the guest panel (name and eight avatars), the loading text,
// the terms line and the feedback button; and "FirebaseLogin", the sign-in component that keeps itself for the
// run (a later copy removes itself).
void BuildLoginScene(engine::Scene& scene);

} // namespace quillora::scenes
