#pragma once

#include <string>
#include <vector>

namespace engine {

// What was played, in order. The engine plays no sound: nothing the game does depends on hearing it, and an
// audio device would need a thread of its own.
struct AudioEvent {
    double time = 0;
    std::string source;  // the name of the source's object
    std::string clip;
    float volume = 1;
    bool loop = false;
    bool oneShot = false;
};

class AudioRecorder {
public:
    static const std::vector<AudioEvent>& Events() { return events_; }
    static void Record(AudioEvent event) { events_.push_back(std::move(event)); }
    static void Clear() { events_.clear(); }

private:
    static inline std::vector<AudioEvent> events_;
};

} // namespace engine
