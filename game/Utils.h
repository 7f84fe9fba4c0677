#pragma once

// Every topic header of the game's Utils helpers, for code that wants the whole namespace at once. The topics live
// in the subsystem that owns them (texts, time, REST, analytics, scenes and devices in foundation; colours,
// captures and drawing files in drawing), and code inside a subsystem includes the topic it uses.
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
#include "game/foundation/UtilsVisibility.h"
