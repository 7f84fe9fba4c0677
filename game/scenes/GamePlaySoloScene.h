#pragma once

#include "engine/core/Scene.h"

namespace quillora::scenes {

// The scene "GamePlaySolo": a root "SoloGamePlay" with the controller (SoloGamePlayHandler), the cloud calls
// (SoloCloudApis) and the solo helpers (SoloUtils); the UI root "Canvas" (what a report captures) holding the scene
// layout "LayoutScene" with the seven containers (GamePlaySoloContainers, all hidden), the top bar with the coin
// counter "TextCoinsCount", the back button "BtnBack" and the VIP button "BtnVipPass", the floating coin change
// "CoinsChangedAnimation" and the popups "PopupInviteFriends", "PopupRoomOptions" (with "BtnDeleteRoom",
// "BtnReportUser", "BtnCloseRoomOptions") and "PopupReportUser" (hidden); the banner strip "LayoutBannerAd" along
// the bottom; and the scene shell, whose GoDrawingPads are the drawing, guessing and reward pads.
void BuildGamePlaySolo(engine::Scene& scene);

} // namespace quillora::scenes
