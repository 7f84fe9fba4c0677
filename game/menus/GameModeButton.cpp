/*
 * Forwards a tile's two buttons to the main menu, choosing the call by the tile's buttonType.
 * Without a menu instance a press does nothing.
 */
#include "game/menus/GameModeButton.h"

#include "game/menus/MainMenuHandler.h"

namespace quillora {

void GameModeButton::OnClick()
{
    MainMenuHandler* menu = MainMenuHandler::Instance();
    if (!menu)
        return;
    // There is no default case, so a new ButtonType needs a branch here and in BtnRulesClicked.
    switch (buttonType) {
    case ButtonType::Party: menu->ShowPartyScene(); break;
    case ButtonType::Solo: menu->ShowSoloRoom(); break;
    case ButtonType::Multiplayer: menu->Show4PlayerRoom(); break;
    }
}

void GameModeButton::BtnRulesClicked()
{
    MainMenuHandler* menu = MainMenuHandler::Instance();
    if (!menu)
        return;
    switch (buttonType) {
    case ButtonType::Party: menu->ShowPartyRulesPopuop(); break;
    case ButtonType::Solo: menu->ShowSoloRulesPopuop(); break;
    case ButtonType::Multiplayer: menu->Show4PlayerRulesPopuop(); break;
    }
}

} // namespace quillora
