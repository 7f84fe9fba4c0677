/*
 * Takes a room code from the input field, finds its game mode and opens the matching game scene. A
 * code whose first character names a mode goes straight to JoinPrivateRoomWithCode; another is
 * sent to the server, and GotGameMode continues with the reply. The code travels to the next scene
 * in Globals, so those fields must be set before the scene is loaded.
 */
#include "game/menus/JoinRoomWithCode.h"

#include "engine/core/GameObject.h"
#include "engine/json/Json.h"
#include "engine/json/JsonView.h"
#include "engine/ui/InputField.h"
#include "game/foundation/CloudApiReply.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/Toast.h"
#include "game/foundation/UtilsAnalytics.h"
#include "game/foundation/UtilsLog.h"
#include "game/foundation/UtilsRest.h"
#include "game/foundation/UtilsScenes.h"

namespace quillora {

namespace {

void ShowToast(const std::string& text)
{
    if (Toast* toast = Toast::Instance())
        toast->Show(text);
}

} // namespace

char32_t JoinRoomWithCode::FilterCharacter(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return c - U'a' + U'A';
    if ((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))
        return c;
    // Zero tells the input field to drop the character.
    return 0;
}

int JoinRoomWithCode::ModeOfCode(const std::string& code)
{
    const char first = code.empty() ? '\0' : code[0];
    // "4K7QXZ" is multiplayer, "7ABCDE" solo and "B12345" party. A first character of 0, 1 or F to
    // Z falls through to Unknown, as does a lower-case letter, which the input filter has already
    // raised.
    if (first >= '2' && first <= '5')
        return Constants::GameMode::Multiplayer;
    if (first >= '6' && first <= '9')
        return Constants::GameMode::Solo;
    if (first >= 'A' && first <= 'E')
        return Constants::GameMode::Party;
    return Constants::GameMode::Unknown;
}

void JoinRoomWithCode::Start()
{
    if (InputRoomCode)
        InputRoomCode->onValidateInput = [](const std::string&, int, char32_t c) { return FilterCharacter(c); };
}

void JoinRoomWithCode::BtnJoinClicked()
{
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayClickSound();
    const std::string code = InputRoomCode ? InputRoomCode->text() : "";
    Utils::SendAnalyticsEvent("BtnJoinWithCodeClicked", code);
    // size() counts bytes, which equals characters here because the filter admits only ASCII
    // letters and digits.
    if (code.size() != kCodeLength) {
        ShowToast("Room code should be of 6 characters");
        return;
    }
    const int mode = ModeOfCode(code);
    if (mode != Constants::GameMode::Unknown) {
        JoinPrivateRoomWithCode(code, mode);
        return;
    }
    // The loading screen shown here is taken down by GotGameMode.
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->ShowLoading();
    engine::Json body = engine::Json::object();
    body["roomCode"] = code;
    const std::string url = Constants::Cloud::CloudUrl() + "/helpers/" + Config::Uid() + "/getPrivateRoomGameMode";
    (void)StartRoutine(
        Utils::SendPostRequest(url, std::move(body), [this](const std::string& reply) { GotGameMode(reply); }, 1));
}

void JoinRoomWithCode::GotGameMode(const std::string& reply)
{
    // Hidden before the reply is examined, so each way out below leaves the screen usable.
    if (SceneHandler* shell = SceneHandler::Instance())
        shell->HideLoading();
    const CloudApiReply parsed = CloudApiReply::Parse(reply);
    // Above 1 is a failure: the reason goes to the log and the player sees a general message.
    // Exactly 1 is an answer meant for the player, so its reason is shown as it is.
    if (parsed.success > 1) {
        Utils::LogError("Could not get game mode. Error: " + parsed.Reason());
        ShowToast(Constants::Messages::TryAgain);
        return;
    }
    if (parsed.success == 1) {
        ShowToast(parsed.Reason());
        return;
    }
    const engine::JsonView data(parsed.data);
    // The room code comes from the reply, not from the input field, which may have changed while
    // the request ran.
    JoinPrivateRoomWithCode(data["roomCode"].Text(), Constants::GameMode::GetFromString(data["gameMode"].Text()));
}

void JoinRoomWithCode::JoinPrivateRoomWithCode(const std::string& code, int mode)
{
    Utils::LogDev("Join popup: Joining room with code: " + code + ", mode: " + std::to_string(mode));
    // A mode that matches no branch loads nothing, so the popup stays open for another try.
    if (mode == Constants::GameMode::Solo) {
        Globals::SoloRoomDetails.DeepLinkRoomCode = code;
        Utils::LoadScene(Constants::SceneName::GamePlaySolo);
    } else if (mode == Constants::GameMode::Multiplayer) {
        // Multiplayer needs the room type as well as the code, so the scene joins an existing
        // private room.
        Globals::RoomDetails.RoomType = Constants::RoomType::PrivateJoined;
        Globals::RoomDetails.PrivateRoomCode = code;
        Utils::LoadScene(Constants::SceneName::GamePlay);
    } else if (mode == Constants::GameMode::Party) {
        Globals::PartyRoomCodeToJoin = code;
        Utils::LoadScene(Constants::SceneName::GamePlayParty);
    }
}

void JoinRoomWithCode::BtnCloseClicked() { engine::Destroy(gameObject()); }

} // namespace quillora
