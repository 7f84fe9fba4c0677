#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/json/Json.h"

#include <optional>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace quillora {

// The row of recently active players in the solo lobby, filled only while the player allows new game requests; the
// player never appears in it.
class SoloOnlinePlayers : public engine::Component {
public:
    engine::Ref<engine::GameObject> GoBtnShowOnlinePlayers;
    engine::Template PrefabOnlinePlayer;
    engine::Ref<engine::GameObject> ParentScrollView;

    void Start() override;
    void GotOnlinePlayers(const std::optional<engine::Json>& players);
};

// One recent player: a tap starts a public game against that player.
class SoloOnlinePlayerPrefab : public engine::Component {
public:
    engine::Ref<engine::Image> ImageAvatar;
    engine::Ref<engine::Text> TextDisplayName;
    std::string uid, displayName, avatarUrl;

    void SetData(const engine::Json& player);
    void OnClick();
    void BtnOptionsClicked() {}
};

} // namespace quillora
