#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillora::Constants {

// Texts that go to the server, the database or the saved preferences are part of those formats: spelled exactly.

// Deployment settings (DeploymentSettings): the store package and the invite link.
const std::string& AndroidPackageName();
const std::string& AppInviteUrl();

inline const std::string AppName = "Quillora";
inline const std::string AppPlatform = "android";
inline const std::string DefaultBrushColorCode = "#000000";
inline constexpr float DefaultBrushThickness = 0.05f;
inline constexpr int NumColorsToKeepInRecentList = 8;
inline constexpr int MinColorsToUseRecentList = 9;
inline constexpr float DrawingScaleRatio = 0.375f;
inline constexpr int NumFreeEmojis = 3;
inline const std::string SymbolInfinite = "\xE2\x88\x9E";  // U+221E INFINITY
inline constexpr int MaxFreeAvatarId = 99;
inline const std::string FreeAvatarCollectionName = "Basic";

namespace Environment {
inline const std::string LocalEnv = "local";
inline const std::string DevEnv = "dev";
inline const std::string ProdEnv = "prod";
// The environment of the build; it picks the REST, storage and database addresses together. Tests change it.
inline std::string CurrentEnv = "prod";
} // namespace Environment

namespace Firebase {
// The realtime database: production in "prod", development in every other environment.
std::string DbUrl();
} // namespace Firebase

namespace Cloud {
// The REST base on this machine (port 8080), used by every environment other than "prod" and "dev".
std::string LocalUrl();
// The REST base of the current environment; it ends in "/api".
std::string CloudUrl();
// Drawing storage: production in "prod", development in every other environment.
std::string StorageUrl();

// The addresses of the backend this run talks to (the embedded one, or one named at start): while set they win
// over the deployment settings in every environment, so the REST base, storage and database move together.
struct BackendAddresses {
    std::string cloudUrl;  // ends in "/api"
    std::string storageUrl;
    std::string dbUrl;
};
void UseBackendForRun(std::optional<BackendAddresses> addresses);
} // namespace Cloud

namespace SignInModes {
inline constexpr int None = 0;
inline constexpr int Google = 1;
inline constexpr int Facebook = 2;
inline constexpr int Email = 3;
inline constexpr int Phone = 4;
inline constexpr int Guest = 5;
inline constexpr int Apple = 6;
} // namespace SignInModes

namespace GameMode {
inline constexpr int Multiplayer = 0;
inline constexpr int Solo = 1;
inline constexpr int Party = 2;
inline constexpr int Unknown = -1;

// "sync", "async", "party"; any other text is Unknown.
int GetFromString(std::string_view name);
// The wire name; "unknown" for anything that is not one of the three modes.
std::string ToString(int mode);
// The wire name of Globals::CurrentGameMode.
std::string GetCurrentModeName();
} // namespace GameMode

namespace SceneName {
inline const std::string Init = "Init";
inline const std::string Login = "Login";
inline const std::string MainMenu = "MainMenu";
inline const std::string ArtBook = "ArtBook";
inline const std::string GamePlay = "GamePlay";
inline const std::string GamePlaySolo = "GamePlaySolo";
inline const std::string GamePlayParty = "GamePlayParty";
inline const std::string VipPass = "VipPass";
inline const std::string Profile = "Profile";
inline const std::string BannedDevice = "BannedDevice";
inline const std::string FourPlayerMenu = "FourPlayerMenu";
} // namespace SceneName

namespace GamePlay {
inline constexpr int ShowMyWordTime = 4;
inline constexpr int ShowGuessCountdownTime = 3;
inline constexpr int DrawingTime = 30;
inline constexpr int GuessingTime = 30;
inline constexpr int WordsCount = 10;
inline constexpr int MaxPlayersInRoom = 4;
inline constexpr int BombWordsToRemove = 4;
inline const std::string DefaultAvatarUrl = "200";
} // namespace GamePlay

