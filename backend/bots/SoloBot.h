#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>

namespace backend {

struct BackendContext;
class SoloRules;

// The solo opponent where no human is found. When a turn passes to it, it waits a while on the server's timers,
// then acts through the same rules as a player's request: it guesses (right with a set chance, sending an emoji)
// or gives up, and then draws one of the offered words it has a recorded drawing of. It never nudges, claims,
// creates or deletes. Its random source is its own and seeded, so tests can fix its choices.
class SoloBot {
public:
    struct Options {
        bool instant = false;           // no waits (tests)
        uint64_t seed = 1;
        double guessRightChance = 0.85;
        std::chrono::milliseconds minDelay{20'000};
        std::chrono::milliseconds maxDelay{120'000};
    };

    // Destroy on the strand or once the server has stopped: a pending timer then finds the bot gone.
    SoloBot(BackendContext& context, SoloRules& rules, Options options);
    ~SoloBot();
    SoloBot(const SoloBot&) = delete;
    SoloBot& operator=(const SoloBot&) = delete;

    // Takes the turns the rules hand over, and resumes every room where a bot has the turn (after a restart).
    // On the strand.
    void Start();
    // Tests: fix the outcome of the next guesses (1: always right, 0: always gives up).
    void SetGuessRightChance(double chance) { options_.guessRightChance = chance; }

private:
    void OnTurn(const std::string& room);
    void Act(const std::string& room);

    BackendContext& context_;
    SoloRules& rules_;
    Options options_;
    std::mt19937_64 random_;
    std::set<std::string> waiting_;  // rooms with a pending timer
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace backend
