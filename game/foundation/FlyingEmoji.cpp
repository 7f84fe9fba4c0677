/*
 * Starts a 5 second rise of its own object, fills it with a picture made from the emoji's
 * template, and destroys the object when the move ends.
 */
#include "game/foundation/FlyingEmoji.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Tween.h"
#include "engine/ui/TweenHandle.h"
#include "game/drawing/EmojisMapping.h"
#include "game/foundation/UtilsLog.h"

#include <string>

namespace quillora {

void FlyingEmoji::Show(int emojiId)
{
    EmojisMapping* mapping = EmojisMapping::Instance();
    std::optional<engine::Template> emoji = mapping ? mapping->Get(emojiId) : std::nullopt;
    // A missing mapping, no entry and an empty template all end here, before the tween that would
    // destroy the object.
    if (!emoji || !*emoji) {
        Utils::LogError("Invalid emoji id: " + std::to_string(emojiId));
        return;
    }
    engine::Ref<engine::GameObject> target(&gameObject());
    engine::Vec3 to = gameObject().transform().localPosition();
    to.y += kRise;
    engine::Tween::LocalMove(target, to, 5).OnComplete([target] {
        if (target)
            engine::Destroy(*target);
    });
    engine::GameObject& copy = (*emoji)(gameObject());
    // The width serves for both sides, so the picture is square whatever the height.
    const float width = gameObject().transform().rect().width;
    copy.transform().SetSize({width, width});
}

} // namespace quillora