namespace GamePlaySolo {
inline constexpr int MaxWordLength = 8;
inline constexpr int NumLettersForGuessing = 12;
inline const std::string FriendDisplayName = "Friend";
inline const std::string FriendAvatarUrl = "200";
inline constexpr int64_t MinNudgeWaitTimeMins = 360;
inline constexpr int NumActiveRoomsToFetchInQuery = 10;
inline constexpr int NumOnlinePlayersToShow = 10;
inline constexpr int MinIndexForRecentPlayers = 11;  // inclusive
inline constexpr int MaxIndexForRecentPlayers = 92;  // exclusive
inline constexpr int NumArtsToFetchInQuery = 10;
} // namespace GamePlaySolo

namespace GamePlaySoloState {
inline const std::string Guessing = "guessing";
inline const std::string Drawing = "drawing";
} // namespace GamePlaySoloState

namespace GamePlayPartyVoiceState {
inline const std::string Muted = "muted";
inline const std::string Unmuted = "unmuted";
inline const std::string NotEnabled = "not_enabled";
inline const std::string Enabled = "enabled";
} // namespace GamePlayPartyVoiceState

namespace PowerUp {
inline const std::string Bomb = "bombs";
inline const std::string Score2x = "2xMultipliers";
inline const std::string ChangeGuess = "changeGuesses";
inline const std::string Color = "colors";
} // namespace PowerUp

namespace CoinAction {
inline const std::string RevealLetter = "revealLetter";
} // namespace CoinAction

namespace AdRewardItemType {
inline const std::string Bomb = "bombs";
inline const std::string Score2x = "2xMultipliers";
inline const std::string ChangeGuess = "changeGuesses";
inline const std::string Color = "colors";
inline const std::string Coin = "coins";
} // namespace AdRewardItemType

namespace AdContentRating {
inline const std::string NotSelected = "NotSelected";
inline const std::string Skipped = "skipped";
inline const std::string G = "G";
inline const std::string PG = "PG";
inline const std::string T = "T";
inline const std::string MA = "MA";
} // namespace AdContentRating

namespace Bots {
// A uid of exactly this many characters belongs to a bot.
inline constexpr int IdLength = 25;
} // namespace Bots

enum class RoomType { PrivateCreated = 0, PrivateJoined = 1, Public = 2, None = 3 };

enum class SoloRoomType { None = 0, ActiveResumed = 1, PrivateCreated = 2, PrivateJoined = 3, PublicJoined = 4 };

enum class PartyJoinModes {
    None = 0,
    JoinPublic = 1,
    CreateFreePrivate = 2,
    CreatePremiumPrivate = 3,
    JoinPrivateWithRoomCode = 4,
    JoinPrivateWithRoomId = 5,
};

enum class PopupType {
    KickUser = 0,
    ConfirmItemPurchase = 1,
    GenericMessage = 2,
    AccountLinkFailed = 3,
    AccountLinkSuccess = 4,
    MaintenanceBreak = 5,
    UpdateAvailable = 6,
    RateUs = 7,
    InviteFriends = 8,
    ExitGame = 9,
    DrawingSubmitted = 10,
    DrawingSubmitting = 11,
    DrawingSubmittedFailed = 12,
    AlreadyInAsyncRoom = 13,
    DeleteAccount = 14,
    DeleteRoom = 15,
    DeleteSoloDrawing = 16,
    ReloadScene = 17,
    ConfirmAvatarPurchase = 18,
    SignOut = 19,
    DeletePartyDrawing = 20,
    ShowItemsShop = 21,
    LeavePartyRoom = 22,
    PartyRoomDeleteConfirmed = 23,
    UpgradePartyRoom = 24,
    LoadMainMenu = 25,
    ShowInbox = 26,
    ShowSettings = 27,
    AskForFreshLogin = 28,
};

enum class GamePlayAdType { None = 0, Solo = 1, Multiplayer = 2, Party = 3 };

namespace Streak {
inline constexpr int EndingWarnTimeSecs = 21600;
inline constexpr int EndingWarnTimeFastSecs = 7200;
} // namespace Streak

namespace Reward {
inline constexpr int CoinsForVideoAd = 100;
} // namespace Reward

