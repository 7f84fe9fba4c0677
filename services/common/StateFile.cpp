#include "services/common/StateFile.h"

#include "engine/core/Log.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace services::common {

StateFile::StateFile(std::filesystem::path folder, std::string fileName) : path_(std::move(folder) / fileName) {}

std::optional<engine::Json> StateFile::Load() const
{
    if (path_.empty())
        return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec))
        return std::nullopt;
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        engine::Log::Warning("Cannot read " + path_.string());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    engine::Json document = engine::Json::parse(text.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        engine::Log::Warning("Ignoring a corrupt state file " + path_.string());
        return std::nullopt;
    }
    return document;
}

engine::Result<void> StateFile::Save(const engine::Json& document) const
{
    if (path_.empty())
        return engine::Fail("No state file set");
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec)
        return engine::Fail("Cannot create " + path_.parent_path().string() + ": " + ec.message());
    auto temp = path_;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << document.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
        out.flush();
        if (!out) {
            std::filesystem::remove(temp, ec);
            return engine::Fail("Cannot write " + temp.string());
        }
    }
    std::filesystem::rename(temp, path_, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return engine::Fail("Cannot replace " + path_.string() + ": " + ec.message());
    }
    return engine::Ok();
}

} // namespace services::common
