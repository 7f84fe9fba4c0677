/*
 * Turns the numbered emoji pictures of the assets into lists of templates, one list per tier. The
 * sprite library is asked for each name in turn, and every hit becomes a small function that can
 * later create that picture under a given parent. The four lists go to one component, whose object
 * stays inactive until all of them are set.
 */
#include "game/scenes/EmojisMappingTemplate.h"

#include "engine/gfx/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "game/drawing/EmojisMapping.h"
#include "game/scenes/Widgets.h"

#include <string>
#include <vector>

namespace quillora::scenes {

namespace {

std::vector<engine::Template> TierTemplates(int tier)
{
    std::vector<engine::Template> templates;
    const std::string folder = "Emojis/Tier" + std::to_string(tier) + "/";
    // The numbers must run without a gap: with 0, 1 and 3 present, the loop stops at 2 and picture
    // 3 is left out. A tier without picture 0 gives an empty list.
    for (int element = 0;; ++element) {
        std::string name = folder + std::to_string(element);
        if (!engine::SpriteLibrary::Shared().Has(name))
            break;
        // The name is captured by value because the template runs long after this loop's local
        // string is gone.
        templates.emplace_back([name](engine::GameObject& parent) -> engine::GameObject& {
            engine::GameObject& emoji = Widgets::Panel(parent, "Emoji", {0.5f, 0.5f}, {0, 0}, {100, 100});
            auto& image = Widgets::AddImage(emoji, engine::Color::white, false);
            image.SetSprite(engine::SpriteLibrary::Shared().Get(name));
            image.preserveAspect = true;
            return emoji;
        });
    }
    return templates;
}

} // namespace

engine::GameObject& BuildEmojisMapping(engine::GameObject& parent)
{
    engine::GameObject& object = engine::GameObject::Create("EmojisMapping", parent);
    // Inactive while the arrays are filled: the table counts its emojis when it wakes.
    object.SetActive(false);
    auto& mapping = object.AddComponent<EmojisMapping>();
    mapping.PrefabEmojisTier0 = TierTemplates(0);
    mapping.PrefabEmojisTier1 = TierTemplates(1);
    mapping.PrefabEmojisTier2 = TierTemplates(2);
    mapping.PrefabEmojisTier3 = TierTemplates(3);
    object.SetActive(true);
    return object;
}

} // namespace quillora::scenes
