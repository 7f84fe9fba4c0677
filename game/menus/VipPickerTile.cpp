/*
 * Builds one picker tile from a template and sets its mark. It works through the base class, so
 * the border and frame pickers share it, and SetData lets each tile read its own id key.
 */
#include "game/menus/VipPickerTile.h"

#include "game/foundation/UtilsLog.h"

namespace quillora {

void VipPickerTile::MarkSelected(bool selected)
{
    if (GoImageSelected)
        GoImageSelected->SetActive(selected);
}

VipPickerTile* VipPickerTile::MakeTile(const engine::Template& prefab, engine::GameObject& parent,
                                       const std::string& idKey, int id, int current)
{
    engine::GameObject& object = engine::Instantiate(prefab, parent);
    auto* tile = object.GetComponent<VipPickerTile>();
    if (!tile) {
        Utils::LogError("VIP picker: the tile template has no tile");
        // A copy without a tile is destroyed, so no dead object stays under the parent; Remake
        // skips the null.
        engine::Destroy(object);
        return nullptr;
    }
    engine::Json data = engine::Json::object();
    data[idKey] = id;
    // With current 3, only the tile made for id 3 starts marked.
    data["isSelected"] = id == current;
    tile->SetData(data);
    return tile;
}

} // namespace quillora
