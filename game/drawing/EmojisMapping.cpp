/*
 * Turns an emoji id into its picture's template, taking the tier from the id's range and the
 * element from its remainder by 100, and counts the emojis once on waking.
 */
#include "game/drawing/EmojisMapping.h"

namespace quillora {

void EmojisMapping::Awake()
{
    NumEmojis = static_cast<int>(PrefabEmojisTier0.size() + PrefabEmojisTier1.size() + PrefabEmojisTier2.size() +
                                 PrefabEmojisTier3.size()) -
                4;
}

const std::vector<engine::Template>& EmojisMapping::TierOf(int emojiId) const
{
    if (emojiId >= -99 && emojiId <= 99)
        return PrefabEmojisTier0;
    if (emojiId >= 100 && emojiId <= 199)
        return PrefabEmojisTier1;
    if (emojiId >= 200 && emojiId <= 299)
        return PrefabEmojisTier2;
    // Ids from 300 up repeat every hundred: 305 and 405 both reach element 5 here.
    return PrefabEmojisTier3;
}

std::optional<engine::Template> EmojisMapping::Get(int emojiId) const
{
    const std::vector<engine::Template>& tier = TierOf(emojiId);
    // The remainder keeps the id's sign, so a negative id lands on a negative element.
    const int element = emojiId % 100;
    // 205 gives tier 2, element 5; -7 gives tier 0, element -7, and is refused. The range tests
    // must precede the last one, which reads the array.
    if (element < 0 || static_cast<size_t>(element) >= tier.size() || !tier[static_cast<size_t>(element)])
        return std::nullopt;
    return tier[static_cast<size_t>(element)];
}

} // namespace quillora
