/*
 * These tests drive the shared SoundManager and judge it by the events AudioRecorder collects, so
 * no real sound is needed. Start() loads "Init", whose persistent shell carries the manager, and
 * runs a frame; after that Sound() gives the manager and Played() the recorded events in order.
 * The recorder's list keeps growing until it is cleared, so the indexes in the tests count the
 * plays since the last Clear(). Settings that matter at start-up have to be written before
 * Start().
 */
#include "ShellFixture.h"

#include "game/foundation/Config.h"
#include "game/foundation/SoundManager.h"

#include <gtest/gtest.h>

using namespace quillora;
using namespace foundationtest;

namespace {

class SoundManagerTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Scene("MainMenu", [](engine::GameObject& canvas, SceneHandler*) {
            auto& other = engine::GameObject::Create("MenuSound", canvas).AddComponent<SoundManager>();
            // The clip name differs from the persistent manager's "SfxClickSound", so a recorded
            // event tells whose clip was played.
            other.SfxClickSound = engine::AudioClip{"MenuClick", 0.1f};
        });
    }
    // Loads the start-up scene and runs the frame in which SoundManager starts.
    void Start()
    {
        Load("Init");
        app->RunFrames(1);
        ASSERT_NE(SoundManager::Instance(), nullptr);
    }
    // Dereferences the instance, so call it only after Start() has made one.
    static SoundManager& Sound() { return *SoundManager::Instance(); }
    static const std::vector<engine::AudioEvent>& Played() { return engine::AudioRecorder::Events(); }
};

