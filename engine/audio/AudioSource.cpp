/*
 * Works out playback from engine time instead of updating it every frame: Play stores a start time
 * and isPlaying compares the time since then with the clip's length.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioRecorder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

bool AudioSource::CanPlay(const char* what) const
{
    if (!gameObject().ActiveInHierarchy() || !enabled()) {
        Log::Warning(std::string(what) + " refused: audio source on '" + gameObject().name + "' is not active");
        return false;
    }
    return true;
}

void AudioSource::Play()
{
    // The clip is tested first, so a source without one returns without logging a warning.
    if (!clip || !CanPlay("Play"))
        return;
    playing_ = true;
    startedAt_ = Time::timeAsDouble();
    AudioRecorder::Record({startedAt_, gameObject().name, clip->name, mute ? 0.0f : volume, loop, false});
}

void AudioSource::Stop() { playing_ = false; }

bool AudioSource::isPlaying() const
{
    if (!playing_ || !clip)
        return false;
    if (loop)
        return true;
    // playing_ stays true after the clip runs out; this comparison is what ends it.
    return Time::timeAsDouble() - startedAt_ < clip->length;
}

void AudioSource::PlayOneShot(const AudioClip& shot, float volumeScale)
{
    if (!CanPlay("PlayOneShot"))
        return;
    AudioRecorder::Record(
        {Time::timeAsDouble(), gameObject().name, shot.name, mute ? 0.0f : volume * volumeScale, false, true});
}

} // namespace engine
