/*
 * Scales the turn by the frame's duration: speed 10 over 0.02 seconds adds 0.2 degrees.
 */
#include "game/foundation/AutoRotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"

namespace quillora {

void AutoRotate::Update() { gameObject().transform().eulerZ += speed * engine::Time::deltaTime(); }

} // namespace quillora
