#pragma once

// The game's shared helpers, one header per topic.
#include "game/drawing/UtilsCaptures.h"
#include "game/drawing/UtilsColors.h"
#include "game/drawing/UtilsDrawing.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsDevice.h"
#include "game/foundation/UtilsFeedback.h"
#include "game/foundation/UtilsGameState.h"
#include "game/foundation/UtilsImages.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsRest.h"
#include "game/foundation/UtilsRouting.h"
#include "game/foundation/UtilsScenes.h"
#include "game/foundation/UtilsSecrets.h"
#include "game/foundation/UtilsSoloPrefs.h"
#include "game/foundation/UtilsText.h"
#include "game/foundation/UtilsTime.h"