TEST_F(SoundManagerTest, StartMakesALoopingMusicSourceAndAnEffectsSourceButNoMusic)
{
    Start();
    EXPECT_TRUE(Globals::IsSoundsInitialized);
    ASSERT_TRUE(Sound().musicAudio);
    ASSERT_TRUE(Sound().soundFx);
    EXPECT_TRUE(Sound().musicAudio->loop);
    EXPECT_FLOAT_EQ(Sound().MusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(Sound().SoundVolume(), 0.8f);
    EXPECT_FALSE(Sound().soundFx->mute);
    EXPECT_TRUE(Played().empty());
}

TEST_F(SoundManagerTest, EffectsPlayOnceAtTheirVolumeScale)
{
    Start();
    struct Case {
        std::function<void(SoundManager&)> play;
        const char* clip;
        float volume;  // what is heard: the source's 0.8 times the scale
    };
    // A plain effect is heard at 0.8 * 0.8 = 0.64. A factor passed to PlaySfx multiplies that
    // result instead of replacing the scale: 0.64 * 0.2 = 0.128.
    const Case cases[] = {
        {[](SoundManager& s) { s.PlayClickSound(); }, "SfxClickSound", 0.8f * 0.8f},
        {[](SoundManager& s) { s.PlayCoinsReceived(); }, "SfxCoinsReceived", 0.64f},
        {[](SoundManager& s) { s.PlayScoreIncremented(); }, "SfxScoreIncremented", 0.64f},
        {[](SoundManager& s) { s.PlayDoorBell(); }, "SfxDoorBell", 0.64f},
        {[](SoundManager& s) { s.PlayPop(); }, "SfxPop", 0.64f},
        {[](SoundManager& s) { s.PlaySfx(s.SfxCorrectGuess, 0.2f); }, "SfxCorrectGuess", 0.8f * 0.8f * 0.2f},
        {[](SoundManager& s) { s.PlaySfx(s.SfxDeleteDrawing); }, "SfxDeleteDrawing", 0.64f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // Empties the list so that this case's only event is at index 0.
        engine::AudioRecorder::Clear();
        c.play(Sound());
        ASSERT_EQ(Played().size(), 1u);
        EXPECT_EQ(Played()[0].clip, c.clip);
        EXPECT_EQ(Played()[0].source, "SoundFx");
        EXPECT_TRUE(Played()[0].oneShot);
        EXPECT_NEAR(Played()[0].volume, c.volume, 1e-6);
    }
    engine::AudioRecorder::Clear();
    // The scale follows the volume that was set: 0.5 * 0.5 = 0.25. A fixed scale of 0.8 would give
    // 0.4.
    Sound().SetSoundVolume(0.5f);
    Sound().PlayClickSound();
    EXPECT_NEAR(Played().at(0).volume, 0.25f, 1e-6);
}

TEST_F(SoundManagerTest, MissingClipPlaysNothing)
{
    Start();
    Sound().SfxUndo.reset();
    Sound().PlaySfx(Sound().SfxUndo);
    Sound().PlayMusic(std::nullopt);
    EXPECT_TRUE(Played().empty());
}

TEST_F(SoundManagerTest, SoundOffAtStartMutesEffectsUntilTheSwitchIsTurnedOn)
{
    // Must come before Start(), because the manager takes its initial mute from this setting.
    Config::SetIsSoundOn(false);
    Start();
    Sound().PlayClickSound();
    // A muted effect is still recorded, with volume 0, so the event index moves on with each
    // click.
    EXPECT_EQ(Played().at(0).volume, 0);
    Sound().UnmuteGameSounds();
    Sound().PlayClickSound();
    EXPECT_NEAR(Played().at(1).volume, 0.64f, 1e-6);
    Sound().MuteGameSounds();
    Sound().PlayClickSound();
    EXPECT_EQ(Played().at(2).volume, 0);
}

TEST_F(SoundManagerTest, GameMusicPlaysOnceAndAfterAMuteRestartsSilentUntilUnmuted)
{
    Start();
    Sound().PlayGameMusic();
    // The repeated call adds no event, since the music is already playing.
    Sound().PlayGameMusic();
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_EQ(Played()[0].clip, "GameMusic");
    EXPECT_EQ(Played()[0].source, "MusicAudio");
    EXPECT_TRUE(Played()[0].loop);
    EXPECT_FLOAT_EQ(Played()[0].volume, 0.5f);

    // Muting also clears isMusicPlaying, and the next PlayGameMusic() therefore makes a second
    // event instead of being ignored.
    Sound().MuteGameMusic();
    EXPECT_FALSE(Sound().isMusicPlaying);
    Sound().PlayGameMusic();
    ASSERT_EQ(Played().size(), 2u) << "restarted from the beginning";
    EXPECT_EQ(Played()[1].volume, 0) << "silent while muted";
    EXPECT_TRUE(Sound().isMusicPlaying);
    Sound().UnmuteGameMusic();
    EXPECT_FALSE(Sound().musicAudio->mute);
    EXPECT_TRUE(Sound().musicAudio->isPlaying());

    Sound().PlayClickSound();
    EXPECT_TRUE(Sound().musicAudio->isPlaying()) << "an effect plays over the music";
    EXPECT_EQ(Sound().musicAudio->clip->name, "GameMusic");
}

TEST_F(SoundManagerTest, MusicVolumeFollowsPlayAndMenusOnlyWhileMusicIsOn)
{
    Start();
    Sound().SetGamePlayMusicVolume();
    EXPECT_FLOAT_EQ(Sound().MusicVolume(), 0.1f);
    Sound().SetNormalMusicVolume();
    EXPECT_FLOAT_EQ(Sound().MusicVolume(), 0.5f);

    // The setting is changed after start-up and still counts: the volume stays at 0.5 instead of
    // dropping to 0.1.
    Config::SetIsMusicOn(false);
    Sound().SetGamePlayMusicVolume();
    EXPECT_FLOAT_EQ(Sound().MusicVolume(), 0.5f) << "entering play with music off leaves the volume";
}

TEST_F(SoundManagerTest, ALaterSoundManagerDoesNothingAndPlaysThroughTheFirst)
{
    Start();
    Sound().PlayGameMusic();
    SoundManager* first = SoundManager::Instance();
    Load("MainMenu");
    // Gives the scene's own SoundManager a frame in which to start, so the checks below see what
    // it does then.
    app->RunFrames(1);
    EXPECT_EQ(SoundManager::Instance(), first);
    EXPECT_TRUE(first->gameObject().scene()->IsPersistent());
    EXPECT_TRUE(first->musicAudio->isPlaying()) << "the music carries on across the load";

    auto* menu = Find("MenuSound")->GetComponent<SoundManager>();
    EXPECT_TRUE(Find("MenuSound")->children().empty()) << "no sources of its own";
    EXPECT_FALSE(menu->musicAudio);
    // The later manager supplies its own clip but plays it through the first one's effects source.
    // The event is at index 1 because the music took index 0.
    menu->PlayClickSound();
    ASSERT_EQ(Played().size(), 2u);
    EXPECT_EQ(Played()[1].clip, "MenuClick");
    EXPECT_EQ(Played()[1].source, "SoundFx");
}

} // namespace
