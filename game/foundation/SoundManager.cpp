/*
 * Plays music and effects through two audio sources that belong to the first manager started.
 * Start creates them, and the static accessors give them to every other method, so calls do
 * nothing before that or once the manager is gone. PlaySound is the common path: music replaces
 * the source's clip, while effects are played as one-shots. Clips and volume settings come from
 * the manager that was called, but playback state is kept on the shared instance.
 */
#include "game/foundation/SoundManager.h"

#include "engine/core/GameObject.h"
#include "game/foundation/Config.h"
#include "game/foundation/Globals.h"

namespace quillora {

// The comparison matters because a later manager, which never became the instance, may go first
// and must leave the working one registered.
SoundManager::~SoundManager()
{
    if (instance_ == this)
        instance_ = nullptr;
}

void SoundManager::Start()
{
    // A later manager leaves here, before it can replace instance_ or create a second pair of
    // sources.
    if (Globals::IsSoundsInitialized)
        return;
    Globals::IsSoundsInitialized = true;
    instance_ = this;

    engine::AudioSource& music = engine::GameObject::Create("MusicAudio", gameObject()).AddComponent<engine::AudioSource>();
    music.loop = true;
    music.volume = normalMusicVolume;
    musicAudio = music;

    engine::AudioSource& effects = engine::GameObject::Create("SoundFx", gameObject()).AddComponent<engine::AudioSource>();
    effects.volume = kEffectsVolume;
    effects.mute = !Config::IsSoundOn();
    soundFx = effects;
}

void SoundManager::OnDestroy()
{
    if (instance_ == this)
        instance_ = nullptr;
}

engine::AudioSource* SoundManager::MusicSource() { return instance_ ? instance_->musicAudio.get() : nullptr; }
engine::AudioSource* SoundManager::EffectsSource() { return instance_ ? instance_->soundFx.get() : nullptr; }

void SoundManager::PlaySound(const std::optional<engine::AudioClip>& clip, Channel channel, float volume)
{
    if (!clip)
        return;
    if (channel == Channel::Music) {
        engine::AudioSource* music = MusicSource();
        if (!music)
            return;
        // Kept on the instance and not on this object, because the source holds a plain pointer to
        // the clip and this manager may be destroyed while the music plays on.
        instance_->currentMusic_ = clip;
        music->clip = &*instance_->currentMusic_;
        music->Play();
        return;
    }
    // Zero means that no scale was given, not silence. With the source at 0.8, a volume of 0 plays
    // at 0.8 and a volume of 0.2 at 0.16.
    if (engine::AudioSource* effects = EffectsSource())
        effects->PlayOneShot(*clip, volume == 0 ? effects->volume : effects->volume * volume);
}

void SoundManager::PlayGameMusic()
{
    // The source is tested first because a non-null source also proves that instance_ is set,
    // which the second test dereferences.
    if (!MusicSource() || instance_->isMusicPlaying)
        return;
    instance_->isMusicPlaying = true;
    PlaySound(GameMusic, Channel::Music, 0);
}

void SoundManager::MuteGameMusic()
{
    if (engine::AudioSource* music = MusicSource()) {
        music->mute = true;
        // The source is muted, not stopped. Clearing the flag lets the next PlayGameMusic start
        // the clip again from the beginning, whereas UnmuteGameMusic alone just makes the source
        // audible.
        instance_->isMusicPlaying = false;
    }
}

void SoundManager::UnmuteGameMusic()
{
    if (engine::AudioSource* music = MusicSource())
        music->mute = false;
}

void SoundManager::SetGamePlayMusicVolume()
{
    if (Config::IsMusicOn())
        SetMusicVolume(gamePlayMusicVolume);
}

void SoundManager::SetNormalMusicVolume()
{
    if (Config::IsMusicOn())
        SetMusicVolume(normalMusicVolume);
}

void SoundManager::PlayMusic(const std::optional<engine::AudioClip>& clip) { PlaySound(clip, Channel::Music, 0); }

void SoundManager::PlayMusic(const std::optional<engine::AudioClip>& clip, float volume)
{
    PlaySound(clip, Channel::Music, volume);
}

float SoundManager::MusicVolume() const
{
    engine::AudioSource* music = MusicSource();
    return music ? music->volume : 0.0f;
}

void SoundManager::SetMusicVolume(float volume)
{
    if (engine::AudioSource* music = MusicSource())
        music->volume = volume;
}

void SoundManager::PlaySfx(const std::optional<engine::AudioClip>& clip) { PlaySound(clip, Channel::Effects, 0); }

void SoundManager::PlaySfx(const std::optional<engine::AudioClip>& clip, float volume)
{
    PlaySound(clip, Channel::Effects, volume);
}

void SoundManager::PlayClickSound() { PlaySfx(SfxClickSound); }
void SoundManager::PlayCoinsReceived() { PlaySfx(SfxCoinsReceived); }
void SoundManager::PlayScoreIncremented() { PlaySfx(SfxScoreIncremented); }
void SoundManager::PlayDoorBell() { PlaySfx(SfxDoorBell); }
void SoundManager::PlayPop() { PlaySfx(SfxPop); }

void SoundManager::MuteGameSounds()
{
    if (engine::AudioSource* effects = EffectsSource())
        effects->mute = true;
}

void SoundManager::UnmuteGameSounds()
{
    if (engine::AudioSource* effects = EffectsSource())
        effects->mute = false;
}

float SoundManager::SoundVolume() const
{
    engine::AudioSource* effects = EffectsSource();
    return effects ? effects->volume : 0.0f;
}

void SoundManager::SetSoundVolume(float volume)
{
    if (engine::AudioSource* effects = EffectsSource())
        effects->volume = volume;
}

} // namespace quillora
