#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <optional>

namespace quillora {

// The game's music and sound effects for the whole run: one looping music source, louder in menus than in play,
// and one effects source, each muted by its saved switch. The first SoundManager to start becomes Instance and
// makes the two sources; it must sit on an object that survives scene loads. A later one does nothing itself, and
// every play operation, whichever SoundManager it is called on, plays that object's clip through Instance's
// sources.
class SoundManager : public engine::Component {
public:
    // Clips, scene data; a missing clip plays nothing.
    std::optional<engine::AudioClip> GameMusic;
    std::optional<engine::AudioClip> SfxClickSound;
    std::optional<engine::AudioClip> SfxCoinsReceived;
    std::optional<engine::AudioClip> SfxScoreIncremented;
    std::optional<engine::AudioClip> SfxDoorBell;
    // A wrong answer on the letter tiles.
    std::optional<engine::AudioClip> SfxIncorrectGuess;
    // A right answer; played with volume 0.2.
    std::optional<engine::AudioClip> SfxCorrectGuess;
    // A drawing cleared after a question.
    std::optional<engine::AudioClip> SfxDeleteDrawing;
    std::optional<engine::AudioClip> SfxUndo;
    // Each item of a staggered entrance.
    std::optional<engine::AudioClip> SfxPop;

    // Made by Instance when it starts: the music source loops, the effects source plays at 0.8.
    engine::Ref<engine::AudioSource> musicAudio;
    engine::Ref<engine::AudioSource> soundFx;

    float normalMusicVolume = 0.5f;
    float gamePlayMusicVolume = 0.1f;
    // The game music was started and not muted since.
    bool isMusicPlaying = false;

    static SoundManager* Instance() { return instance_; }

    ~SoundManager() override;
    void Start() override;
    void OnDestroy() override;

    // Plays GameMusic unless it is already playing.
    void PlayGameMusic();
    void MuteGameMusic();
    void UnmuteGameMusic();
    // Quieter during play, louder in menus; nothing while music is switched off.
    void SetGamePlayMusicVolume();
    void SetNormalMusicVolume();
    // Makes the clip the music and plays it from the start, looping. The music source keeps its own volume.
    void PlayMusic(const std::optional<engine::AudioClip>& clip);
    void PlayMusic(const std::optional<engine::AudioClip>& clip, float volume);
    // The music source's volume; 0 when there is none.
    float MusicVolume() const;
    void SetMusicVolume(float volume);

    // Once, over whatever plays, at the volume scale SoundVolume, or SoundVolume x volume when volume is not 0.
    void PlaySfx(const std::optional<engine::AudioClip>& clip);
    void PlaySfx(const std::optional<engine::AudioClip>& clip, float volume);
    void PlayClickSound();
    void PlayCoinsReceived();
    void PlayScoreIncremented();
    void PlayDoorBell();
    void PlayPop();
    void MuteGameSounds();
    void UnmuteGameSounds();
    // The effects source's volume; 0 when there is none.
    float SoundVolume() const;
    void SetSoundVolume(float volume);

private:
    static constexpr float kEffectsVolume = 0.8f;

    enum class Channel { Music, Effects };
    // Instance's sources; null while there is none.
    static engine::AudioSource* MusicSource();
    static engine::AudioSource* EffectsSource();
    void PlaySound(const std::optional<engine::AudioClip>& clip, Channel channel, float volume);

    // The clip the music source points at, owned here so that it outlives the caller's copy.
    std::optional<engine::AudioClip> currentMusic_;
    static inline SoundManager* instance_ = nullptr;
};

} // namespace quillora
