/*
 * Writes the starting documents into an in-memory database, after checking that it is one and
 * holds no game state yet; the metadata asset is read and parsed before the first write, so a
 * missing or broken one leaves the database as it was.
 */
#include "app/MemorySeed.h"

#include "engine/gfx/Assets.h"
#include "engine/json/Json.h"
#include "services/db/Client.h"
#include "services/db/Core.h"

namespace quillora {

engine::Result<void> SeedMemoryDatabase(services::db::Database& database)
{
    auto* client = dynamic_cast<services::db::Client*>(&database);
    if (!client)
        return engine::Fail("the database is not an in-memory one");
    services::db::Core& core = client->GetCore();
    if (!core.Read("/gameStateV2/android").is_null())
        return engine::Ok();

    const auto text = engine::Assets::ReadText("backend/metadata.json");
    if (!text)
        return engine::Fail("assets/backend/metadata.json is missing");
    auto metadata = engine::ParseJson(*text);
    if (!metadata || !metadata->is_object())
        return engine::Fail("assets/backend/metadata.json does not hold a JSON object");

    const engine::Json gameState = {{"isUnderMaintenance", false}, {"currentVersion", 1}};
    const engine::Json announcement = {{"isEnabled", false}, {"title", ""}, {"message", ""}};
    // The braced list carries out all four writes in order before the loop looks at a result, so a
    // failed write does not hold back the later ones; the first failure is returned.
    for (auto result : {core.AdminSet("/gameStateV2/android", gameState), core.AdminSet("/announcement", announcement),
                        core.AdminSet("/metadata/1", *metadata), core.AdminSet("/metadata/version", engine::Json(1))})
        if (!result)
            return result;
    return engine::Ok();
}

} // namespace quillora
