#include "game/modes/solo/SoloUtils.h"

#include "game/drawing/UtilsDrawing.h"
#include "game/foundation/Globals.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsSoloPrefs.h"
#include "game/foundation/UtilsText.h"
#include "game/foundation/Constants.h"

#include "engine/io/Prefs.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace quillora {

namespace {

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool SoloUtils::GetLocalDrawingDataForRoom(const std::string& word)
{
    const std::string stored = engine::Prefs::GetString(Utils::GetSoloRoomWordDrawnPrefName(), "");
    if (!EqualsIgnoringCase(stored, word)) {
        Utils::LogProd("WARN: Word for reward is different from the one stored for previos drawing locally.");
        Utils::LogProd("stored word: " + stored + ", reward is for word: " + word);
        return false;
    }
    Utils::LogProd("local file read");
    auto path = Utils::GetDrawingJsonFilePath(Globals::SoloRoomDetails.RoomId.value_or(""));
    if (!path) {
        Utils::LogError("No local drawing file for this room: " + path.error());
        return false;
    }
    DrawingDataResult drawing = Utils::GetDrawingDataFromFile(*path);
    if (!drawing)
        return false;
    auto& room = Globals::SoloRoomDetails;
    room.DrawingDataForReward = std::make_shared<DrawingData>(std::move(*drawing));
    room.DrawingRewardForWord = stored;
    room.IsDrawingDataForRewardAvailable = true;
    return true;
}

std::string SoloUtils::GetLettersForGuessing() const
{
    const std::string word = Globals::SoloRoomDetails.WordToGuess.value_or("");
    const int missing = Constants::GamePlaySolo::NumLettersForGuessing - static_cast<int>(word.size());
    return Utils::Shuffle(word + (missing > 0 ? Utils::GetRandomLetters(missing) : std::string()));
}

} // namespace quillora
