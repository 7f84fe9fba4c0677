/*
 * Checks the popup that sells turns: what it shows, which presses it refuses without asking the
 * server, what a purchase sends and when the popup closes. Open puts the player's turns into the
 * shared Globals::MyUser and activates the popup, a test presses a button by calling its handler,
 * Settle lets requests finish, and Bought counts those that reached the server. The popup goes on
 * reading the same record while it is open, so a test plays a server update by changing that
 * record.
 */
#include "AdsFixture.h"

#include "engine/json/JsonView.h"
#include "engine/ui/Text.h"
#include "game/scenes/Widgets.h"

using namespace quillora;
using accounttest::AdsTest;

namespace {

class TurnsTest : public AdsTest {
protected:
    void SetUp() override
    {
        AdsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the lines below would go on with a TurnsManager that may not exist.
        if (HasFatalFailure())
            return;
        TurnsMetadata::MaxCount = 5;
        TurnsMetadata::Pack0Count = 2;
        TurnsMetadata::Pack1Count = 5;
        TurnsMetadata::Pack1Cost = 100;
        TurnsMetadata::Pack2Cost = 300;
        TurnsMetadata::Pack3Cost = 900;
        TurnsMetadata::Pack3Validity = "7 days";
        popup = TurnsManager::Instance();
        // The popup is switched off before its fields are filled, so that the first Open activates
        // it with its labels and options in place.
        popup->gameObject().SetActive(false);
        auto label = [&](const char* name) {
            return engine::Ref<engine::Text>(&scenes::Widgets::AddText(
                scenes::Widgets::Panel(popup->gameObject(), name, {0.5f, 0.5f}, {0, 0}, {300, 80}), "", 30,
                engine::Color::white));
        };
        popup->TextCurrentCanvasCount = label("TextCurrentCanvasCount");
        popup->TextRefillTime = label("TextRefillTime");
        popup->TextPack0Count = label("TextPack0Count");
        popup->TextPack1Count = label("TextPack1Count");
        popup->TextPack3Validity = label("TextPack3Validity");
        popup->GoOptionRefillAllCanvases =
            scenes::Widgets::Panel(popup->gameObject(), "OptionRefillAll", {0.5f, 0.5f}, {0, 0}, {10, 10});
        popup->GoOptionBuyInfiniteTurns =
            scenes::Widgets::Panel(popup->gameObject(), "OptionBuyInfinite", {0.5f, 0.5f}, {0, 0}, {10, 10});
        // 150 coins lie between the price of pack 1 (100) and that of pack 2 (300), so one can be
        // paid for and the other cannot.
        Globals::MyUser.Coins = 150;
    }
    void Open(TurnDetails turns)
    {
        // The record is written before the activation, so the popup's first frame already draws
        // these turns. If the popup is still open, SetActive(true) changes nothing and only the
        // record is new.
        Globals::MyUser.Turns = turns;
        popup->gameObject().SetActive(true);
        app->RunFrames(1);
    }
    size_t Bought() const { return RequestsTo("/user/uid-7/buyTurn").size(); }
    TurnsManager* popup = nullptr;
};

TEST_F(TurnsTest, ThePopupShowsThePacksAndTheAllowance)
{
    // No turns left, a refill time stamp of 1, which is long past, and no infinite turns.
    Open({0, 1, false});
    EXPECT_EQ(popup->TextPack0Count->text(), "2");
    EXPECT_EQ(popup->TextPack1Count->text(), "5");
    EXPECT_EQ(popup->TextPack3Validity->text(), "7 days");
    EXPECT_EQ(popup->TextCurrentCanvasCount->text(), "0");
    EXPECT_EQ(popup->TextRefillTime->text(), "") << "a refill time in the past";
    EXPECT_TRUE(popup->GoOptionRefillAllCanvases->activeSelf());

    // Nobody reopens the popup here: it has to notice the new record by itself, and 2.1 s is just
    // past the 2 s it is given.
    Globals::MyUser.Turns = {0, 0, true};
    app->Advance(2.1);
    EXPECT_EQ(popup->TextCurrentCanvasCount->text(), Constants::SymbolInfinite);
    EXPECT_EQ(popup->TextRefillTime->text(), "Full");
    EXPECT_FALSE(popup->GoOptionBuyInfiniteTurns->activeSelf()) << "gone within 2 s";
    Globals::MyUser.Turns = {0, 0, false};
    app->Advance(2.1);
    EXPECT_FALSE(popup->GoOptionBuyInfiniteTurns->activeSelf()) << "never shown again while open";
}

TEST_F(TurnsTest, AtMaxNothingIsSentAndTheCoinCheckComesFirst)
{
    // 5 turns equal MaxCount. Pack 1 and the ad are therefore refused with the toast, while pack 2
    // costs 300 against 150 coins and stops at the coin check, which runs before the one for the
    // maximum.
    Open({5, 0, false});
    const struct {
        const char* what;
        std::function<void(TurnsManager&)> press;
        const char* toast;
        bool notEnoughCoins;
    } cases[] = {
        {"pack 1, affordable", [](TurnsManager& t) { t.BtnBuyPack1Clicked(); }, "Already at max", false},
        {"the ad", [](TurnsManager& t) { t.BtnBuyWithAdClicked(); }, "Already at max", false},
        {"pack 2, too dear", [](TurnsManager& t) { t.BtnBuyPack2Clicked(); }, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away what the previous row left behind, so that its popup or its toast cannot
        // pass for the answer to this press.
        SceneHandler::Instance()->HidePopupNotEnoughCoins();
        app->Advance(5);
        c.press(*popup);
        app->RunFrames(1);
        if (c.toast) {
            EXPECT_EQ(ToastShown(), c.toast);
        }
        EXPECT_EQ(Shown("PopupNotEnoughCoins"), c.notEnoughCoins);
    }
    // A request still on its way would be missed by the count, so a count of 0 means something
    // only after Settle.
    Settle();
    EXPECT_EQ(Bought(), 0u);
}

TEST_F(TurnsTest, ACoinPackIsBoughtInTheBodyOrderAndARefusalKeepsThePopup)
{
    // The room id set here must be gone after the successful purchases further down.
    Globals::TurnJoinPending.Set(Constants::GameMode::Unknown, "room-1", std::nullopt, Constants::RoomType::None);
    Open({2, 0, false});
    // The refusal comes with HTTP status 200. The body's success value decides: 1 is a refusal
    // whose reason becomes the toast, while the 0 in kOk is a success.
    server.On("/api/user/uid-7/buyTurn", testsupport::Reply{
                                            200, R"({"success":1,"data":{"reason":"Not enough coins"}})",
                                            "application/json", {}});
    popup->BtnBuyPack1Clicked();
    Settle();
    ASSERT_EQ(Bought(), 1u);
    const engine::Json body = Body(RequestsTo("/user/uid-7/buyTurn")[0]);
    // The keys are collected in the order in which they were sent, because the test fixes that
    // order too; sorted by name, "extra" would come first.
    std::vector<std::string> keys;
    for (const auto& item : body.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"paymentMode", "pack", "extra", "gameMode"}));
    EXPECT_EQ(body["paymentMode"], "coins");
    EXPECT_EQ(body["pack"], "pack1");
    EXPECT_EQ(body["gameMode"], "unknown");
    EXPECT_EQ(ToastShown(), "Not enough coins");
    EXPECT_TRUE(popup->gameObject().activeSelf());

