#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/Sprite.h"
#include "engine/json/Json.h"
#include "game/account/User.h"
#include "game/foundation/Constants.h"
#include "game/foundation/StaticFields.h"
#include "game/modes/multiplayer/GuessesOnMyDrawingResult.h"
#include "game/modes/multiplayer/MyGuessesResult.h"
#include "game/modes/multiplayer/Player.h"
#include "game/modes/multiplayer/RoomResult.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace quillora {

struct DrawingData;

// Downloaded avatar pictures by uid.
using SpritesByUid = std::map<std::string, engine::Sprite>;

// Every plain field of Globals with its type and its value at start: the one list that declares them and that
// Reset() writes back (StaticFields.h). A JSON document and a drawing start null, a text with no value starts as
// none.
#define QUILLORA_GLOBALS_FIELDS(FIELD) \
    FIELD(std::optional<std::string>, PartyKickedReason, {}) \
    FIELD(bool, IsForceLeavingPartyRoom, false) \
    FIELD(std::optional<std::string>, PartyRoomCodeToJoin, {}) \
    FIELD(std::optional<std::string>, PartyNotificationRoomIdToJoin, {}) \
    FIELD(bool, WasPartyAdShowAttempted, false) \
    FIELD(bool, IsPartyRoomEndedShown, false) \
    FIELD(std::optional<std::string>, PartyChangeRoomPendingForId, {}) \
    FIELD(bool, IsSendingEmojisAllowed, true) \
    FIELD(bool, IsPartyPublicRoomToBeAutoJoined, false) \
    FIELD(std::string, AppVersion, {}) \
    FIELD(std::optional<std::string>, MetadataVersion, {}) \
    FIELD(User, MyUser, {}) \
    FIELD(bool, IsUserInfoAvailable, false) \
    FIELD(bool, IsNewUserDataAvailable, false) \
    FIELD(bool, IsUserAccountToBeLinked, false) \
    FIELD(int, AccountLinkType, 0) /* A Constants::SignInModes value. */ \
    FIELD(bool, IsGoogleConfigInited, false) \
    FIELD(bool, IsPlayerReady, false) \
    FIELD(bool, IsGuessingPhaseActive, false) \
    FIELD(bool, IsDrawingAllowed, true) \
    FIELD(int, NumPopupsActive, 0) \
    FIELD(std::optional<engine::Sprite>, SpriteAvatarBot, {}) \
    FIELD(std::optional<engine::Sprite>, SpriteAvatarBg, {}) \
    FIELD(std::string, SignInToken, {}) \
    FIELD(std::string, PrevSignInToken, {}) \
    FIELD(bool, IsInGameLobbyPartySolo, false) \
    FIELD(std::optional<std::string>, PendingFriendRequestUid, {}) \
    FIELD(bool, IsCrashlyticsAvailable, false) \
    FIELD(bool, IsCrashlyticsUidConfigured, false) \
    FIELD(std::optional<std::string>, AppInstallSource, {}) \
    FIELD(bool, IsVoiceChatToBeActiveInNewRoom, false) \
    FIELD(bool, IsVoiceChatMuted, false) \
    FIELD(bool, IsDynamicLinkInitialized, false) \
    FIELD(bool, IsAdsInitialized, false) \
    FIELD(bool, IsSoundsInitialized, false) \
    FIELD(bool, IsAnnouncementRead, false) \
    FIELD(bool, IsFirebaseReady, false) \
    FIELD(bool, IsItemsToBeShownInShop, false) \
    FIELD(bool, IsColorsToBeShownInShop, false) \
    FIELD(bool, IsEmojisToBeShownInShop, false) \
    FIELD(bool, IsCanvasToBeScaledForTablet, false) \
    FIELD(bool, IsAdWatchedInThisSession, false) \
    FIELD(bool, IsAdForRevealingLetters, false) \
    FIELD(bool, IsAdForDrawReward, false) \
    FIELD(bool, IsAdForBuyingCanvas, false) \
    FIELD(std::optional<std::string>, SceneNameToForceLoad, {}) \
    FIELD(std::optional<std::string>, BackTargetSceneForVipPass, {}) \
    FIELD(int64_t, RoomStreakEndingTimestamp, 0) /* Unix seconds. */ \
    FIELD(int, RoomCurrentStreakCount, 0) \
    FIELD(int, CurrentRewardAmount, 0) \
    FIELD(std::optional<std::string>, PendingToastMessage, {}) \
    FIELD(bool, IsUnreadMessageAvailable, false) \
    FIELD(Constants::GamePlayAdType, GamePlayAdType, Constants::GamePlayAdType::None) \
    FIELD(float, OrigCanvasScaleFactor, 1.0f) \
    FIELD(bool, IsGamePlayAdToBeSkipped, false) \
    FIELD(int, NumInterstitialAdsShownInSession, 0) \
    FIELD(bool, IsLinkPopupShown, false) \
    FIELD(int, NumGamesPlayedInThisSession, 0) \
    FIELD(engine::DateTime, LastPlayedTime, engine::DateTime::Now()) /* local wall-clock time */ \
    FIELD(bool, WasAdShownOnPrevClick, false) \
    FIELD(int, NumSoloGamesPlayedInThisSession, 0) \
    FIELD(SpritesByUid, UserAvatars, {}) \
    FIELD(std::shared_ptr<const engine::Json>, Metadata, {}) \
    FIELD(std::shared_ptr<const engine::Json>, GameState, {}) \
    FIELD(int, CurrentGameMode, Constants::GameMode::Unknown) /* A Constants::GameMode value. */ \
    FIELD(engine::Color, ColorPickerPreviousColor, (engine::Color{0, 0, 0, 1}))

