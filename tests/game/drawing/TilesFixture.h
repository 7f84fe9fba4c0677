#pragma once

#include "tests/game/foundation/RestFixture.h"

#include "game/account/CommonCloudApis.h"
#include "game/account/UserDetails.h"
#include "game/drawing/GuessingOptions.h"
#include "game/drawing/GuessingOptionsBase.h"
#include "game/foundation/Config.h"
#include "game/foundation/Constants.h"
#include "game/foundation/Globals.h"
#include "game/foundation/SceneHandler.h"
#include "game/foundation/Toast.h"
#include "game/scenes/AppShellRoot.h"
#include "game/scenes/GuessingOptionsTemplate.h"
#include "game/scenes/SceneShellTemplate.h"
#include "game/scenes/Widgets.h"

#include "engine/audio/AudioRecorder.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/json/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/db/Client.h"
#include "services/db/Core.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drawingtest {

// The letter tiles the way a guessing screen shows them: the REST harness (a loopback server as the REST API, the
// signed-in guest "uid-7"), the run-long objects (toast, sounds, the user record's UserDetails and CommonCloudApis)
// made once by "Boot", and the scene "Guessing" with its shell (question popup, toast container, a shop) and the
// parent "GuessingScreen" under which each test places a fresh keyboard. The user record on the server holds 100
// coins and 2 bombs; a letter reveal costs 25 coins. Every call the keyboard makes into a mode screen, the party
// calls or the ads manager is recorded in `calls`.
class TilesTest : public foundationtest::RestTest {
protected:
    void SetUp() override
    {
        RestTest::SetUp();
        if (HasFatalFailure())
            return;
        engine::AudioRecorder::Clear();
        RecordScreens();
        for (const char* endpoint : {"coinAction", "powerUpUsed", "updateDeviceId"})
            server.On(std::string("/api/user/uid-7/") + endpoint, testsupport::Reply{200, kOk, "application/json", {}});
        SetMetadata(R"({"coinAction": {"revealLetter": 25}})");
        quillora::Config::SetIsRegisteredUser(true);

        engine::SceneManager::Register("Boot", [](engine::Scene& scene) {
            quillora::scenes::BuildAppShellRoot(scene);
            auto& account = scene.CreateRoot("Account");
            account.AddComponent<quillora::UserDetails>();
            account.AddComponent<quillora::CommonCloudApis>();
        });
        engine::SceneManager::Register("Guessing", [](engine::Scene& scene) {
            engine::GameObject& canvas = scene.CreateRoot("Canvas");
            canvas.AddComponent<engine::Canvas>();
            canvas.transform().SetStretch();
            quillora::scenes::Widgets::Stretched(canvas, "GuessingScreen");
            auto* shell = quillora::scenes::BuildSceneShell(canvas).GetComponent<quillora::SceneHandler>();
            auto& shop = quillora::scenes::Widgets::Stretched(canvas, "Shop");
            shop.SetActive(false);
            shell->GoShop = shop;
        });
        app->LoadScene("Boot");
        app->LoadScene("Guessing");
        SetRecord(R"({"coins": 100, "bombs": 2})");
        app->RunUntil([] { return quillora::Globals::MyUser.Coins == 100; }, 5, "the user record");
    }

    void TearDown() override
    {
        quillora::GuessingOptionsBase::ResetScreens();
        engine::AudioRecorder::Clear();
        RestTest::TearDown();
    }

    static constexpr const char* kOk = R"({"success":0,"data":{}})";

    static void SetMetadata(std::string_view json)
    {
        quillora::Globals::Metadata = std::make_shared<const engine::Json>(engine::Json::parse(json));
    }

    // The server writes the player's record; UserDetails copies it into Globals::MyUser on the next frames.
    void SetRecord(std::string_view json)
    {
        auto& core = dynamic_cast<services::db::Client&>(app->Db()).GetCore();
        ASSERT_TRUE(core.AdminSet("/users/uid-7", engine::Json::parse(json)).ok());
        app->RunFrames(2);
    }

    // A fresh keyboard for the solo room "solo-1" or the current party round, as a guessing screen makes it.
    void StartSolo(std::string word, std::string letters)
    {
        quillora::Globals::CurrentGameMode = quillora::Constants::GameMode::Solo;
        quillora::Globals::SoloRoomDetails.RoomId = "solo-1";
        quillora::Globals::SoloRoomDetails.WordToGuess = std::move(word);
        soloLetters = std::move(letters);
        ShowKeyboard();
    }
    void StartParty(std::optional<std::string> word, std::optional<std::string> letters)
    {
        quillora::Globals::CurrentGameMode = quillora::Constants::GameMode::Party;
        quillora::Globals::PartyRoomDetails.RoomId = "party-3";
        quillora::Globals::PartyCurrentRound.WordToGuess = std::move(word);
        quillora::Globals::PartyCurrentRound.LettersForGuessing = std::move(letters);
        ShowKeyboard();
    }
    // Replaces the keyboard on screen, if any, and lets the layout place the new one.
    void ShowKeyboard()
    {
        engine::GameObject* screen = Find("GuessingScreen");
        ASSERT_NE(screen, nullptr);
        if (engine::GameObject* old = Find("GuessingOptions"))
            engine::Destroy(*old);
        app->RunFrames(1);
        engine::Instantiate(quillora::scenes::BuildGuessingOptions, *screen);
        app->RunFrames(1);
    }