    // Success hides the popup only when the record at that moment is full.
    const struct {
        // Against a maximum of 5, a count of 3 keeps the popup open and 5 closes it. Infinite
        // turns count as full even with a count of 0.
        TurnDetails atReply;
        bool hides;
    } cases[] = {{{3, 0, false}, false}, {{5, 0, false}, true}, {{0, 0, true}, true}};
    server.On("/api/user/uid-7/buyTurn", testsupport::Reply{200, kOk, "application/json", {}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atReply.Count);
        Open({2, 0, false});
        popup->BtnBuyPack1Clicked();
        // The record changes after the press and before the reply is handled. The popup has to
        // judge by what it finds then, not by the 2 turns it had at the press.
        Globals::MyUser.Turns = c.atReply;
        Settle();
        EXPECT_EQ(popup->gameObject().activeSelf(), !c.hides);
        EXPECT_FALSE(Globals::TurnJoinPending.RoomId.has_value());
        app->Advance(5);
    }
}

TEST_F(TurnsTest, TheAdPackWaitsForTheRewardAndThenBuysPackZero)
{
    Open({2, 0, false});
    // No ads are running yet, so the press is refused, and the flag must stay clear because there
    // is no reward it could belong to.
    popup->BtnBuyWithAdClicked();
    EXPECT_EQ(ToastShown(), "Ad not available. Please try again later.");
    EXPECT_FALSE(Globals::IsAdForBuyingCanvas);
    StartAds();
    popup->BtnBuyWithAdClicked();
    EXPECT_TRUE(Globals::IsAdForBuyingCanvas);
    EXPECT_EQ(Bought(), 0u) << "nothing before the reward";
    app->Advance(1);
    Settle();
    ASSERT_EQ(Bought(), 1u);
    EXPECT_EQ(Body(RequestsTo("/user/uid-7/buyTurn")[0])["pack"], "pack0");
    // The reward is spent through buyTurn alone; a second report as adWatched would announce the
    // same ad twice.
    EXPECT_TRUE(RequestsTo("/user/uid-7/adWatched").empty());
}

} // namespace