// The process-wide run-time state: it lives for the whole run, survives every scene load and is never saved.
// Main thread only.
//
// Types: a text that starts as "no value" is std::optional<std::string> (none is not the empty text); a JSON
// document that is replaced as a whole and read by many (Metadata, GameState) is a shared snapshot; every other
// JSON tree is an owned engine::Json, JSON null standing for "none"; a parsed drawing is shared, null for none;
// a sprite is a copy (it shares its texture), none for none.
struct Globals {
    QUILLORA_GLOBALS_FIELDS(QUILLORA_DECLARE_STATIC_FIELD)
    // Raised each time the user record updates; Reset drops its listeners.
    static inline engine::Event<> UserDetailsUpdatedEvent;

    // The palette of the animated VIP names, built on first use.
    static const std::vector<engine::Color>& NameAnimationColors();

    // The current multiplayer room.
    struct RoomDetailsHolder {
        std::optional<std::string> RoomId;
        // Database path of the room node.
        std::optional<std::string> Path;
        std::optional<std::string> PrivateRoomCode;
        // From an incoming link.
        std::optional<std::string> DeepLinkRoomCode;
        std::optional<std::string> DeepLinkShareUrl;
        Constants::RoomType RoomType = Constants::RoomType::PrivateCreated;
        bool IsRoomLeaveRequestInProgress = false;
        std::optional<std::vector<std::string>> WordsList;
        std::optional<std::vector<std::string>> AssignedWords;
        std::string MyWord;
        std::optional<std::vector<Player>> PlayersInfo;
        std::optional<std::vector<RoomResult>> Result;
        std::optional<std::vector<MyGuessesResult>> MyGuesses;
        std::optional<std::vector<GuessesOnMyDrawingResult>> GuessesOnMyDrawing;
        int MyPenaltyScore = 0;
        int MyTotalScore = 0;
        // -1: none.
        int OpponentIndexFor2xPowerUpUsed = -1;
        int TimeTakenForDrawing = 0;
        bool IsFinalRoomDataAvailable = false;
        engine::Json FinalRoomData;
        engine::Json SessionResult;
        bool IsSessionResultAvailable = false;
    };
    static RoomDetailsHolder RoomDetails;

