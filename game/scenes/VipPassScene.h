#pragma once

#include "engine/core/Scene.h"

namespace quillora::scenes {

// The scene "VipPass" under a canvas "Canvas": the screen "VipPassScreen" (VipPassHandler) with
// - the price "TextPassTier1CoinCost", the validity "TextPassValidity", the coins "TextCoinsCount", the name preview
//   "TextName", the badge "ImageValid", the perks "ContainerPerks" (among them "AdvancedDrawingTools");
// - "ContainerPurchaseWithCoinButton" with "BtnBuyWithCoins", "ContainerActivateButton" with "BtnActivate" (opens
//   the activation popup), "BtnEditAvatarBorder" and "BtnEditFrame" (open the pickers), "BtnBack";
// - the details panel "VipPassDetailsTier1" ("ImageAvatar", "TextDisplayName") and "VipEditName";
// - hidden popups: "PopupConfirmation" ("BtnConfirmBuyWithCoins", "BtnCloseConfirmation"), "PopupActivatePass"
//   ("BtnConfirmActivate", "BtnCloseActivatePopup"), the border picker "VipEditAvatar" ("ImagePickerAvatar",
//   "ImageSelectedAvatarBorder", tiles "VipAvatarBorder" in "ContainerBorders", "BtnCloseVipEditAvatar",
//   "BtnSaveVipEditAvatar") and the frame picker "VipEditFrame" ("ImageSelectedFrame", tiles "VipFrame" in
//   "ContainerFrames", "BtnCloseVipEditFrame", "BtnSaveVipEditFrame");
// and the scene shell above it.
void BuildVipPassScene(engine::Scene& scene);

} // namespace quillora::scenes
