#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>

namespace quillora {

// A news panel shown once per app version (the preference "WhatsNewPopupShown_" + version, 1 once shown).
class WhatsNew : public engine::Component {
public:
    engine::Ref<engine::GameObject> GoContent;
    bool IsToBeShownForCurrentVersion = true;

    bool IsPopupToBeShown() const;
    bool WasPopupShownForCurrentVersion() const;
    void MarkPopupShown();
    void BtnCloseClicked();

    static std::string PreferenceKey();

    void OnEnable() override;
};

} // namespace quillora
