#include "game/modes/solo/SoloReply.h"

#include "game/foundation/Constants.h"

namespace quillora {

SoloReply::SoloReply(const std::string& text)
{
    auto parsed = engine::ParseJson(text);
    if (parsed)
        envelope_ = std::move(*parsed);
    const engine::JsonView view(envelope_);
    code_ = view.Has("success") ? view["success"].AsInt() : Constants::ErrorCodes::CloudApiCallFailed;
}

} // namespace quillora
