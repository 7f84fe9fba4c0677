/*
 * Plays the word choice screen as a player would, by taps and typing, and checks what is sent as
 * selectWord and which screen follows. Enter() opens a room that has no word yet, which is what
 * brings this screen up. A test sets the server's reply with Api() before it confirms a word, then
 * reads the request's data, the toast and the shown container. An accepted word leads on to the
 * drawing screen, a refused one leaves the choice open.
 */
#include "tests/game/solo/SoloScreensFixture.h"

#include "game/modes/solo/SoloSelectWord.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/InputField.h"

namespace solotest {
namespace {

using quillora::SoloSelectWord;

class SoloWordChoiceTest : public SoloScreensTest {
protected:
    void Enter(const std::string& type = "private", const std::string& words = R"(["CAT","DOG","OWL","BEE","FOX","ANT"])")
    {
        // roomType and words are already in RoomRecord, so these later copies replace them. The
        // empty wordToGuess keeps the room at the word choice.
        EnterRoom(RoomRecord(R"(,"wordToGuess":"","roomType":")" + type + R"(","words":)" + words));
        ASSERT_EQ(ShownContainer(), "ContainerSelectWords");
        app->Advance(1.7);
    }
    static SoloSelectWord& Screen()
    {
        return *quillora::SoloGamePlayHandler::Instance()->GoContainerSelectWords->GetComponent<SoloSelectWord>();
    }
    std::vector<std::string> WordsShown() const
    {
        return {app->TextOf("TextWordOption1"), app->TextOf("TextWordOption2"), app->TextOf("TextWordOption3")};
    }
    void TypeOwnWord(const std::string& text)
    {
        Screen().BtnMakeYourOwnWordClicked();
        app->RunFrames(1);
        // Clears what an earlier call left in the field, so that the typed text is not appended to
        // it.
        Screen().InputOwnWord->SetText("");
        app->Click("InputOwnWord");
        app->Type(text);
    }
};

TEST_F(SoloWordChoiceTest, OnlyLettersGoIntoTheOwnWord)
{
    Enter();
    // The 4 and the exclamation mark are dropped one by one as they are typed, which leaves "ct".
    TypeOwnWord("c4t!");
    EXPECT_EQ(Screen().InputOwnWord->text(), "ct");
    // Pasted text goes in whole, and loses what is not a letter.
    Screen().InputOwnWord->SetText("d-o g", true);
    EXPECT_EQ(Screen().InputOwnWord->text(), "dog");
}

TEST_F(SoloWordChoiceTest, AnOwnWordOfThreeToEightLettersIsSentUpperCasedAndDrawnAsTyped)
{
    Enter();
    // Two and nine letters, one step outside each end of the allowed three to eight.
    for (const char* text : {"ab", "elephants"}) {
        SCOPED_TRACE(text);
        TypeOwnWord(text);
        app->Click("BtnSubmitOwnWord");
        Settle();
        EXPECT_TRUE(Toasted("Pick a word that has between 3 to 8 letters!"));
        EXPECT_TRUE(ApiRequests("room1", "selectWord").empty());
    }
    Api("room1", "selectWord", R"({"success":0,"data":{}})");
    TypeOwnWord("Cat");
    app->Click("BtnSubmitOwnWord");
    Settle();
    // An own word has no place in the room's list, hence position -1.
    EXPECT_EQ(LastData("selectWord"), *engine::ParseJson(R"({"wordToGuess":"CAT","isCustomWord":true,"selectedWordPos":-1})"));
    // Only the request is upper-cased; the room keeps the spelling that was typed.
    EXPECT_EQ(Room().WordToGuess, "Cat");
    auto debits = PathRequests("/api/user/" + std::string(kOwnUid) + "/powerUpUsed");
    // One debit in all, so the two rejected words above cost nothing.
    ASSERT_EQ(debits.size(), 1u);
    EXPECT_NE(debits[0].body.find("\"changeGuesses\""), std::string::npos);
    EXPECT_EQ(ShownContainer(), "ContainerDrawingPhase");
}

TEST_F(SoloWordChoiceTest, NewWordsPageRoundWithoutLimit)
{
    struct Case {
        const char* words;
        std::vector<std::vector<std::string>> pages;
    };
    // A page is three words. With six words the second tap wraps back to the first page; with
    // three the next page is the same one again.
    for (const Case& c : {Case{R"(["CAT","DOG","OWL","BEE","FOX","ANT"])",
                               {{"BEE", "FOX", "ANT"}, {"CAT", "DOG", "OWL"}, {"BEE", "FOX", "ANT"}}},
                          Case{R"(["CAT","DOG","OWL"])", {{"CAT", "DOG", "OWL"}, {"CAT", "DOG", "OWL"}}}}) {
        SCOPED_TRACE(c.words);
        Enter("private", c.words);
        EXPECT_EQ(WordsShown(), (std::vector<std::string>{"CAT", "DOG", "OWL"}));
        for (const auto& page : c.pages) {
            app->Click("BtnGetNewWords");
            app->Advance(2);
            EXPECT_EQ(WordsShown(), page);
        }
        EXPECT_TRUE(ApiRequests("room1", "selectWord").empty());
    }
}

TEST_F(SoloWordChoiceTest, AChosenWordIsSentWithItsPlaceAndASecondTapWaits)
{
    Enter();
    app->Click("BtnGetNewWords");
    app->Advance(2);
    app->Click("BtnWord2");
    EXPECT_TRUE(Shown("ImageWordSelectedTick2"));
    EXPECT_FALSE(Shown("ImageWordSelectedTick1"));
    // Holding the reply keeps the first request under way, so the direct second confirm arrives
    // while it is still unanswered. Only one request may come of both.
    server.Hold("/api/asyncRooms/room1/selectWord");
    Api("room1", "selectWord", R"({"success":0,"data":{}})");
    app->Click("BtnConfirmWord");
    Screen().ConfirmWordSelected();
    app->Advance(1.1);
    EXPECT_TRUE(SpinnerShown());
    server.Release("/api/asyncRooms/room1/selectWord");
    Settle();
    app->Advance(0.3);
    auto sent = ApiRequests("room1", "selectWord");
    ASSERT_EQ(sent.size(), 1u);
    // One page on, the slots show BEE, FOX and ANT. The second slot is therefore 3 + 1 = 4 in the
    // whole list, counted from zero.
    EXPECT_EQ(LastData("selectWord"), *engine::ParseJson(R"({"wordToGuess":"FOX","isCustomWord":false,"selectedWordPos":4})"));
    EXPECT_EQ(Room().WordToGuess, "FOX");
    EXPECT_EQ(ShownContainer(), "ContainerDrawingPhase");
}

TEST_F(SoloWordChoiceTest, ConfirmingWithoutAChoiceOnlyAsks)
{
    Enter();
    app->Click("BtnConfirmWord");
    EXPECT_TRUE(Toasted("Select a word to draw before continuing."));
    EXPECT_TRUE(ApiRequests("room1", "selectWord").empty());
}

TEST_F(SoloWordChoiceTest, OnlyAPrivateRoomOffersAnOwnWord)
{
    for (const auto& [type, offered] : {std::pair{"public", false}, std::pair{"private", true}}) {
        SCOPED_TRACE(type);
        Enter(type);
        EXPECT_EQ(Shown("BtnDrawYourOwnWord"), offered);
    }
}

TEST_F(SoloWordChoiceTest, ARefusedChoicePutsTheWordButtonsBackForAnotherTry)
{
    Enter();
    std::vector<engine::Vec3> before;
    // Slots count from 1 and the saved positions from 0, hence slot - 1 in the comparison below.
    for (int slot = 1; slot <= 3; ++slot)
        before.push_back(Screen().GoWordButtons[slot]->transform().localPosition());
    // A success value other than 0 is a refusal here, and its reason is the text that gets
    // toasted.
    Api("room1", "selectWord", R"({"success":2,"data":{"reason":"Word taken"}})");
    app->Click("BtnWord3");
    app->Click("BtnConfirmWord");
    app->Advance(1.5);
    EXPECT_TRUE(Toasted("Word taken"));
    EXPECT_EQ(ShownContainer(), "ContainerSelectWords");
    for (int slot = 1; slot <= 3; ++slot) {
        SCOPED_TRACE(slot);
        const auto& button = Screen().GoWordButtons[slot]->transform();
        EXPECT_FLOAT_EQ(button.localScale.x, 1);
        EXPECT_FLOAT_EQ(button.localPosition().x, before[slot - 1].x);
        EXPECT_FLOAT_EQ(button.localPosition().y, before[slot - 1].y);
    }
    EXPECT_FALSE(Screen().canMoveToNextScreen);
    Api("room1", "selectWord", R"({"success":0,"data":{}})");
    app->Click("BtnWord1");
    app->Click("BtnConfirmWord");
    app->Advance(1.5);
    // The second request shows that a refusal also lifts the block on repeated confirms.
    EXPECT_EQ(ApiRequests("room1", "selectWord").size(), 2u);
    EXPECT_EQ(ShownContainer(), "ContainerDrawingPhase");
}

} // namespace
} // namespace solotest
