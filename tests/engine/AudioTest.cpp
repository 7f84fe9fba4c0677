/*
 * Checks when an AudioSource counts as playing and which events it leaves in AudioRecorder. The
 * recorder is shared by the whole process, so the fixture clears it before building a scene with
 * one source.
 */
#include "EngineFixture.h"

#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"

using namespace engine;
using namespace enginetest;

namespace {

class AudioTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AudioRecorder::Clear();
        SceneManager::Register("A", [this](Scene& s) { source = &s.CreateRoot("Music").AddComponent<AudioSource>(); });
        SceneManager::LoadScene("A");
        Frames(1);
    }
    // Filled in by the scene builder and owned by the scene, so it is usable only once SetUp has
    // loaded the scene.
    AudioSource* source = nullptr;
    AudioClip song{"song", 0.5f};
    AudioClip click{"click", 0.1f};
};

TEST_F(AudioTest, NonLoopingClipStopsAfterItsLengthLoopingDoesNot)
{
    source->clip = &song;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Enough frames to pass the song's 0.5 seconds; the looping run below lasts almost four times
    // as long.
    Frames(31);
    EXPECT_FALSE(source->isPlaying());
    source->loop = true;
    source->Play();
    Frames(120);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OneShotsOverlapAndKeepTheClipAndVolumesAreRecorded)
{
    source->clip = &song;
    source->volume = 0.5f;
    source->Play();
    source->PlayOneShot(click, 0.5f);
    source->PlayOneShot(click);
    EXPECT_EQ(source->clip, &song);
    ASSERT_EQ(AudioRecorder::Events().size(), 3u);
    EXPECT_EQ(AudioRecorder::Events()[0].clip, "song");
    // A one-shot's own volume is multiplied by the source's: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(AudioRecorder::Events()[1].volume, 0.25f);
    EXPECT_TRUE(AudioRecorder::Events()[2].oneShot);
}

TEST_F(AudioTest, SourceOnInactiveObjectDoesNotPlay)
{
    source->clip = &song;
    source->gameObject().SetActive(false);
    source->Play();
    source->PlayOneShot(click);
    EXPECT_TRUE(AudioRecorder::Events().empty());
    EXPECT_FALSE(source->isPlaying());
    // One problem for each of the two refused calls.
    EXPECT_EQ(problems.size(), 2u);
}

} // namespace