    static engine::GameObject* Find(const std::string& name) { return engine::GameObject::Find(name); }
    static bool Shown(const std::string& name) { return Find(name) != nullptr; }
    static quillora::GuessingOptions& Tiles() { return *quillora::GuessingOptions::Instance(); }

    void TapTile(int tile) { app->Click("BtnLetter" + std::to_string(tile)); }
    void TapSlot(int slot) { app->Click("BtnAnswerLetter" + std::to_string(slot)); }
    // Taps, for each letter, the first tile that shows it.
    void Spell(std::string_view word)
    {
        for (char letter : word) {
            int tile = 0;
            while (tile < 12 && TileText(tile) != std::string(1, letter))
                ++tile;
            ASSERT_LT(tile, 12) << "no tile shows " << letter << " in " << TilesShown();
            TapTile(tile);
        }
    }

    std::string TileText(int tile) const { return app->TextOf("TextLetterButton" + std::to_string(tile)); }
    // The 12 tiles as shown, "." for an empty one.
    std::string TilesShown() const
    {
        std::string out;
        for (int tile = 0; tile < 12; ++tile) {
            const std::string text = TileText(tile);
            out += text.empty() ? "." : text;
        }
        return out;
    }
    // The slots on screen, "_" for a free one.
    std::string SlotsShown() const
    {
        std::string out;
        for (int slot = 0; slot < 8; ++slot) {
            if (!Shown("BtnAnswerLetter" + std::to_string(slot)))
                continue;
            const std::string text = app->TextOf("TextAnswerLetter" + std::to_string(slot));
            out += text.empty() ? "_" : text;
        }
        return out;
    }
    static engine::Color SlotTextColor(int slot)
    {
        return Find("TextAnswerLetter" + std::to_string(slot))->GetComponent<engine::Text>()->color;
    }
    static engine::Color SlotBackground(int slot)
    {
        return Find("BtnAnswerLetter" + std::to_string(slot))->GetComponent<engine::Image>()->color;
    }
    static engine::Color AnswerRowColor()
    {
        return Find("ContainerAnswerSection")->GetComponent<engine::Image>()->color;
    }
    // The slots locked by a reveal, as shown: "1" where the letter has the revealed colour.
    static std::string LockedSlots(int wordLength)
    {
        std::string out;
        for (int slot = 0; slot < wordLength; ++slot)
            out += SlotTextColor(slot) == Tiles().ColorRevealedLetter ? "1" : "0";
        return out;
    }

    std::string ToastShown() const { return app->TextOf("TextToast"); }

    // How often that clip played, and the volume of its last play.
    static int Played(std::string_view clip)
    {
        int n = 0;
        for (const auto& e : engine::AudioRecorder::Events())
            n += e.clip == clip;
        return n;
    }
    static float LastVolume(std::string_view clip)
    {
        float volume = -1;
        for (const auto& e : engine::AudioRecorder::Events())
            if (e.clip == clip)
                volume = e.volume;
        return volume;
    }

    int CallCount(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }

    std::vector<std::string> calls;
    std::optional<std::string> soloLetters;

private:
    void RecordScreens()
    {
        auto& s = quillora::GuessingOptionsBase::Screens;
        quillora::GuessingOptionsBase::ResetScreens();
        s.SoloLettersForGuessing = [this] { return soloLetters; };
        s.SoloSubmitGuess = [this] { calls.push_back("SoloSubmitGuess"); };
        s.SoloShowEmojis = [this] { calls.push_back("SoloShowEmojis"); };
        s.SoloShowCoinsChangedAnimation = [this](int amount) {
            calls.push_back("SoloShowCoinsChangedAnimation " + std::to_string(amount));
        };
        s.PartyMarkAnswerGuessed = [this] { calls.push_back("PartyMarkAnswerGuessed"); };
        s.PartySubmitGuess = [this](const std::string& answer) { calls.push_back("PartySubmitGuess " + answer); };
        s.PartyShowEmojis = [this] { calls.push_back("PartyShowEmojis"); };
    }
};

} // namespace drawingtest
