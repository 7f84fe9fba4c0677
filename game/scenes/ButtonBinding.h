#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Subscription.h"

#include <functional>
#include <vector>

namespace quillora::scenes {

// What a button runs, as scene data: a builder binds a button's click to its handler, and the binding lives on
// the button's object, so it goes when the button goes.
class ButtonBinding : public engine::Component {
public:
    // The button must already carry an engine::Button. The handler should check that what it calls still exists
    // (capture a Ref).
    static void Bind(engine::GameObject& button, std::function<void()> onClick);

private:
    std::vector<engine::Subscription> subscriptions_;
};

} // namespace quillora::scenes
