/*
 * Keeps one answer per provider id in a map, where a later Script call replaces the earlier one.
 */
#include "services/common/ProviderScripts.h"

#include "services/common/IdSource.h"

namespace services::common {

void ProviderScripts::Script(const std::string& providerId, ProviderScript script)
{
    scripts_.insert_or_assign(providerId, std::move(script));
}

ProviderScript ProviderScripts::For(const std::string& providerId)
{
    auto it = scripts_.find(providerId);
    // Stored on first use, so the random account id stays the same for later calls.
    if (it == scripts_.end())
        it = scripts_.emplace(providerId, ProviderScript::Succeed({providerId, IdSource::Hex(20), {}, {}})).first;
    ProviderScript script = it->second;
    script.account.provider = providerId;
    return script;
}

} // namespace services::common
