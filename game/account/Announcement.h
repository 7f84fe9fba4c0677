#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/json/JsonView.h"

namespace engine {
class Text;
}

namespace quillora {

// The start screen's announcement: "/announcement" is read once per run; an enabled one holds the start-up gate
// (Globals::IsAnnouncementRead stays unset) until the player closes its panel.
class Announcement : public engine::Singleton<Announcement> {
public:
    engine::Ref<engine::Text> TextTitle;
    engine::Ref<engine::Text> TextMessage;
    engine::Ref<engine::GameObject> GoContainerAnnouncement;

    void CheckAnnouncement();
    void ShowAnnouncement(const engine::JsonView& data);
    // The panel's close button.
    void CloseAnnouncement();
};

} // namespace quillora