// Values of the reply field "success".
namespace ErrorCodes {
inline constexpr int RoomWasDeleted = 20;
inline constexpr int SuccessCodeMissing = 2000;
inline constexpr int CloudApiCallFailed = 3000;
} // namespace ErrorCodes

namespace Strings {
inline const std::string Open = "Open";
inline const std::string Searching = "Searching...";
inline const std::string Loading = "Loading";
} // namespace Strings

namespace Messages {
inline const std::string SelectOpponentFirst = "Select opponent first";
inline const std::string AlreadyGuessed = "Already guessed for that opponent";
inline const std::string CantUseChangeGuess = "You haven't guessed yet";
inline const std::string UserKicked = "You were removed from the room";
inline const std::string NameMinLength = "Name must be at least 2 characters long";
inline const std::string NameMaxLength = "Name can be at most 20 characters long";
inline const std::string InviteIdMinLength = "Invite ID must be at least 2 characters long";
inline const std::string RoomNameMaxLength = "Room name cannot be more than 30 characters";
inline const std::string DailyReward = "Daily reward";
inline const std::string DailyRewardIsReady = "Claim your reward now!";
inline const std::string DailyStreakAboutToEnd = "Your reward is about to expire. Claim now!";
// "#ACCOUNT#" is replaced by the provider's name.
inline const std::string AccountAlreadyExists =
    "Account already exists. Please logout and login again with your #ACCOUNT# account.";
// "##COINS##" is replaced by the amount.
inline const std::string AccountLinked = "Account linked successfully. You got ##COINS## coins";
inline const std::string RoomWasDeleted = "Room was deleted by your opponent";
inline const std::string AlreadyPlayingTogether = "You are already in a room together. Go to room?";
inline const std::string DeleteRoomConfirmation = "Delete selected room? This cannot be undone.\nAre you sure?";
inline const std::string DeleteAccountConfirmation =
    "This will delete all your game data permanently from all your devices.\nAre you sure?";
inline const std::string DeleteDrawingConfirmation = "Delete drawing?";
inline const std::string ThankYouForFeedback = "Thank you for sending your feedback";
inline const std::string ThankYouRequestForRemovingBan =
    "Thank you for contacting us.\nWe have received your message and will get back to you soon.";
inline const std::string TryAgain = "Something went wrong. Please try again";
inline const std::string ConfirmDrawingSubmit = "Are you sure you want to submit drawing?";
inline const std::string ExitGameConfirmation = "Are you sure\nyou want to exit?";
inline const std::string NewAdminMessageAvailable = "You have a new message available";
inline const std::string GoBackConfirmation = "Are you sure\nyou want to go back?";
inline const std::string InviteFriends = "Friends make everything better!\n\nInvite friends?";
inline const std::string SoloOnlinePlayers =
    "Start a new public game with an online player!\n\nIf you don't want new game requests, disable them in settings";
inline const std::string AskToRate = "Would you like to rate us?";
inline const std::string MaintenanceGoingOn =
    "We are working on improving the game experience.\n\n Please check again in 10 minutes.";
inline const std::string NotEnoughCoins = "Not enough coins. You can buy more in shop";
inline const std::string BuyBombsInShop = "Not enough bombs. Do you want to buy more?";
inline const std::string AreYouSure = "Are you sure?";
inline const std::string ConfirmItemPurchase = "Are you sure you want to purchase this item?";
inline const std::string NoInternet = "Please check your internet connection";
inline const std::string ItemPurchased = "Item successfully purchased!";
inline const std::string GuessAllDrawings = "Please guess all drawings before continuing";
inline const std::string ConfirmSignOut = "Are you sure you want to sign out?";
inline const std::string PartyRoomDeleted = "Room was deleted due to inactivity";
inline const std::string DeletePartyRoom = "This will delete the room for you.\nAre you sure?";
inline const std::string UpgradePartyRoom = "Upgrade this room to premium?";
inline const std::string NoInboxMessages = "There are no developer messages to display";
// {0} is the app's name, {1} the invite link.
inline const std::string InviteFriendMessage =
    "Hey! Ready to unleash your inner artist? Let's draw together in {0}. Join me for some artistic fun! {1}";
} // namespace Messages

} // namespace quillora::Constants
