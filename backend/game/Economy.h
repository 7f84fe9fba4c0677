#pragma once

#include "backend/game/RuleOutcome.h"

#include "engine/json/Json.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace backend::economy {

// The rules of the calls that pay or charge. Each takes the caller's stored record and the current metadata
// document and decides the reply and the update; prices always come from the metadata, never from the request.

RuleOutcome CoinAction(std::string_view uid, const engine::Json& record, const engine::Json& metadata,
                       const engine::Json& body);
RuleOutcome PowerUpUsed(std::string_view uid, const engine::Json& record, const engine::Json& body);
RuleOutcome ItemPurchased(std::string_view uid, const engine::Json& record, const engine::Json& metadata,
                          const engine::Json& body);
// Grants the offer the record holds and draws the next one.
RuleOutcome AdWatched(std::string_view uid, const engine::Json& record, std::mt19937_64& rng);
RuleOutcome InterstitialAdWatched(std::string_view uid, const engine::Json& record, const engine::Json& metadata,
                                  const engine::Json& body);
// nowSeconds: the server clock; sinceLastAdTurn: seconds since this uid's last ad-paid turn (large when none).
RuleOutcome BuyTurn(std::string_view uid, const engine::Json& record, const engine::Json& metadata,
                    const engine::Json& body, int64_t nowSeconds, int64_t sinceLastAdTurn);

// One offer {<kind>: <count>} of the rewarded ad, drawn from the seeded source.
engine::Json DrawAdOffer(std::mt19937_64& rng);

inline constexpr int64_t TurnRefillSeconds = 30 * 60;
inline constexpr int64_t UnlimitedTurnsSeconds = 7 * 24 * 3600;
inline constexpr int64_t AdTurnMinSeconds = 10;

} // namespace backend::economy

namespace backend::economy {
// Where the end of an unlimited-turns pack is kept (Unix seconds), out of the client's sight.
std::string TurnPassPath(std::string_view uid);
} // namespace backend::economy
