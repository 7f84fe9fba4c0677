#include "game/foundation/SoundManager.h"

#include "engine/core/GameObject.h"
#include "game/foundation/Config.h"
#include "game/foundation/Globals.h"

namespace quillora {

SoundManager::~SoundManager()
{
    if (instance_ == this)
        instance_ = nullptr;
}

void SoundManager::Start()
{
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

void SoundManager::PlaySound(const std::optional<engine::AudioClip>& clip, Channel channel, float volume)
{
    SoundManager* owner = instance_;
    if (!clip || !owner)
        return;
    if (channel == Channel::Music) {
        if (!owner->musicAudio)
            return;
        owner->currentMusic_ = clip;
        owner->musicAudio->clip = &*owner->currentMusic_;
        owner->musicAudio->Play();
        return;
    }
    if (!owner->soundFx)
        return;
    const float scale = volume == 0 ? owner->SoundVolume() : owner->SoundVolume() * volume;
    owner->soundFx->PlayOneShot(*clip, scale);
}

void SoundManager::PlayGameMusic()
{
    SoundManager* owner = instance_;
    if (!owner || owner->isMusicPlaying)
        return;
    owner->isMusicPlaying = true;
    PlaySound(GameMusic, Channel::Music, 0);
}

void SoundManager::MuteGameMusic()
{
    SoundManager* owner = instance_;
    if (!owner || !owner->musicAudio)
        return;
    owner->musicAudio->mute = true;
    owner->isMusicPlaying = false;
}

void SoundManager::UnmuteGameMusic()
{
    if (instance_ && instance_->musicAudio)
        instance_->musicAudio->mute = false;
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
    return instance_ && instance_->musicAudio ? instance_->musicAudio->volume : 0.0f;
}

void SoundManager::SetMusicVolume(float volume)
{
    if (instance_ && instance_->musicAudio)
        instance_->musicAudio->volume = volume;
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
    if (instance_ && instance_->soundFx)
        instance_->soundFx->mute = true;
}

void SoundManager::UnmuteGameSounds()
{
    if (instance_ && instance_->soundFx)
        instance_->soundFx->mute = false;
}

float SoundManager::SoundVolume() const
{
    return instance_ && instance_->soundFx ? instance_->soundFx->volume : 0.0f;
}

void SoundManager::SetSoundVolume(float volume)
{
    if (instance_ && instance_->soundFx)
        instance_->soundFx->volume = volume;
}

} // namespace quillora
