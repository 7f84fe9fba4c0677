#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/json/Json.h"

namespace engine {
class Image;
}

namespace quillora {

class EmojisSelector;

// One cell of the emoji list. Its picture is made from the emoji's template and shown only while the cell is on
// screen: while the cell is shown it looks every 0.2 s, from 1 s after it was shown, and shows the picture when
// the cell comes into view and hides it when it leaves (a picture never yet seen in view is left as it is).
class EmojiPrefab : public engine::Component {
public:
    // Scene data. The container's width is the picture's side.
    engine::Ref<engine::GameObject> GoContainerEmoji;
    engine::Ref<engine::GameObject> GoImageSelected;
    engine::Ref<engine::Image> ImageSelectedBorder;

    bool isSelected = false;
    int emojiId = -1;
    int scrollViewIndex = -1;
    bool isVisible = false;
    engine::Ref<engine::GameObject> goInstantiatedEmoji;

    static constexpr float kFirstVisibilityCheckDelay = 1.0f;
    static constexpr float kVisibilityCheckInterval = 0.2f;
    // On a first build only this many pictures show before the first check.
    static constexpr int kPicturesShownAtFirst = 6;

    // {"scrollViewIndex": int, "emojiId": int, "isReIniting": bool}. An id without a picture leaves the cell
    // empty (logged).
    void SetData(const engine::Json& data);
    // Solo: toggles the selection. Party: sends the emoji, at most one per second. Other modes: nothing.
    void OnClick();
    void MarkUnselected();

    void OnEnable() override;
    void OnDisable() override;

private:
    void CheckVisibility();
    void SetSelected(bool selected);
    void SoloClicked();
    void PartyClicked();
    EmojisSelector* Selector() const;
};

} // namespace quillora
