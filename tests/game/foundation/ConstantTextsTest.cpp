// The texts and numbers of Constants that travel on the wire, sit in stored data or are shown to the player, one
// row each: a changed character fails here, before a peer or a stored file notices.

#include "game/Utils.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Logger.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace quillora;

namespace {

// One text to check, with the constant and the spelling expected of it held side by side. The two
// must stay independent: if the expected side were built from the constant as well, the row could
// no longer fail.
struct TextRow {
    // Only used in the failure message, where it tells which constant is wrong. Nothing compares
    // it with the constant in the same row, so a copied row needs its name changed by hand.
    const char* name;
    // A view does not own its characters. That works because the constants outlive the table; if
    // one became a function returning a std::string, the view would point into a temporary that is
    // gone before the loop reads it.
    std::string_view value;
    std::string_view expected;
};

// Comparison is by exact characters, so capitals, spaces and line breaks count: "NotSelected" and
// "skipped" differ in style and both must stay so. Placeholders such as #ACCOUNT#, ##COINS##, {0}
// and {1} are part of the text, and changing one here without the code that fills it would leave
// the marker visible to the player. A new constant that is sent, stored or shown needs a row of
// its own, as nothing collects them automatically.
TEST(ConstantTextsTest, EveryWireStoredAndShownTextIsSpelledExactly)
{
    // Some texts appear twice on purpose. "bombs" belongs to both PowerUp and AdRewardItemType,
    // and "200" is the avatar of both GamePlay and GamePlaySolo, so a change to one group is
    // noticed even when the other stays. "NotSelected" is also the default that ConfigTest expects
    // for adContentRating, and "recentlyUsedColors" is the key that UtilsColorsTest reads
    // directly. Literals written on two lines are joined by the compiler without a space, so the
    // blank before the closing quote of the first half is needed.
    const std::vector<TextRow> rows = {
        {"AppName", Constants::AppName, "Quillora"},
        {"AppPlatform", Constants::AppPlatform, "android"},
        {"DefaultBrushColorCode", Constants::DefaultBrushColorCode, "#000000"},
        {"SymbolInfinite", Constants::SymbolInfinite, "\xE2\x88\x9E"},  // U+221E, UTF-8
        {"FreeAvatarCollectionName", Constants::FreeAvatarCollectionName, "Basic"},
        {"Environment::LocalEnv", Constants::Environment::LocalEnv, "local"},
        {"Environment::DevEnv", Constants::Environment::DevEnv, "dev"},
        {"Environment::ProdEnv", Constants::Environment::ProdEnv, "prod"},
        {"SceneName::Init", Constants::SceneName::Init, "Init"},
        {"SceneName::Login", Constants::SceneName::Login, "Login"},
        {"SceneName::MainMenu", Constants::SceneName::MainMenu, "MainMenu"},
        {"SceneName::ArtBook", Constants::SceneName::ArtBook, "ArtBook"},
        {"SceneName::GamePlay", Constants::SceneName::GamePlay, "GamePlay"},
        {"SceneName::GamePlaySolo", Constants::SceneName::GamePlaySolo, "GamePlaySolo"},
        {"SceneName::GamePlayParty", Constants::SceneName::GamePlayParty, "GamePlayParty"},
        {"SceneName::VipPass", Constants::SceneName::VipPass, "VipPass"},
        {"SceneName::Profile", Constants::SceneName::Profile, "Profile"},
        {"SceneName::BannedDevice", Constants::SceneName::BannedDevice, "BannedDevice"},
        {"SceneName::FourPlayerMenu", Constants::SceneName::FourPlayerMenu, "FourPlayerMenu"},
        {"GamePlay::DefaultAvatarUrl", Constants::GamePlay::DefaultAvatarUrl, "200"},
        {"GamePlaySolo::FriendDisplayName", Constants::GamePlaySolo::FriendDisplayName, "Friend"},
        {"GamePlaySolo::FriendAvatarUrl", Constants::GamePlaySolo::FriendAvatarUrl, "200"},
        {"GamePlaySoloState::Guessing", Constants::GamePlaySoloState::Guessing, "guessing"},
        {"GamePlaySoloState::Drawing", Constants::GamePlaySoloState::Drawing, "drawing"},
        {"GamePlayPartyVoiceState::Muted", Constants::GamePlayPartyVoiceState::Muted, "muted"},
        {"GamePlayPartyVoiceState::Unmuted", Constants::GamePlayPartyVoiceState::Unmuted, "unmuted"},
        {"GamePlayPartyVoiceState::NotEnabled", Constants::GamePlayPartyVoiceState::NotEnabled, "not_enabled"},
        {"GamePlayPartyVoiceState::Enabled", Constants::GamePlayPartyVoiceState::Enabled, "enabled"},
        {"PowerUp::Bomb", Constants::PowerUp::Bomb, "bombs"},
        {"PowerUp::Score2x", Constants::PowerUp::Score2x, "2xMultipliers"},
        {"PowerUp::ChangeGuess", Constants::PowerUp::ChangeGuess, "changeGuesses"},
        {"PowerUp::Color", Constants::PowerUp::Color, "colors"},
        {"CoinAction::RevealLetter", Constants::CoinAction::RevealLetter, "revealLetter"},
        {"AdRewardItemType::Bomb", Constants::AdRewardItemType::Bomb, "bombs"},
        {"AdRewardItemType::Score2x", Constants::AdRewardItemType::Score2x, "2xMultipliers"},
        {"AdRewardItemType::ChangeGuess", Constants::AdRewardItemType::ChangeGuess, "changeGuesses"},
        {"AdRewardItemType::Color", Constants::AdRewardItemType::Color, "colors"},
        {"AdRewardItemType::Coin", Constants::AdRewardItemType::Coin, "coins"},
        {"AdContentRating::NotSelected", Constants::AdContentRating::NotSelected, "NotSelected"},
        {"AdContentRating::Skipped", Constants::AdContentRating::Skipped, "skipped"},
        {"AdContentRating::G", Constants::AdContentRating::G, "G"},
        {"AdContentRating::PG", Constants::AdContentRating::PG, "PG"},
        {"AdContentRating::T", Constants::AdContentRating::T, "T"},
        {"AdContentRating::MA", Constants::AdContentRating::MA, "MA"},
        {"Strings::Open", Constants::Strings::Open, "Open"},
        {"Strings::Searching", Constants::Strings::Searching, "Searching..."},
        {"Strings::Loading", Constants::Strings::Loading, "Loading"},
        // Saved preference keys named beside the helpers that keep them.
        {"Utils::LastLogsUploadedTimeKey", Utils::LastLogsUploadedTimeKey, "lastLogsUploadedTime"},
        {"Utils::RecentlyUsedColorsKey", Utils::RecentlyUsedColorsKey, "recentlyUsedColors"},
        {"Logger::prefName", Logger::prefName, "logIndex"},
        {"Messages::SelectOpponentFirst", Constants::Messages::SelectOpponentFirst, "Select opponent first"},
        {"Messages::AlreadyGuessed", Constants::Messages::AlreadyGuessed, "Already guessed for that opponent"},
        {"Messages::CantUseChangeGuess", Constants::Messages::CantUseChangeGuess, "You haven't guessed yet"},
        {"Messages::UserKicked", Constants::Messages::UserKicked, "You were removed from the room"},
        {"Messages::NameMinLength", Constants::Messages::NameMinLength, "Name must be at least 2 characters long"},
        {"Messages::NameMaxLength", Constants::Messages::NameMaxLength, "Name can be at most 20 characters long"},
        {"Messages::InviteIdMinLength", Constants::Messages::InviteIdMinLength,
         "Invite ID must be at least 2 characters long"},
        {"Messages::RoomNameMaxLength", Constants::Messages::RoomNameMaxLength,
         "Room name cannot be more than 30 characters"},
        {"Messages::DailyReward", Constants::Messages::DailyReward, "Daily reward"},
        {"Messages::DailyRewardIsReady", Constants::Messages::DailyRewardIsReady, "Claim your reward now!"},
        {"Messages::DailyStreakAboutToEnd", Constants::Messages::DailyStreakAboutToEnd,
         "Your reward is about to expire. Claim now!"},
        {"Messages::AccountAlreadyExists", Constants::Messages::AccountAlreadyExists,
         "Account already exists. Please logout and login again with your #ACCOUNT# account."},
        {"Messages::AccountLinked", Constants::Messages::AccountLinked,
         "Account linked successfully. You got ##COINS## coins"},
        {"Messages::RoomWasDeleted", Constants::Messages::RoomWasDeleted, "Room was deleted by your opponent"},
        {"Messages::AlreadyPlayingTogether", Constants::Messages::AlreadyPlayingTogether,
         "You are already in a room together. Go to room?"},
        {"Messages::DeleteRoomConfirmation", Constants::Messages::DeleteRoomConfirmation,
         "Delete selected room? This cannot be undone.\nAre you sure?"},
        {"Messages::DeleteAccountConfirmation", Constants::Messages::DeleteAccountConfirmation,
         "This will delete all your game data permanently from all your devices.\nAre you sure?"},
        {"Messages::DeleteDrawingConfirmation", Constants::Messages::DeleteDrawingConfirmation, "Delete drawing?"},
        {"Messages::ThankYouForFeedback", Constants::Messages::ThankYouForFeedback,
         "Thank you for sending your feedback"},
        {"Messages::ThankYouRequestForRemovingBan", Constants::Messages::ThankYouRequestForRemovingBan,
         "Thank you for contacting us.\nWe have received your message and will get back to you soon."},
        {"Messages::TryAgain", Constants::Messages::TryAgain, "Something went wrong. Please try again"},
        {"Messages::ConfirmDrawingSubmit", Constants::Messages::ConfirmDrawingSubmit,
         "Are you sure you want to submit drawing?"},
        {"Messages::ExitGameConfirmation", Constants::Messages::ExitGameConfirmation,
         "Are you sure\nyou want to exit?"},
        {"Messages::NewAdminMessageAvailable", Constants::Messages::NewAdminMessageAvailable,
         "You have a new message available"},
        {"Messages::GoBackConfirmation", Constants::Messages::GoBackConfirmation, "Are you sure\nyou want to go back?"},
        {"Messages::InviteFriends", Constants::Messages::InviteFriends,
         "Friends make everything better!\n\nInvite friends?"},
        {"Messages::SoloOnlinePlayers", Constants::Messages::SoloOnlinePlayers,
         "Start a new public game with an online player!\n\nIf you don't want new game requests, disable "
         "them in settings"},
        {"Messages::AskToRate", Constants::Messages::AskToRate, "Would you like to rate us?"},
        {"Messages::MaintenanceGoingOn", Constants::Messages::MaintenanceGoingOn,
         "We are working on improving the game experience.\n\n Please check again in 10 minutes."},
        {"Messages::NotEnoughCoins", Constants::Messages::NotEnoughCoins, "Not enough coins. You can buy more in shop"},
        {"Messages::BuyBombsInShop", Constants::Messages::BuyBombsInShop, "Not enough bombs. Do you want to buy more?"},
        {"Messages::AreYouSure", Constants::Messages::AreYouSure, "Are you sure?"},
        {"Messages::ConfirmItemPurchase", Constants::Messages::ConfirmItemPurchase,
         "Are you sure you want to purchase this item?"},
        {"Messages::NoInternet", Constants::Messages::NoInternet, "Please check your internet connection"},
        {"Messages::ItemPurchased", Constants::Messages::ItemPurchased, "Item successfully purchased!"},
        {"Messages::GuessAllDrawings", Constants::Messages::GuessAllDrawings,
         "Please guess all drawings before continuing"},
        {"Messages::ConfirmSignOut", Constants::Messages::ConfirmSignOut, "Are you sure you want to sign out?"},
        {"Messages::PartyRoomDeleted", Constants::Messages::PartyRoomDeleted, "Room was deleted due to inactivity"},
        {"Messages::DeletePartyRoom", Constants::Messages::DeletePartyRoom,
         "This will delete the room for you.\nAre you sure?"},
        {"Messages::UpgradePartyRoom", Constants::Messages::UpgradePartyRoom, "Upgrade this room to premium?"},
        {"Messages::NoInboxMessages", Constants::Messages::NoInboxMessages,
         "There are no developer messages to display"},
        {"Messages::InviteFriendMessage", Constants::Messages::InviteFriendMessage,
         "Hey! Ready to unleash your inner artist? Let's draw together in {0}. Join me for some artistic fun! {1}"},
    };
    // EXPECT_EQ does not stop the loop, so one run reports all texts that differ. Without the name
    // in the message, a failure would show two strings but not which constant they belong to.
    for (const TextRow& row : rows)
        EXPECT_EQ(row.value, row.expected) << row.name;
}

// Integers, enum values and floats share this one shape by being widened to double. A double
// represents every 32-bit integer and every float exactly, so for the numbers in the table, up to
// 43200000, nothing is lost and no tolerance is needed.
struct NumberRow {
    // Printed on a failure only. It is the sole hint to the constant, because the widened value no
    // longer shows its type or enum.
    const char* name;
    double value;
    // Typed out as a number rather than taken from the constant, for the same reason as in
    // TextRow. For a float constant it must go through float first, as the brush thickness row
    // does.
    double expected;
};

// These values are exchanged or stored as bare numbers, so reordering an enum would give old data
// a new meaning while still compiling. Similar names do not share numbers: RoomType::None is 3
// while SoloRoomType::None is 0, PrivateCreated is 0 in one and 2 in the other, and
// GameMode::Unknown is -1 because 0 is already Multiplayer.
TEST(ConstantTextsTest, EveryCodeLimitAndEnumValueIsTheWireOne)
{
    using C = NumberRow;
    // The explicit cast is needed because a scoped enum does not convert to a number by itself. As
    // the parameter is auto, the same helper serves enums, integers and floats.
    auto n = [](auto value) { return static_cast<double>(value); };
    // The units differ between rows, so they must be read with the name: 43200000 milliseconds are
    // 12 hours, 360 minutes are 6 hours, and 21600 and 7200 seconds are 6 and 2 hours.
    // DefaultBrushThickness is expected as n(0.05f), because 0.05f widened to double is about
    // 0.0500000007 and would not equal 0.05. DrawingScaleRatio needs no such step, since 0.375 is
    // 3/8 and exact in binary. The 8 colours kept in the recent list are the limit that the tests
    // of AddToRecentlyUsedColors run into.
    const std::vector<NumberRow> rows = {
        C{"ErrorCodes::RoomWasDeleted", n(Constants::ErrorCodes::RoomWasDeleted), 20},
        C{"ErrorCodes::SuccessCodeMissing", n(Constants::ErrorCodes::SuccessCodeMissing), 2000},
        C{"ErrorCodes::CloudApiCallFailed", n(Constants::ErrorCodes::CloudApiCallFailed), 3000},
        C{"SignInModes::None", n(Constants::SignInModes::None), 0},
        C{"SignInModes::Google", n(Constants::SignInModes::Google), 1},
        C{"SignInModes::Facebook", n(Constants::SignInModes::Facebook), 2},
        C{"SignInModes::Email", n(Constants::SignInModes::Email), 3},
        C{"SignInModes::Phone", n(Constants::SignInModes::Phone), 4},
        C{"SignInModes::Guest", n(Constants::SignInModes::Guest), 5},
        C{"SignInModes::Apple", n(Constants::SignInModes::Apple), 6},
        C{"GameMode::Multiplayer", n(Constants::GameMode::Multiplayer), 0},
        C{"GameMode::Solo", n(Constants::GameMode::Solo), 1},
        C{"GameMode::Party", n(Constants::GameMode::Party), 2},
        C{"GameMode::Unknown", n(Constants::GameMode::Unknown), -1},
        C{"RoomType::PrivateCreated", n(Constants::RoomType::PrivateCreated), 0},
        C{"RoomType::PrivateJoined", n(Constants::RoomType::PrivateJoined), 1},
        C{"RoomType::Public", n(Constants::RoomType::Public), 2},
        C{"RoomType::None", n(Constants::RoomType::None), 3},
        C{"SoloRoomType::None", n(Constants::SoloRoomType::None), 0},
        C{"SoloRoomType::ActiveResumed", n(Constants::SoloRoomType::ActiveResumed), 1},
        C{"SoloRoomType::PrivateCreated", n(Constants::SoloRoomType::PrivateCreated), 2},
        C{"SoloRoomType::PrivateJoined", n(Constants::SoloRoomType::PrivateJoined), 3},
        C{"SoloRoomType::PublicJoined", n(Constants::SoloRoomType::PublicJoined), 4},
        C{"PartyJoinModes::None", n(Constants::PartyJoinModes::None), 0},
        C{"PartyJoinModes::JoinPublic", n(Constants::PartyJoinModes::JoinPublic), 1},
        C{"PartyJoinModes::CreateFreePrivate", n(Constants::PartyJoinModes::CreateFreePrivate), 2},
        C{"PartyJoinModes::CreatePremiumPrivate", n(Constants::PartyJoinModes::CreatePremiumPrivate), 3},
        C{"PartyJoinModes::JoinPrivateWithRoomCode", n(Constants::PartyJoinModes::JoinPrivateWithRoomCode), 4},
        C{"PartyJoinModes::JoinPrivateWithRoomId", n(Constants::PartyJoinModes::JoinPrivateWithRoomId), 5},
        C{"GamePlayAdType::None", n(Constants::GamePlayAdType::None), 0},
        C{"GamePlayAdType::Solo", n(Constants::GamePlayAdType::Solo), 1},
        C{"GamePlayAdType::Multiplayer", n(Constants::GamePlayAdType::Multiplayer), 2},
        C{"GamePlayAdType::Party", n(Constants::GamePlayAdType::Party), 3},
        C{"DefaultBrushThickness", n(Constants::DefaultBrushThickness), n(0.05f)},
        C{"NumColorsToKeepInRecentList", n(Constants::NumColorsToKeepInRecentList), 8},
        C{"MinColorsToUseRecentList", n(Constants::MinColorsToUseRecentList), 9},
        C{"DrawingScaleRatio", n(Constants::DrawingScaleRatio), 0.375},
        C{"NumFreeEmojis", n(Constants::NumFreeEmojis), 3},
        C{"MaxFreeAvatarId", n(Constants::MaxFreeAvatarId), 99},
        C{"GamePlay::ShowMyWordTime", n(Constants::GamePlay::ShowMyWordTime), 4},
        C{"GamePlay::ShowGuessCountdownTime", n(Constants::GamePlay::ShowGuessCountdownTime), 3},
        C{"GamePlay::DrawingTime", n(Constants::GamePlay::DrawingTime), 30},
        C{"GamePlay::GuessingTime", n(Constants::GamePlay::GuessingTime), 30},
        C{"GamePlay::WordsCount", n(Constants::GamePlay::WordsCount), 10},
        C{"GamePlay::MaxPlayersInRoom", n(Constants::GamePlay::MaxPlayersInRoom), 4},
        C{"GamePlay::BombWordsToRemove", n(Constants::GamePlay::BombWordsToRemove), 4},
        C{"GamePlaySolo::MaxWordLength", n(Constants::GamePlaySolo::MaxWordLength), 8},
        C{"GamePlaySolo::NumLettersForGuessing", n(Constants::GamePlaySolo::NumLettersForGuessing), 12},
        C{"GamePlaySolo::MinNudgeWaitTimeMins", n(Constants::GamePlaySolo::MinNudgeWaitTimeMins), 360},
        C{"GamePlaySolo::NumActiveRoomsToFetchInQuery", n(Constants::GamePlaySolo::NumActiveRoomsToFetchInQuery), 10},
        C{"GamePlaySolo::NumOnlinePlayersToShow", n(Constants::GamePlaySolo::NumOnlinePlayersToShow), 10},
        C{"GamePlaySolo::MinIndexForRecentPlayers", n(Constants::GamePlaySolo::MinIndexForRecentPlayers), 11},
        C{"GamePlaySolo::MaxIndexForRecentPlayers", n(Constants::GamePlaySolo::MaxIndexForRecentPlayers), 92},
        C{"GamePlaySolo::NumArtsToFetchInQuery", n(Constants::GamePlaySolo::NumArtsToFetchInQuery), 10},
        C{"Bots::IdLength", n(Constants::Bots::IdLength), 25},
        C{"Streak::EndingWarnTimeSecs", n(Constants::Streak::EndingWarnTimeSecs), 21600},
        C{"Streak::EndingWarnTimeFastSecs", n(Constants::Streak::EndingWarnTimeFastSecs), 7200},
        C{"Reward::CoinsForVideoAd", n(Constants::Reward::CoinsForVideoAd), 100},
        C{"Utils::LogsUploadIntervalMillis", n(Utils::LogsUploadIntervalMillis), 43200000},
    };
    // This is an exact comparison of doubles, which is sound only because both sides went through
    // the same widening. A constant computed at run time might need a tolerance instead.
    for (const NumberRow& row : rows)
        EXPECT_EQ(row.value, row.expected) << row.name;

    // The kinds of question popup, in their order: value i is the i-th name.
    const std::vector<const char*> popups = {
        "KickUser", "ConfirmItemPurchase", "GenericMessage", "AccountLinkFailed", "AccountLinkSuccess",
        "MaintenanceBreak", "UpdateAvailable", "RateUs", "InviteFriends", "ExitGame", "DrawingSubmitted",
        "DrawingSubmitting", "DrawingSubmittedFailed", "AlreadyInAsyncRoom", "DeleteAccount", "DeleteRoom",
        "DeleteSoloDrawing", "ReloadScene", "ConfirmAvatarPurchase", "SignOut", "DeletePartyDrawing",
        "ShowItemsShop", "LeavePartyRoom", "PartyRoomDeleteConfirmed", "UpgradePartyRoom", "LoadMainMenu",
        "ShowInbox", "ShowSettings", "AskForFreshLogin",
    };
    using P = Constants::PopupType;
    // The enumerators have to appear here in the same order as the names above, since the loop
    // uses the position both as the expected value and as the index of the name. KickUser must be
    // 0, ConfirmItemPurchase 1, and so on up to AskForFreshLogin at 28. A value inserted in the
    // middle of the enum shifts the later ones and makes them fail. One appended at the end is not
    // noticed, as C++ cannot count enumerators, so it has to be added to both lists by hand.
    const std::vector<P> values = {
        P::KickUser, P::ConfirmItemPurchase, P::GenericMessage, P::AccountLinkFailed, P::AccountLinkSuccess,
        P::MaintenanceBreak, P::UpdateAvailable, P::RateUs, P::InviteFriends, P::ExitGame, P::DrawingSubmitted,
        P::DrawingSubmitting, P::DrawingSubmittedFailed, P::AlreadyInAsyncRoom, P::DeleteAccount, P::DeleteRoom,
        P::DeleteSoloDrawing, P::ReloadScene, P::ConfirmAvatarPurchase, P::SignOut, P::DeletePartyDrawing,
        P::ShowItemsShop, P::LeavePartyRoom, P::PartyRoomDeleteConfirmed, P::UpgradePartyRoom, P::LoadMainMenu,
        P::ShowInbox, P::ShowSettings, P::AskForFreshLogin,
    };
    // This has to be an ASSERT: with fewer names than values, the loop below would read past the
    // end of popups. It also catches an entry added to one list and forgotten in the other, though
    // not two entries swapped in a single list.
    ASSERT_EQ(values.size(), popups.size());
    // A failure here names the first popup that moved and then each one shifted after it, so the
    // earliest message points to the place of the change. For example, an enumerator added before
    // RateUs would turn its 7 into 8, and all the later ones would be off by one as well.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(static_cast<int>(values[i]), static_cast<int>(i)) << popups[i];
}

} // namespace
