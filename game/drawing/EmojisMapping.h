#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Singleton.h"

#include <optional>
#include <vector>

namespace quillora {

// The scene-wide table from an emoji id to the template of its picture, for the emoji list, the flying emoji, the
// shop's emoji tiles and the solo draw reward.
//
// The id picks a tier (0 for -99..99, 1 for 100..199, 2 for 200..299, 3 for every other id) and, within it, the
// element id % 100. Element 0 of each tier is a placeholder that no emoji uses, so NumEmojis, the number of emojis
// the scene can show, is the four arrays' lengths added, minus 4.
class EmojisMapping : public engine::Singleton<EmojisMapping> {
public:
    // Scene data: one picture template per element.
    std::vector<engine::Template> PrefabEmojisTier0;
    std::vector<engine::Template> PrefabEmojisTier1;
    std::vector<engine::Template> PrefabEmojisTier2;
    std::vector<engine::Template> PrefabEmojisTier3;

    // Computed when the component wakes.
    int NumEmojis = 0;

    // None for an id without a template: a negative element, or one past its tier's array. Ids come from other
    // players too (party reactions, the solo "emoji"), so no id is trusted to fit.
    std::optional<engine::Template> Get(int emojiId) const;

    void Awake() override;

private:
    const std::vector<engine::Template>& TierOf(int emojiId) const;
};

} // namespace quillora