    // The current solo room and the pending solo join.
    struct SoloRoomDetailsHolder {
        std::optional<std::string> RoomId;
        std::optional<std::string> RoomPath;
        Constants::SoloRoomType RoomType = Constants::SoloRoomType::None;
        // The room type as the server names it.
        std::optional<std::string> RoomTypeCloudData;
        std::optional<std::string> PrivateRoomCode;
        // From an incoming link.
        std::optional<std::string> DeepLinkRoomCode;
        std::optional<std::string> DeepLinkShareUrl;
        std::optional<std::string> OpponentUid;
        std::optional<std::string> OpponentName;
        std::optional<std::string> OpponentAvatarUrl;
        std::optional<std::vector<std::string>> WordsList;
        std::optional<std::string> WordToGuess;
        std::optional<std::string> CurrentPlayerUid;
        // A Constants::GamePlaySoloState value.
        std::optional<std::string> CurrentPlayerAction;
        std::optional<std::string> PendingDrawRewardUid;
        int PendingDrawReward = 0;
        int PendingDrawRewardWithAd = 0;
        bool IsDrawRewardPending = false;
        std::optional<std::string> GuessFailedForWord;
        std::optional<std::string> GuessFailedByUid;
        // -1: none.
        int SentEmojiId = -1;
        std::shared_ptr<DrawingData> DrawingDataForGuessing;
        bool IsDrawingDataForGuessingAvailable = false;
        std::shared_ptr<DrawingData> DrawingDataForReward;
        bool IsDrawingDataForRewardAvailable = false;
        std::optional<std::string> DrawingRewardForWord;
        std::optional<std::string> ForceJoinFriendUid;
        engine::Json RoomInfo;
        // Of a tapped notification.
        std::optional<std::string> NotificationAction;
        std::optional<std::string> NotificationRoomId;
        bool IsAutoJoiningAfterGuessing = false;

        // Four info lines describing the room.
        void PrintDetails() const;
    };
    static SoloRoomDetailsHolder SoloRoomDetails;

    // The party room being edited.
    struct PartyEditRoomDetailsHolder {
        std::optional<std::string> RoomName;
        std::optional<std::string> RoomId;
        bool IsPremiumRoom = false;
        // Shows the room's name.
        engine::Ref<engine::Text> TextRoomName;
        // Takes the updated room.
        std::function<void(const engine::Json&)> RoomDetailsUpdatedCallback;
    };
    static PartyEditRoomDetailsHolder PartyEditRoomDetails;

    // The current party room.
    struct PartyRoomDetailsHolder {
        bool IsPremium = false;
        int64_t CreatedAt = 0;
        std::optional<std::string> RoomId;
        std::optional<std::string> RoomName;
        std::optional<std::string> RoomType;
        std::optional<std::string> RoomCode;
        std::optional<std::string> RoomUrl;
        // From an incoming link.
        std::optional<std::string> DeepLinkRoomCode;
        engine::Json Users;
        // A JSON array.
        engine::Json LeaderboardUsers;
        int CurrentPlayerCount = 0;
        std::optional<std::string> State;
    };
    static PartyRoomDetailsHolder PartyRoomDetails;

    // The current party round.
    struct PartyCurrentRoundHolder {
        int64_t StateChangedAt = 0;
        std::array<std::optional<std::string>, 6> Words;
        std::optional<std::string> State;
        std::optional<std::string> LastRoundState;
        std::optional<std::string> LastDrawerId;
        std::optional<std::string> CurrentDrawerId;
        std::optional<std::string> WordToGuess;
        std::optional<std::string> LettersForGuessing;
        std::shared_ptr<DrawingData> FetchedDrawingData;
        engine::Json DrawnDrawingData;
        engine::Json Emojis;
        engine::Json DrawingLikes;
        int CurrentRoundNumber = 1;

        // Drops the round's drawings, emojis and likes.
        void ClearCache();
    };
    static PartyCurrentRoundHolder PartyCurrentRound;

    // The results of the current party round.
    struct PartyCurrentRoundResultsHolder {
        int NumCorrectGuessers = 0;
        int NumGuessesRemaining = 0;
        int DrawerScore = 0;
        int DrawerRank = 0;
        int SelfScore = 0;
        int SelfRank = 0;
        engine::Json UsersData = engine::Json::object();
        // Ranked entries, smallest rank first; entries of equal rank keep the order in which they were added.
        std::optional<std::multimap<int, engine::Json>> SortedData;

        void Clear();
    };
    static PartyCurrentRoundResultsHolder PartyCurrentRoundResults;

