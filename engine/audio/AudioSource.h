#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// Plays clips into the recorder. Play restarts the clip; a clip that does not loop stops playing after its
// length; one-shots overlap and leave the clip alone; a source on an inactive object does not play.
class AudioSource : public Component {
public:
    const AudioClip* clip = nullptr;
    bool loop = false;
    bool mute = false;
    float volume = 1;

    void Play();
    void Stop();
    bool isPlaying() const;
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);

    // A source stops when its object is deactivated or it is disabled.
    void OnDisable() override { playing_ = false; }

private:
    bool CanPlay(const char* what) const;
    bool playing_ = false;
    double startedAt_ = 0;
};

} // namespace engine
