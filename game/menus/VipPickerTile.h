#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/json/Json.h"

#include <string>
#include <vector>

namespace quillora {

// What the two VIP pickers' tiles share: an id and a selected mark.
class VipPickerTile : public engine::Component {
public:
    engine::Ref<engine::GameObject> GoImageSelected;

    virtual int Id() const = 0;
    // {<id key>: int, "isSelected": bool}.
    virtual void SetData(const engine::Json& data) = 0;
    void MarkSelected(bool selected);

    // Destroys the tiles of the last showing and makes count new ones under parent for the ids 0 to count - 1,
    // the current one selected.
    template<class Tile>
    static void Remake(std::vector<engine::Ref<Tile>>& tiles, const engine::Template& prefab,
                       const engine::Ref<engine::GameObject>& parent, int count, const std::string& idKey, int current);
    // Marks exactly the tile of that id.
    template<class Tile>
    static void MarkOnly(const std::vector<engine::Ref<Tile>>& tiles, int id);

private:
    static VipPickerTile* MakeTile(const engine::Template& prefab, engine::GameObject& parent, const std::string& idKey,
                                   int id, int current);
};

template<class Tile>
void VipPickerTile::Remake(std::vector<engine::Ref<Tile>>& tiles, const engine::Template& prefab,
                           const engine::Ref<engine::GameObject>& parent, int count, const std::string& idKey,
                           int current)
{
    for (auto& tile : tiles)
        if (tile)
            engine::Destroy(tile->gameObject());
    tiles.clear();
    if (!prefab || !parent)
        return;
    for (int id = 0; id < count; ++id)
        if (auto* tile = dynamic_cast<Tile*>(MakeTile(prefab, *parent, idKey, id, current)))
            tiles.emplace_back(*tile);
}

template<class Tile>
void VipPickerTile::MarkOnly(const std::vector<engine::Ref<Tile>>& tiles, int id)
{
    for (auto& tile : tiles)
        if (tile)
            tile->MarkSelected(tile->Id() == id);
}

} // namespace quillora
