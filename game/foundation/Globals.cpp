/*
 * Carries the working parts of the shared run-time state: the name palette, the small setters and
 * clearers of the holders, and the reset to start values. Holders are overwritten in place, so a
 * reference to one stays valid and shows the new values.
 */
#include "game/foundation/Globals.h"

#include "game/foundation/UtilsLog.h"

namespace quillora {

namespace {

// For log lines, where none and an empty text look the same.
std::string OrEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

} // namespace

const std::vector<engine::Color>& Globals::NameAnimationColors()
{
    static const std::vector<engine::Color> palette = [] {
        static constexpr engine::Color32 kBase[10] = {
            {0xE3, 0x31, 0xD1}, {0xD1, 0x2D, 0xDC}, {0xBF, 0x28, 0xE7}, {0xC4, 0x29, 0xE4}, {0xD6, 0x2E, 0xD9},
            {0xE5, 0x33, 0xD1}, {0xE8, 0x46, 0xD9}, {0xEC, 0x68, 0xE1}, {0xEA, 0x5E, 0xDE}, {0xE7, 0x3F, 0xD6},
        };
        // Up and down the base colours, twice, so the animation runs back and forth without a jump.
        std::vector<int> order;
        // Each later run starts one step past the end of the run before, so the turning colours 9
        // and 0 are not shown twice in a row. The runs give 10 + 9 + 9 + 7 = 35 entries.
        for (int i = 0; i <= 9; ++i)
            order.push_back(i);
        for (int i = 8; i >= 0; --i)
            order.push_back(i);
        for (int i = 1; i <= 9; ++i)
            order.push_back(i);
        for (int i = 8; i >= 2; --i)
            order.push_back(i);
        std::vector<engine::Color> colors;
        colors.reserve(order.size());
        for (int i : order)
            colors.push_back(engine::Color::FromColor32(kBase[i]));
        return colors;
    }();
    return palette;
}

// Missing values print as blanks: without a room the first line reads "RoomId: , Path: ".
void Globals::SoloRoomDetailsHolder::PrintDetails() const
{
    Utils::LogDev("RoomId: " + OrEmpty(RoomId) + ", Path: " + OrEmpty(RoomPath));
    Utils::LogDev("RoomCode: " + OrEmpty(PrivateRoomCode) + ", DeepLink: " + OrEmpty(DeepLinkShareUrl));
    Utils::LogDev("Opponent uid: " + OrEmpty(OpponentUid) + ", Name: " + OrEmpty(OpponentName) +
                        ", Url: " + OrEmpty(OpponentAvatarUrl));
    Utils::LogDev("CurrentPlayer: " + OrEmpty(CurrentPlayerUid) + ", Action: " + OrEmpty(CurrentPlayerAction) +
                        ", WordToGuess: " + OrEmpty(WordToGuess));
}

// Words, player ids, state and round number stay. The reset gives up just this holder's share of
// the fetched drawing, so other owners keep theirs; the JSON trees become null, which stands for
// none.
void Globals::PartyCurrentRoundHolder::ClearCache()
{
    FetchedDrawingData.reset();
    DrawnDrawingData = nullptr;
    Emojis = nullptr;
    DrawingLikes = nullptr;
}

// A fresh holder makes UsersData an empty object again, not null, and SortedData none.
void Globals::PartyCurrentRoundResultsHolder::Clear() { *this = {}; }

void Globals::PartyPostAdWatchActionHolder::Init(Constants::PartyJoinModes joinMode, std::optional<std::string> roomId,
                                                 std::optional<std::string> roomCode)
{
    JoinMode = joinMode;
    RoomId = std::move(roomId);
    RoomCode = std::move(roomCode);
}

void Globals::TurnJoinPendingHolder::Clear() { *this = {}; }

// Replaces all four fields, so a join without a room code stores none over the code of an earlier
// one.
void Globals::TurnJoinPendingHolder::Set(int gameMode, std::optional<std::string> roomId,
                                         std::optional<std::string> roomCode, Constants::RoomType newRoomType)
{
    GameMode = gameMode;
    RoomId = std::move(roomId);
    RoomCode = std::move(roomCode);
    NewRoomType = newRoomType;
}

// A text passed as none overwrites the old one, so no title or button label of the previous popup
// remains. The close-button flag keeps its last value; set it separately where it matters.
void Globals::PopupDetailsHolder::Init(std::optional<std::string> title, std::optional<std::string> message,
                                       int numActionButtons, std::optional<std::string> textPrimaryButton,
                                       std::optional<std::string> textSecondaryButton, Constants::PopupType popupType,
                                       std::optional<std::string> data)
{
    Title = std::move(title);
    Message = std::move(message);
    NumActionButtons = numActionButtons;
    TextPrimaryButton = std::move(textPrimaryButton);
    TextSecondaryButton = std::move(textSecondaryButton);
    PopupType = popupType;
    Data = std::move(data);
}

void Globals::Reset()
{
    // Expands to one write per listed field, so a field added to the list is reset with no change
    // here. A new holder is not in that list and needs its own line below.
    QUILLORA_GLOBALS_FIELDS(QUILLORA_RESET_STATIC_FIELD)
    UserDetailsUpdatedEvent.Clear();

    RoomDetails = {};
    SoloRoomDetails = {};
    PartyEditRoomDetails = {};
    PartyRoomDetails = {};
    PartyCurrentRound = {};
    PartyCurrentRoundResults = {};
    PartyPostAdWatchAction = {};
    ReportData = {};
    TurnJoinPending = {};
    ActiveRoom = {};
    InviteFriendPopupDetails = {};
    PopupDetails = {};
}

} // namespace quillora