    // The party join to run after an ad.
    struct PartyPostAdWatchActionHolder {
        Constants::PartyJoinModes JoinMode = Constants::PartyJoinModes::None;
        std::optional<std::string> RoomId;
        std::optional<std::string> RoomCode;

        void Init(Constants::PartyJoinModes joinMode, std::optional<std::string> roomId,
                  std::optional<std::string> roomCode);
    };
    static PartyPostAdWatchActionHolder PartyPostAdWatchAction;

    // The subject of the report form.
    struct ReportDataHolder {
        std::optional<std::string> ScreenshotFilePath;
        std::optional<std::string> ReportedUserId;
        std::optional<std::string> ReportedUserDisplayName;
        std::optional<std::string> GameMode;
        std::optional<std::string> WordToGuess;
        std::optional<std::string> RoomId;
    };
    static ReportDataHolder ReportData;

    // A room join that waits for a bought turn.
    struct TurnJoinPendingHolder {
        // A Constants::GameMode value.
        int GameMode = Constants::GameMode::Unknown;
        std::optional<std::string> RoomId;
        std::optional<std::string> RoomCode;
        Constants::RoomType NewRoomType = Constants::RoomType::None;

        void Clear();
        void Set(int gameMode, std::optional<std::string> roomId, std::optional<std::string> roomCode,
                 Constants::RoomType newRoomType);
    };
    static TurnJoinPendingHolder TurnJoinPending;

    // The solo room that the room-options popup, the delete question and the report form refer to.
    struct ActiveRoomHolder {
        std::optional<std::string> RoomId;
        std::optional<std::string> OpponentUid;
        std::optional<std::string> OpponentDisplayName;
        std::optional<std::string> WordToGuess;
        std::optional<std::string> RoomType;
    };
    static ActiveRoomHolder ActiveRoom;

    // The solo invite popup.
    struct InviteFriendPopupDetailsHolder {
        std::optional<std::string> RoomCode;
        std::optional<std::string> RoomUrl;
        bool IsShowingAfterSubmittingDrawing = false;
    };
    static InviteFriendPopupDetailsHolder InviteFriendPopupDetails;

    // The question popup to show next.
    struct PopupDetailsHolder {
        std::optional<std::string> Title;
        std::optional<std::string> Message;
        // 1 or 2.
        int NumActionButtons = 0;
        std::optional<std::string> TextPrimaryButton;
        std::optional<std::string> TextSecondaryButton;
        Constants::PopupType PopupType = Constants::PopupType::KickUser;
        // What the primary action needs: a uid, a room id or a JSON text.
        std::optional<std::string> Data;
        bool IsCloseButtonToBeShown = true;

        // Stores everything but IsCloseButtonToBeShown.
        void Init(std::optional<std::string> title, std::optional<std::string> message, int numActionButtons,
                  std::optional<std::string> textPrimaryButton, std::optional<std::string> textSecondaryButton,
                  Constants::PopupType popupType, std::optional<std::string> data);
    };
    static PopupDetailsHolder PopupDetails;

    // Every field and holder back to its start value; listeners of UserDetailsUpdatedEvent are dropped and
    // LastPlayedTime reads the clock again (tests).
    static void Reset();
};

// Defined after the class: a holder's default member initialisers are complete only here.
inline Globals::RoomDetailsHolder Globals::RoomDetails;
inline Globals::SoloRoomDetailsHolder Globals::SoloRoomDetails;
inline Globals::PartyEditRoomDetailsHolder Globals::PartyEditRoomDetails;
inline Globals::PartyRoomDetailsHolder Globals::PartyRoomDetails;
inline Globals::PartyCurrentRoundHolder Globals::PartyCurrentRound;
inline Globals::PartyCurrentRoundResultsHolder Globals::PartyCurrentRoundResults;
inline Globals::PartyPostAdWatchActionHolder Globals::PartyPostAdWatchAction;
inline Globals::ReportDataHolder Globals::ReportData;
inline Globals::TurnJoinPendingHolder Globals::TurnJoinPending;
inline Globals::ActiveRoomHolder Globals::ActiveRoom;
inline Globals::InviteFriendPopupDetailsHolder Globals::InviteFriendPopupDetails;
inline Globals::PopupDetailsHolder Globals::PopupDetails;

} // namespace quillora
