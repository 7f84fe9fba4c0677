#include "services/common/StateFile.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace services::common {

StateFile::StateFile(std::filesystem::path folder, std::string fileName) : path_(std::move(folder) / fileName) {}

std::optional<engine::Json> StateFile::Load() const
{
    if (path_.empty() || !engine::Files::Exists(path_))
        return std::nullopt;
    auto text = engine::Files::ReadAllText(path_);
    if (!text) {
        engine::Log::Warning("Cannot read a state file: " + text.error());
        return std::nullopt;
    }
    auto document = engine::ParseJson(*text);
    if (!document || !document->is_object()) {
        engine::Log::Warning("Ignoring a corrupt state file " + path_.string() +
                             (document ? std::string() : ": " + document.error()));
        return std::nullopt;
    }
    return std::move(document).value();
}

engine::Result<void> StateFile::Save(const engine::Json& document) const
{
    if (path_.empty())
        return engine::Fail("No state file set");
    if (auto made = engine::Files::CreateFolder(path_.parent_path()); !made)
        return made;
    return engine::Files::WriteAtomic(path_, engine::Dump(document));
}

} // namespace services::common
