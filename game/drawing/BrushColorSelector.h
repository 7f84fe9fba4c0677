#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/json/Json.h"

#include <string>

namespace engine {
class Button;
class Image;
} // namespace engine

namespace quillora {

// One palette swatch: a tinted image whose button picks its colour on the panel of the current mode.
class BrushColorSelector : public engine::Component {
public:
    // ---- Set in the scene (the swatch template).
    engine::Ref<engine::Image> ImageColor;
    engine::Ref<engine::Button> BtnSetColor;
    engine::Ref<engine::GameObject> GoImageSelected;

    // The swatch's colour code.
    std::string hexColorCode;

    // {"colorCode": code}: takes the code, tints the swatch with it, picks it when tapped; the mark goes off.
    void SetData(const engine::Json& data);
    // The mark is on exactly when code is this swatch's code, compared as text (letter case counts).
    void SetSelectedColorState(const std::string& code);
    void SetSelectedState(bool selected);
    // The party drawer's panel in party mode, the tool panel otherwise.
    static void SetBrushColor(const std::string& code);

private:
    engine::Subscription clickSubscription_;
};

} // namespace quillora
